// Voices on OpenAL Soft: one source per voice, streaming through a small ring of buffers,
// 2D (listener-relative, no distance model), stereo streams sent straight to the output
// channels. Gains above 1 are allowed up to the context's gain limit (AL_SOFT_gain_clamp_ex).
// The device is either the system's default output (open_default) or a loopback device that
// LoopbackBackend renders by hand.
#pragma once

#include "engine/audio/AudioBackend.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <array>
#include <memory>
#include <vector>

namespace engine {

class OpenALBackend : public AudioBackend {
public:
    static std::unique_ptr<OpenALBackend> open_default();  // null when no device opens
    ~OpenALBackend() override;

    const char* name() const override { return "openal"; }
    double max_gain() const override { return max_gain_; }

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

protected:
    // Takes ownership of both; the context is made current on every call, since two servers
    // (two trees in one test) may each hold a context.
    OpenALBackend(ALCdevice* device, ALCcontext* context);
    void bind() const;
    ALCdevice* device() const { return device_; }

private:
    struct Voice {
        bool used = false;
        ALuint source = 0;
        std::array<ALuint, BUFFERS_PER_VOICE> buffers{};
        std::array<ALuint, BUFFERS_PER_VOICE> free{};
        int free_count = 0;
    };
    Voice* find(VoiceId v);

    ALCdevice* device_ = nullptr;
    ALCcontext* context_ = nullptr;
    double max_gain_ = 1.0;
    std::vector<Voice> voices_;  // VoiceId = index + 1
};

}  // namespace engine
