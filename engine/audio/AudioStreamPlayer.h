// A node that plays one AudioStream (Ogg Vorbis or MP3), decoded while it plays into a few
// queued buffers. Every player opens its own decoder, so the loop flag, the position and the
// pause belong to the player and never to the shared stream.
//
// - volume_db is clamped to [-80, +10]; pitch_scale to [0.1, 4] (a speed factor: tempo changes).
// - is_playing() is true from play() until stop() or the end of a stream that does not loop;
//   it stays true while the stream is paused (set_stream_paused) and while suspended.
// - Suspended: a player that may not run while the tree is paused (its process mode resolves to
//   pausable or disabled) is held in place while the tree is paused: silent, position frozen;
//   it resumes where it was. play() in a paused tree starts it suspended.
// - finished is emitted on the main loop (during the audio poll at the start of a frame) when a
//   stream that does not loop has played out; stop() never emits it.
// - A missing or undecodable stream gives one log line (from the loader) and a silent player.
#pragma once

#include "engine/audio/AudioBackend.h"
#include "engine/core/ClassInfo.h"
#include "engine/core/Node.h"
#include "engine/core/Signal.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

namespace engine {

class AudioDecoder;
class AudioServer;
class AudioStream;

class AudioStreamPlayer : public Node {
public:
    static constexpr double MIN_DB = -80.0;
    static constexpr double MAX_DB = 10.0;
    static constexpr double MIN_PITCH = 0.1;
    static constexpr double MAX_PITCH = 4.0;

    explicit AudioStreamPlayer(std::string name = "AudioStreamPlayer");
    ~AudioStreamPlayer() override;

    static void bind_class(ClassInfo<AudioStreamPlayer>& info);

    // ---- Stream ---------------------------------------------------------------------------------
    void set_stream(std::shared_ptr<AudioStream> stream);  // stops what was playing
    const std::shared_ptr<AudioStream>& stream() const { return stream_; }
    // A resource path ("Sonidos/clic.ogg"), loaded through the tree's resource loader now when
    // inside the tree, else when the node enters. False when it is known not to load.
    bool set_stream_path(const std::string& path);
    const std::string& stream_path() const { return stream_path_; }

    // ---- Playback -------------------------------------------------------------------------------
    void play(double from_seconds = 0.0);
    void stop();
    void seek(double to_seconds);  // only while playing
    bool is_playing() const { return playing_; }
    double get_playback_position() const;  // seconds into the stream, as the decoder fed it
    void set_stream_paused(bool paused);
    bool stream_paused() const { return stream_paused_; }
    bool is_suspended() const { return suspended_; }

    void set_loop(bool loop);
    bool loop() const { return loop_; }
    void set_volume_db(double db);
    double volume_db() const { return volume_db_; }
    void set_pitch_scale(double pitch);
    double pitch_scale() const { return pitch_scale_; }
    void set_bus(std::string bus);
    const std::string& bus() const { return bus_; }
    void set_autoplay(bool autoplay) { autoplay_ = autoplay; }
    bool autoplay() const { return autoplay_; }

    Signal<> finished;

    // ---- Server side (AudioServer::poll) --------------------------------------------------------
    void _update_suspension();
    bool _feed();          // true when the stream just played out
    void _apply_gain();
    void _drop_voice();    // the backend goes away: keep the position, forget the voice
    void _restart_voice();  // on a new backend, from the kept position
    void _server_gone();    // the server is destroyed before this player
    void _left_tree();      // the tree reported the node gone (after its _exit_tree)

protected:
    void _enter_tree() override;
    void _exit_tree() override;

private:
    struct Queued {
        std::int64_t start = 0;  // stream frame of the buffer's first frame
        int frames = 0;
    };
    void attach();  // registers with the tree's server when inside a tree
    bool load_stream_path();
    bool want_running() const { return playing_ && !stream_paused_ && !suspended_; }
    bool should_suspend() const;
    void start_at(std::int64_t frame);
    void fill();
    void release_voice();
    std::int64_t position_frames() const;

    std::shared_ptr<AudioStream> stream_;
    std::string stream_path_;
    std::unique_ptr<AudioDecoder> decoder_;
    AudioServer* server_ = nullptr;  // while inside the tree
    VoiceId voice_ = 0;
    std::deque<Queued> queued_;
    std::int64_t next_frame_ = 0;  // stream frame the decoder gives next
    std::int64_t kept_frame_ = 0;  // position kept while the voice is gone
    bool decoder_ended_ = false;
    bool load_tried_ = false;  // the path was tried (and failed, when stream_ is null)
    bool playing_ = false;
    bool stream_paused_ = false;
    bool suspended_ = false;
    bool loop_ = false;
    bool autoplay_ = false;
    double volume_db_ = 0.0;
    double pitch_scale_ = 1.0;
    std::string bus_ = "Master";
};

}  // namespace engine
