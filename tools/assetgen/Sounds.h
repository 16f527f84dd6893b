// The game's sounds, synthesized from fixed seeds and written as Ogg Vorbis under Sonidos/.
// Effects are mono, music stereo, all 44.1 kHz; loops are rendered circularly so their end
// flows into their start.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace assetgen {

struct Job {
    std::string name;
    std::function<bool()> run;
};

std::vector<Job> sound_jobs();

}  // namespace assetgen
