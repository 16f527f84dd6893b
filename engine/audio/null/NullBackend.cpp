/*
 * Keeps a queue of buffer lengths per voice and moves a play position through it, with no sample
 * data stored. A caller creates a voice, queues buffers, starts it, and calls advance() with
 * elapsed time; fully played buffers stay in the queue behind the cursor until
 * voice_unqueue_processed() removes them. Offsets count from the front of the queue, so they
 * include those played buffers. Calls with an unknown or released id do nothing and return zero,
 * false or Stopped.
 */
#include "engine/audio/null/NullBackend.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Ids are slot index plus one, which leaves 0 free to mean no voice. The pointer is into voices_
// and goes stale once voice_create() grows the vector, so it is not kept between calls.
NullBackend::Voice* NullBackend::find(VoiceId v) {
    if (v == 0 || v > voices_.size() || !voices_[v - 1].used) {
        return nullptr;
    }
    return &voices_[v - 1];
}

const NullBackend::Voice* NullBackend::find(VoiceId v) const {
    return const_cast<NullBackend*>(this)->find(v);
}

VoiceId NullBackend::voice_create() {
    Voice voice;
    voice.used = true;
    for (std::size_t i = 0; i < voices_.size(); ++i) {
        if (!voices_[i].used) {
            // The lowest released slot is taken first, so an id can come back for a new voice; a
            // stale id held by a caller would then reach that voice.
            voices_[i] = voice;
            return static_cast<VoiceId>(i + 1);
        }
    }
    voices_.push_back(voice);
    return static_cast<VoiceId>(voices_.size());
}

void NullBackend::voice_release(VoiceId v) {
    if (Voice* voice = find(v)) {
        *voice = Voice{};
    }
}

bool NullBackend::voice_queue(VoiceId v, const std::int16_t*, int frames, int, int rate) {
    Voice* voice = find(v);
    // Played buffers count towards the limit until they are unqueued, so a full voice accepts more
    // only after voice_unqueue_processed().
    if (voice == nullptr || frames <= 0 || rate <= 0 ||
        static_cast<int>(voice->queue.size()) >= BUFFERS_PER_VOICE) {
        return false;
    }
    voice->queue.push_back({frames, rate});
    return true;
}

int NullBackend::voice_unqueue_processed(VoiceId v) {
    Voice* voice = find(v);
    if (voice == nullptr) {
        return 0;
    }
    const int done = static_cast<int>(voice->cursor);
    // The cursor equals the number of finished buffers. pos stays as it is, because it belongs to
    // the buffer at the cursor, which now becomes the front; voice_offset() drops by the frames
    // removed.
    voice->queue.erase(voice->queue.begin(), voice->queue.begin() + voice->cursor);
    voice->cursor = 0;
    return done;
}

std::int64_t NullBackend::voice_offset(VoiceId v) {
    const Voice* voice = find(v);
    if (voice == nullptr || voice->state == VoiceState::Stopped) {
        return 0;
    }
    std::int64_t offset = 0;
    for (std::size_t i = 0; i < voice->cursor && i < voice->queue.size(); ++i) {
        offset += voice->queue[i].frames;
    }
    return offset + static_cast<std::int64_t>(voice->pos);
}

VoiceState NullBackend::voice_state(VoiceId v) {
    const Voice* voice = find(v);
    return voice != nullptr ? voice->state : VoiceState::Stopped;
}

void NullBackend::voice_play(VoiceId v) {
    Voice* voice = find(v);
    if (voice == nullptr) {
        return;
    }
    if (voice->state == VoiceState::Stopped) {
        // Like OpenAL: a stopped voice starts again from the head of its queue.
        voice->cursor = 0;
        voice->pos = 0.0;
    }
    // An empty queue leaves nothing to play, so the voice stays Stopped. A paused voice keeps its
    // cursor and pos and resumes where it was.
    voice->state = voice->queue.empty() ? VoiceState::Stopped : VoiceState::Playing;
}

void NullBackend::voice_pause(VoiceId v) {
    Voice* voice = find(v);
    if (voice != nullptr && voice->state == VoiceState::Playing) {
        voice->state = VoiceState::Paused;
    }
}

void NullBackend::voice_stop(VoiceId v) {
    if (Voice* voice = find(v)) {
        voice->state = VoiceState::Stopped;
        voice->queue.clear();
        voice->cursor = 0;
        voice->pos = 0.0;
    }
}

void NullBackend::voice_set_gain(VoiceId v, double gain) {
    if (Voice* voice = find(v)) {
        voice->gain = std::clamp(gain, 0.0, max_gain());
    }
}

void NullBackend::voice_set_pitch(VoiceId v, double pitch) {
    if (Voice* voice = find(v)) {
        voice->pitch = std::max(pitch, 0.0);
    }
}

double NullBackend::voice_gain(VoiceId v) const {
    const Voice* voice = find(v);
    return voice != nullptr ? voice->gain : 0.0;
}

void NullBackend::advance(double seconds) {
    if (seconds <= 0.0) {
        return;
    }
    for (Voice& voice : voices_) {
        if (!voice.used || voice.state != VoiceState::Playing) {
            continue;
        }
        double left = seconds;  // wall time still to play
        while (left > 0.0 && voice.cursor < voice.queue.size()) {
            const Buffer& b = voice.queue[voice.cursor];
            // At rate 1000 and pitch 2 this is 2000 frames a second. With 0.1 s left and 50 frames
            // of room, the buffer uses 0.025 s, and the remaining 0.075 s plays 150 frames of the
            // next one.
            const double speed = b.rate * voice.pitch;  // frames per second
            // Pitch 0 freezes the voice: it stays Playing without moving, and the break avoids
            // dividing by zero below.
            if (speed <= 0.0) {
                break;
            }
            const double room = b.frames - voice.pos;
            const double can = left * speed;
            if (can < room) {
                voice.pos += can;
                left = 0.0;
            } else {
                left -= room / speed;
                voice.pos = 0.0;
                ++voice.cursor;
            }
        }
        if (voice.cursor >= voice.queue.size()) {
            // The cursor stays at the end, so the finished buffers can still be unqueued; playing
            // again without unqueuing them repeats them from the head.
            voice.state = VoiceState::Stopped;  // ran dry
            voice.pos = 0.0;
        }
    }
}

}  // namespace engine
