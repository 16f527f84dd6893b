/*
 * Streams decoded PCM into one backend voice, a few buffers at a time, and derives the playback
 * position from what is still queued. play() opens a fresh decoder and hands over to start_at(),
 * which obtains the voice, seeks and fills the queue; from then on _feed() must be called
 * repeatedly to retire played buffers and top the queue up. queued_ mirrors the voice's own queue,
 * so the two have to change together. Pause and suspension are separate flags, and the voice is
 * started only when want_running() finds both clear.
 */
#include "engine/audio/AudioStreamPlayer.h"

#include "engine/audio/AudioServer.h"
#include "engine/audio/AudioStream.h"
#include "engine/core/Log.h"
#include "engine/core/SceneTree.h"
#include "engine/resources/ResourceLoader.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {

AudioStreamPlayer::AudioStreamPlayer(std::string name) : Node(std::move(name)) {}

// server_ is already null when the node has left the tree or the server went first, so the player
// is not removed twice.
AudioStreamPlayer::~AudioStreamPlayer() {
    if (server_ != nullptr) {
        release_voice();
        server_->remove_player(*this);
    }
}

// The setters go through the public methods, so clamping and side effects apply here too. A value
// that does not convert returns false and leaves the player as it was. Setting "stream" returns
// true even when the file then fails to load: the path itself was accepted.
void AudioStreamPlayer::bind_class(ClassInfo<AudioStreamPlayer>& info) {
    info.property(
        "stream", Variant::Type::String,
        [](const AudioStreamPlayer& p) { return Variant(p.stream_path_); },
        [](AudioStreamPlayer& p, const Variant& v) {
            std::string path;
            if (!variant_to(v, path)) {
                return false;
            }
            p.set_stream_path(path);
            return true;
        });
    info.property(
        "volume_db", Variant::Type::Real,
        [](const AudioStreamPlayer& p) { return Variant(p.volume_db_); },
        [](AudioStreamPlayer& p, const Variant& v) {
            double db = 0.0;
            if (!variant_to(v, db)) {
                return false;
            }
            p.set_volume_db(db);
            return true;
        });
    info.property(
        "pitch_scale", Variant::Type::Real,
        [](const AudioStreamPlayer& p) { return Variant(p.pitch_scale_); },
        [](AudioStreamPlayer& p, const Variant& v) {
            double pitch = 1.0;
            if (!variant_to(v, pitch)) {
                return false;
            }
            p.set_pitch_scale(pitch);
            return true;
        });
    info.property(
        "bus", Variant::Type::String, [](const AudioStreamPlayer& p) { return Variant(p.bus_); },
        [](AudioStreamPlayer& p, const Variant& v) {
            std::string bus;
            if (!variant_to(v, bus)) {
                return false;
            }
            p.set_bus(bus);
            return true;
        });
    info.property(
        "loop", Variant::Type::Bool, [](const AudioStreamPlayer& p) { return Variant(p.loop_); },
        [](AudioStreamPlayer& p, const Variant& v) {
            bool loop = false;
            if (!variant_to(v, loop)) {
                return false;
            }
            p.set_loop(loop);
            return true;
        });
    info.tunable("autoplay", &AudioStreamPlayer::autoplay_);
    info.property(
        "stream_paused", Variant::Type::Bool,
        [](const AudioStreamPlayer& p) { return Variant(p.stream_paused_); },
        [](AudioStreamPlayer& p, const Variant& v) {
            bool paused = false;
            if (!variant_to(v, paused)) {
                return false;
            }
            p.set_stream_paused(paused);
            return true;
        });
}

// ---- Stream -------------------------------------------------------------------------------------

void AudioStreamPlayer::set_stream(std::shared_ptr<AudioStream> stream) {
    stop();
    stream_ = std::move(stream);
    stream_path_ = stream_ ? stream_->resource_path() : std::string();
}

// Clearing load_tried_ gives the new path its own attempt, even if the previous one failed.
// Outside the tree there is no loader to ask, so the answer is true and the load waits for
// _enter_tree() or play().
bool AudioStreamPlayer::set_stream_path(const std::string& path) {
    stop();
    stream_.reset();
    stream_path_ = path;
    load_tried_ = false;
    return is_inside_tree() ? load_stream_path() : true;
}

bool AudioStreamPlayer::load_stream_path() {
    // A stream already present is kept and counts as success; after a failed attempt this returns
    // false without asking the loader again.
    if (stream_path_.empty() || stream_ || load_tried_) {
        return static_cast<bool>(stream_);
    }
    // The loader writes the one line that says what is missing or broken; once is enough.
    load_tried_ = true;
    stream_ = tree().resources().load_as<AudioStream>(stream_path_);
    return static_cast<bool>(stream_);
}

// ---- Tree ---------------------------------------------------------------------------------------

void AudioStreamPlayer::attach() {
    // Does nothing once registered, so _enter_tree() and play() can both call it without adding
    // the player twice.
    if (server_ == nullptr && is_inside_tree()) {
        server_ = &AudioServer::of(tree());
        server_->add_player(*this);
    }
}

// Derived players (the game's sound nodes) may override these without calling them: play()
// attaches and loads by itself, and the server stops a player when the tree reports it gone.
void AudioStreamPlayer::_enter_tree() {
    attach();
    load_stream_path();
    if (autoplay_) {
        play();
    }
}

void AudioStreamPlayer::_exit_tree() {}

void AudioStreamPlayer::_left_tree() {
    // After every _exit_tree() of the node ran, so they could still read the position.
    stop();
    // Must follow stop(), which needs server_ to give the voice back.
    if (server_ != nullptr) {
        server_->remove_player(*this);
        server_ = nullptr;
    }
}

// ---- Playback -----------------------------------------------------------------------------------

bool AudioStreamPlayer::should_suspend() const {
    if (!is_inside_tree() || !tree().paused()) {
        return false;
    }
    return !can_process();
}

void AudioStreamPlayer::play(double from_seconds) {
    // Restarting goes through a full stop, so an old voice, decoder or pause never carries over
    // into the new playback.
    stop();
    attach();
    if (server_ != nullptr) {
        load_stream_path();
    }
    if (server_ == nullptr || !stream_) {
        return;  // outside the tree, or no sound: silent
    }
    decoder_ = stream_->open_decoder();
    if (!decoder_) {
        return;
    }
    playing_ = true;
    stream_paused_ = false;
    // Has to be known before start_at(), whose want_running() check then leaves the voice filled
    // but not started in a paused tree.
    suspended_ = should_suspend();
    // NaN and infinity start from 0, since llround() has no usable result for them. As an example,
    // 1.5 s at 44100 Hz becomes frame 66150.
    const double from = std::isfinite(from_seconds) ? std::max(0.0, from_seconds) : 0.0;
    start_at(static_cast<std::int64_t>(std::llround(from * stream_->sample_rate())));
}

// Shared by play(), seek() and _restart_voice(); stream_, decoder_ and server_ must be set. The
// frame is clamped to the stream, and the voice ends up running only if neither pause nor
// suspension holds it, so seeking while paused stays paused.
void AudioStreamPlayer::start_at(std::int64_t frame) {
    frame = std::clamp<std::int64_t>(frame, 0, stream_->length_frames());
    if (voice_ == 0) {
        voice_ = server_->backend().voice_create();
        if (voice_ == 0) {
            log_warn("Audio", "no voice left for " + name() + ", it stays silent");
        }
    } else {
        // A seek reuses its voice. It is stopped before queued_ is cleared, so that buffers from
        // the old position are not counted against the new one.
        server_->backend().voice_stop(voice_);
    }
    queued_.clear();
    kept_frame_ = frame;
    next_frame_ = frame;
    // Starting at the very end queues nothing for a stream that does not loop, and the next
    // _feed() reports it finished; a looping one wraps to frame 0 in fill().
    decoder_ended_ = frame >= stream_->length_frames();  // at the end: nothing to decode
    if (!decoder_ended_ && !decoder_->seek(frame)) {
        // A stream that refuses the seek plays from its start rather than from a wrong place.
        decoder_ = stream_->open_decoder();
        next_frame_ = 0;
        kept_frame_ = 0;
        if (!decoder_) {
            playing_ = false;
            release_voice();
            return;
        }
    }
    if (voice_ == 0) {
        playing_ = false;  // silent, and nobody waits for a finished that cannot come
        decoder_.reset();
        return;
    }
    _apply_gain();
    server_->backend().voice_set_pitch(voice_, pitch_scale_);
    // Buffers go in before voice_play(), so the voice has something to play when it starts.
    fill();
    if (want_running()) {
        server_->backend().voice_play(voice_);
    }
}

// Tops the voice up to BUFFERS_PER_VOICE buffers, wrapping to the start when looping. If
// BUFFER_FRAMES were 4096, a looping stream of 10000 frames would queue 4096, 4096 and 1808 frames
// with starts 0, 4096 and 8192, then begin again at 0.
void AudioStreamPlayer::fill() {
    if (voice_ == 0 || !decoder_ ||
        static_cast<int>(queued_.size()) >= AudioBackend::BUFFERS_PER_VOICE) {
        return;  // most frames: the queue is still full
    }
    const int channels = stream_->channels();
    std::vector<std::int16_t> pcm(static_cast<std::size_t>(AudioServer::BUFFER_FRAMES) * channels);
    bool wrapped_empty = false;  // guards a stream that gives nothing even from its start
    while (static_cast<int>(queued_.size()) < AudioBackend::BUFFERS_PER_VOICE) {
        if (decoder_ended_) {
            // loop_ is read at the moment the decoder runs out, so changing it during playback
            // takes effect at the next end reached here.
            if (!loop_ || wrapped_empty || !decoder_->seek(0)) {
                break;
            }
            decoder_ended_ = false;
            next_frame_ = 0;
        }
        const int n = decoder_->read(pcm.data(), AudioServer::BUFFER_FRAMES);
        if (n < AudioServer::BUFFER_FRAMES) {
            decoder_ended_ = true;  // a short read is the end (or a stream damaged past use)
            // Only an empty read at frame 0 counts. A stream whose length is an exact multiple of
            // BUFFER_FRAMES also ends on an empty read, but with next_frame_ above 0, and must
            // still wrap.
            wrapped_empty = next_frame_ == 0 && n == 0;
        }
        if (n <= 0) {
            continue;
        }
        if (!server_->backend().voice_queue(voice_, pcm.data(), n, channels,
                                            stream_->sample_rate())) {
            break;
        }
        // The start is stored per buffer because the frames in the queue are not contiguous across
        // a loop.
        queued_.push_back({next_frame_, n});
        next_frame_ += n;
    }
}

void AudioStreamPlayer::release_voice() {
    if (voice_ != 0 && server_ != nullptr) {
        server_->backend().voice_release(voice_);
    }
    voice_ = 0;
    queued_.clear();
}

// Leaves the stream, its path and the settings alone, so play() can start again at once. Calling
// it when nothing plays is harmless.
void AudioStreamPlayer::stop() {
    release_voice();
    decoder_.reset();
    playing_ = false;
    stream_paused_ = false;
    suspended_ = false;
    kept_frame_ = 0;
}

void AudioStreamPlayer::seek(double to_seconds) {
    if (!playing_ || !stream_ || !std::isfinite(to_seconds)) {
        return;
    }
    start_at(static_cast<std::int64_t>(std::llround(std::max(0.0, to_seconds) *
                                                    stream_->sample_rate())));
}

void AudioStreamPlayer::set_stream_paused(bool paused) {
    if (stream_paused_ == paused) {
        return;
    }
    stream_paused_ = paused;
    if (voice_ == 0 || server_ == nullptr) {
        return;
    }
    // Ending the pause does not start a voice that is still suspended; _update_suspension() does
    // that later.
    if (want_running()) {
        server_->backend().voice_play(voice_);
    } else {
        server_->backend().voice_pause(voice_);
    }
}

// Walks the queue with the voice's offset, counted from the head of the queue. With buffers {start
// 9000, 1000 frames} and {start 0, 4096 frames}, an offset of 1200 passes the first buffer and
// leaves 200, so the position is frame 200 of the new loop.
std::int64_t AudioStreamPlayer::position_frames() const {
    if (!playing_) {
        return 0;
    }
    if (voice_ == 0 || queued_.empty()) {
        // Without a voice the kept position answers; with a voice but an empty queue, everything
        // decoded so far has been played.
        return voice_ == 0 ? kept_frame_ : std::min(next_frame_, stream_->length_frames());
    }
    std::int64_t offset = server_->backend().voice_offset(voice_);
    for (const Queued& q : queued_) {
        if (offset < q.frames) {
            return q.start + offset;
        }
        offset -= q.frames;
    }
    const Queued& last = queued_.back();
    return last.start + last.frames;
}

double AudioStreamPlayer::get_playback_position() const {
    if (!stream_ || stream_->sample_rate() <= 0) {
        return 0.0;
    }
    return static_cast<double>(position_frames()) / stream_->sample_rate();
}

void AudioStreamPlayer::set_loop(bool loop) { loop_ = loop; }

void AudioStreamPlayer::set_volume_db(double db) {
    // std::clamp() would let NaN through, and it would then reach the gain.
    if (!std::isfinite(db)) {
        return;
    }
    volume_db_ = std::clamp(db, MIN_DB, MAX_DB);
    _apply_gain();
}

void AudioStreamPlayer::set_pitch_scale(double pitch) {
    if (!std::isfinite(pitch)) {
        return;
    }
    pitch_scale_ = std::clamp(pitch, MIN_PITCH, MAX_PITCH);
    if (voice_ != 0 && server_ != nullptr) {
        server_->backend().voice_set_pitch(voice_, pitch_scale_);
    }
}

void AudioStreamPlayer::set_bus(std::string bus) {
    bus_ = std::move(bus);
    _apply_gain();
}

// ---- Server side --------------------------------------------------------------------------------

void AudioStreamPlayer::_apply_gain() {
    // Without a voice there is nothing to set yet; start_at() calls this again once it has one.
    // The result also depends on the bus, so a change of bus gain needs a new call.
    if (voice_ == 0 || server_ == nullptr) {
        return;
    }
    server_->backend().voice_set_gain(voice_, db_to_linear(volume_db_) * server_->bus_gain(bus_));
}

void AudioStreamPlayer::_update_suspension() {
    if (!playing_) {
        return;
    }
    const bool suspend = should_suspend();
    if (suspend == suspended_) {
        return;
    }
    // Recorded even without a voice, so that a later start_at() sees the right state.
    suspended_ = suspend;
    if (voice_ == 0) {
        return;
    }
    if (want_running()) {
        server_->backend().voice_play(voice_);
    } else {
        server_->backend().voice_pause(voice_);
    }
}

bool AudioStreamPlayer::_feed() {
    if (!playing_ || voice_ == 0) {
        return false;
    }
    AudioBackend& backend = server_->backend();
    const int done = backend.voice_unqueue_processed(voice_);
    // Buffers play in the order they were queued, so the processed ones are the oldest entries of
    // queued_.
    for (int i = 0; i < done && !queued_.empty(); ++i) {
        queued_.pop_front();
    }
    fill();
    if (queued_.empty()) {
        // An empty queue alone is not the end: the decoder must be exhausted and looping off. The
        // state is fully reset before returning true, so the caller sees a stopped player and may
        // call play() again.
        if (decoder_ended_ && !loop_) {
            release_voice();
            decoder_.reset();
            playing_ = false;
            stream_paused_ = false;
            suspended_ = false;
            return true;
        }
        return false;
    }
    // Ran dry before we refilled (a long frame): start again from the head of the queue.
    if (want_running() && backend.voice_state(voice_) == VoiceState::Stopped) {
        backend.voice_play(voice_);
    }
    return false;
}

void AudioStreamPlayer::_drop_voice() {
    if (voice_ == 0) {
        return;
    }
    // Read first, because the calculation needs the voice and queue that are dropped below.
    // playing_ and decoder_ stay, which is what lets _restart_voice() carry on.
    kept_frame_ = position_frames();
    if (server_ != nullptr) {
        server_->backend().voice_release(voice_);
    }
    voice_ = 0;
    queued_.clear();
}

void AudioStreamPlayer::_restart_voice() {
    if (!playing_ || !stream_ || !decoder_) {
        return;
    }
    start_at(kept_frame_);
}

void AudioStreamPlayer::_server_gone() {
    // The voice is released through server_, so the pointer is cleared last.
    _drop_voice();
    server_ = nullptr;
}

}  // namespace engine
