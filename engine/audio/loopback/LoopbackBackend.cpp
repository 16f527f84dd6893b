/*
 * Renders OpenAL output into memory instead of to a sound card, through OpenAL Soft's loopback
 * extension. create() opens the device and context or returns null; afterwards time moves only
 * when advance() or render() is called, and each call appends stereo float samples to captured_.
 */
#include "engine/audio/loopback/LoopbackBackend.h"

#include <AL/alext.h>

#include <cmath>

namespace engine {

namespace {

using OpenFn = ALCdevice*(ALC_APIENTRY*)(const ALCchar*);
using FormatFn = ALCboolean(ALC_APIENTRY*)(ALCdevice*, ALCsizei, ALCenum, ALCenum);
using RenderFn = void(ALC_APIENTRY*)(ALCdevice*, ALCvoid*, ALCsizei);

}  // namespace

std::unique_ptr<LoopbackBackend> LoopbackBackend::create() {
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
        return nullptr;
    }
    // Extension functions are looked up at run time; without all three the backend cannot work.
    auto open = reinterpret_cast<OpenFn>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto supported =
        reinterpret_cast<FormatFn>(alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
    auto render = reinterpret_cast<RenderFn>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (open == nullptr || supported == nullptr || render == nullptr) {
        return nullptr;
    }
    ALCdevice* device = open(nullptr);
    if (device == nullptr) {
        return nullptr;
    }
    // From here on the device is open, so each failure path has to close it.
    if (!supported(device, RATE, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
        alcCloseDevice(device);
        return nullptr;
    }
    // HRTF and the output limiter are switched off because both would alter the captured samples.
    const ALCint attributes[] = {ALC_FREQUENCY,
                                 RATE,
                                 ALC_FORMAT_CHANNELS_SOFT,
                                 ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,
                                 ALC_FLOAT_SOFT,
                                 ALC_HRTF_SOFT,
                                 ALC_FALSE,
                                 ALC_OUTPUT_LIMITER_SOFT,
                                 ALC_FALSE,
                                 0};
    ALCcontext* context = alcCreateContext(device, attributes);
    if (context == nullptr) {
        alcCloseDevice(device);
        return nullptr;
    }
    return std::unique_ptr<LoopbackBackend>(
        new LoopbackBackend(device, context, reinterpret_cast<void*>(render)));
}

LoopbackBackend::LoopbackBackend(ALCdevice* device, ALCcontext* context, void* render_fn)
    : OpenALBackend(device, context), render_fn_(render_fn) {}

void LoopbackBackend::advance(double seconds) {
    if (seconds <= 0.0) {
        return;
    }
    // The fraction of a frame is carried over so that short steps do not lose time. With a RATE of
    // 44100, steps of 1/64 s want 689.0625 frames: 689 are rendered each time, and the sixteenth
    // step renders 690.
    const double wanted = seconds * RATE + carry_;
    const int frames = static_cast<int>(std::floor(wanted));
    carry_ = wanted - frames;
    render(frames);
}

void LoopbackBackend::render(int frames) {
    if (frames <= 0) {
        return;
    }
    bind();
    const std::size_t start = captured_.size();
    // Two samples per frame. The write pointer is taken after the resize, which may move the
    // storage.
    captured_.resize(start + static_cast<std::size_t>(frames) * 2);
    reinterpret_cast<RenderFn>(render_fn_)(device(), captured_.data() + start, frames);
}

}  // namespace engine
