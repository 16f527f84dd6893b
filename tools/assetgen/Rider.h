// The rider rig (52 humanoid bones, about 1 unit tall, facing +Z, left = +X), its whip and
// its stirrup.
#pragma once

#include "tools/assetgen/Rig.h"

#include <functional>
#include <vector>

namespace assetgen {

// The rider's seven surfaces in rider units (made once, shared by the model and previews).
std::vector<Surface> rider_surfaces();

// How far the race rider spreads its legs on one horse, in degrees: thighs (`abrir_piernas`)
// and shins (`abrir_pantorrillas`). The rig stands with straight legs under the hips, so the
// race rider's default of no spread would sink knees, boots and stirrups into the barrel.
struct LegSpread {
    float thighs = 0.0f;
    float shins = 0.0f;
    float clearance = 0.0f;  // m between the leg's surface and the coat at its closest
};
// The least spread that keeps the knee, shin, ankle and foot clear of the body through the
// whole bounce and for every rider size the race draws. `seat` takes rider units to the
// horse's model space; `body` is the signed distance from the horse's body (negative inside).
LegSpread fit_leg_spread(const glm::mat4& seat, const std::function<float(glm::vec3)>& body);

bool write_rider();
bool write_whip();
bool write_stirrup();

}  // namespace assetgen
