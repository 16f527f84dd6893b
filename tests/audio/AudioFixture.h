// A headless application with an audio server on the loopback or null backend, plus helpers
// that read what the loopback device rendered.
#pragma once

#include "ToneOgg.h"

#include "engine/app/HeadlessDriver.h"
#include "engine/audio/AudioServer.h"
#include "engine/audio/AudioStream.h"
#include "engine/audio/AudioStreamPlayer.h"
#include "engine/audio/loopback/LoopbackBackend.h"
#include "engine/audio/null/NullBackend.h"
#include "engine/core/Application.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

namespace test {

// The directory name joins the tag and the process id, so parallel test processes stay apart.
// Within one process the tag must differ between worlds alive together, because the second call
// deletes and recreates the directory the first is using. It serves as both user directory and
// sole asset root, so a test can write a file there and load it by relative path.
inline engine::ApplicationOptions audio_options(const std::string& tag) {
    auto dir = std::filesystem::temp_directory_path() /
               ("zrv_audio_" + tag + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    engine::ApplicationOptions o;
    o.user_dir = dir.string();
    o.asset_roots = {dir.string()};
    o.seed = 7;
    o.manual_clock = true;
    return o;
}

inline std::shared_ptr<engine::AudioStream> tone_stream(const Tone& tone) {
    return engine::AudioStream::from_bytes(encode_ogg_tone(tone), "tone");
}

// Raw pointers here only observe: the backend is moved into the server after its address is taken.
// The driver holds on to the application, so it is declared last and destroyed first.
struct AudioWorld {
    std::unique_ptr<engine::Application> app;
    engine::AudioServer* server = nullptr;
    engine::LoopbackBackend* loopback = nullptr;  // null on the null backend
    engine::NullBackend* null = nullptr;
    std::unique_ptr<engine::HeadlessDriver> driver;

    explicit AudioWorld(const std::string& tag, bool use_loopback) {
        app = std::make_unique<engine::Application>(audio_options(tag));
        std::unique_ptr<engine::AudioBackend> backend;
        if (use_loopback) {
            auto lb = engine::LoopbackBackend::create();
            loopback = lb.get();
            backend = std::move(lb);
        } else {
            auto nb = std::make_unique<engine::NullBackend>();
            null = nb.get();
            backend = std::move(nb);
        }
        server = &engine::AudioServer::install(app->tree(), std::move(backend));
        driver = std::make_unique<engine::HeadlessDriver>(*app, 1.0 / 60.0);
    }

    engine::AudioStreamPlayer& add_player(const std::string& name,
                                          std::shared_ptr<engine::AudioStream> stream) {
        auto p = std::make_unique<engine::AudioStreamPlayer>(name);
        p->set_stream(std::move(stream));
        return app->tree().root().add_child(std::move(p));
    }

    // RMS of the left channel rendered while running `seconds` of frames.
    double heard_rms(double seconds) {
        // Needs a world built with `use_loopback` true. Remembering the frame count first leaves
        // earlier sound out of the result. Samples are interleaved stereo, so frame f has its left
        // sample at f * 2: a capture growing from 4410 to 8820 frames reads indices 8820 to 17638,
        // 4410 values.
        const std::size_t from = loopback->captured_frames();
        driver->run_for(seconds);
        const auto& s = loopback->captured();
        double sum = 0.0;
        std::size_t n = 0;
        for (std::size_t f = from; f < loopback->captured_frames(); ++f, ++n) {
            sum += static_cast<double>(s[f * 2]) * s[f * 2];
        }
        // A run that rendered no frames counts as silence instead of dividing by zero.
        return n > 0 ? std::sqrt(sum / n) : 0.0;
    }
};

}  // namespace test
