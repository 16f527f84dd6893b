// The OpenAL mix rendered into memory instead of a device: tests create an AudioServer on it,
// run frames, and read back what a listener would have heard. Each advance() renders exactly
// the frame time given (carrying fractions of a sample), so a test controls time completely.
// Output is 32-bit float stereo, unlimited, no HRTF; mono voices are panned to the centre.
#pragma once

#include "engine/audio/openal/OpenALBackend.h"

#include <memory>
#include <vector>

namespace engine {

class LoopbackBackend final : public OpenALBackend {
public:
    static constexpr int RATE = 44100;  // Hz, output rate

    static std::unique_ptr<LoopbackBackend> create();  // null only without ALC_SOFT_loopback

    const char* name() const override { return "loopback"; }
    void advance(double seconds) override;  // renders and appends to captured()

    void render(int frames);                                       // appends `frames` frames
    const std::vector<float>& captured() const { return captured_; }  // interleaved L, R
    std::size_t captured_frames() const { return captured_.size() / 2; }
    void clear_captured() { captured_.clear(); }

private:
    LoopbackBackend(ALCdevice* device, ALCcontext* context, void* render_fn);

    void* render_fn_ = nullptr;  // alcRenderSamplesSOFT
    double carry_ = 0.0;         // frames owed by earlier advances
    std::vector<float> captured_;
};

}  // namespace engine
