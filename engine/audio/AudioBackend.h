// The sound device as the audio server sees it: voices that play a queue of PCM buffers with a
// gain and a pitch. openal/ drives a real device through OpenAL Soft, loopback/ renders the
// same OpenAL mix into memory for tests, and null/ keeps time without any device. Everything is
// called from the main loop; no backend calls back into the server.
#pragma once

#include <cstdint>

namespace engine {

using VoiceId = std::uint32_t;  // 0 = no voice

enum class VoiceState { Stopped, Playing, Paused };

class AudioBackend {
public:
    static constexpr int BUFFERS_PER_VOICE = 4;  // queue depth each voice can hold

    virtual ~AudioBackend() = default;

    virtual const char* name() const = 0;
    virtual double max_gain() const = 0;  // highest linear gain a voice accepts

    virtual VoiceId voice_create() = 0;         // 0 when the device has no voice left
    virtual void voice_release(VoiceId v) = 0;  // unknown ids are ignored
    // Appends `frames` interleaved 16-bit frames; false when the voice's queue is full.
    virtual bool voice_queue(VoiceId v, const std::int16_t* pcm, int frames, int channels,
                             int rate) = 0;
    virtual int voice_unqueue_processed(VoiceId v) = 0;  // buffers played out and removed
    // Frames played from the start of the current queue, processed buffers not yet removed
    // included. Meaningful while playing or paused.
    virtual std::int64_t voice_offset(VoiceId v) = 0;
    virtual VoiceState voice_state(VoiceId v) = 0;  // Stopped after a stop or when the queue ran dry
    virtual void voice_play(VoiceId v) = 0;         // from where it is; restarts a dry queue
    virtual void voice_pause(VoiceId v) = 0;
    virtual void voice_stop(VoiceId v) = 0;  // stops and empties the queue
    virtual void voice_set_gain(VoiceId v, double gain) = 0;    // linear, clamped to max_gain()
    virtual void voice_set_pitch(VoiceId v, double pitch) = 0;  // playback speed factor

    // Time that passed since the last call, given once per frame before the voices are fed.
    // A real device runs on its own clock and ignores it; the null and loopback backends use
    // it as their clock.
    virtual void advance(double seconds) {}
};

}  // namespace engine
