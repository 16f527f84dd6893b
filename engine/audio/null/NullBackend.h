// Voices without a device: nothing is heard, but queues drain in time with advance(), at each
// voice's rate and pitch, exactly as a device would play them. Positions, loops and finished
// notifications therefore work the same with no sound card (headless runs, CI, tests of logic).
#pragma once

#include "engine/audio/AudioBackend.h"

#include <deque>
#include <vector>

namespace engine {

class NullBackend final : public AudioBackend {
public:
    const char* name() const override { return "null"; }
    double max_gain() const override { return 16.0; }

    VoiceId voice_create() override;
    void voice_release(VoiceId v) override;
    bool voice_queue(VoiceId v, const std::int16_t* pcm, int frames, int channels,
                     int rate) override;
    int voice_unqueue_processed(VoiceId v) override;
    std::int64_t voice_offset(VoiceId v) override;
    VoiceState voice_state(VoiceId v) override;
    void voice_play(VoiceId v) override;
    void voice_pause(VoiceId v) override;
    void voice_stop(VoiceId v) override;
    void voice_set_gain(VoiceId v, double gain) override;
    void voice_set_pitch(VoiceId v, double pitch) override;
    void advance(double seconds) override;

    double voice_gain(VoiceId v) const;  // what the server last set (tests)

private:
    struct Buffer {
        int frames = 0;
        int rate = 0;
    };
    struct Voice {
        bool used = false;
        VoiceState state = VoiceState::Stopped;
        std::deque<Buffer> queue;
        std::size_t cursor = 0;  // first buffer not fully played
        double pos = 0.0;        // frames played of the buffer at the cursor
        double gain = 1.0;
        double pitch = 1.0;
    };
    Voice* find(VoiceId v);
    const Voice* find(VoiceId v) const;

    std::vector<Voice> voices_;  // VoiceId = index + 1
};

}  // namespace engine
