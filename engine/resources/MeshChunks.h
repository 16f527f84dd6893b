// Cuts one big surface into pieces by ground cell, so a mesh that spans a whole venue (a rail
// round the oval, merged scenery) can be skipped piece by piece when out of view.
#pragma once

#include "engine/resources/ArrayMesh.h"

#include <vector>

namespace engine {

// Triangles go to the XZ cell of `cell` metres holding their centre; each piece keeps only the
// vertices it uses. A surface already inside one cell's span comes back whole (as one piece).
// Skin data is dropped: pieces are for static meshes.
std::vector<SurfaceArrays> split_into_cells(const SurfaceArrays& a, float cell);

// Appends vertex `v` of `from` to `to` with what `from` holds for it (skin only if `skin`).
void append_vertex(SurfaceArrays& to, const SurfaceArrays& from, uint32_t v, bool skin);
// Attribute lists that did not get one entry per position are dropped: all or nothing.
void drop_partial_attributes(SurfaceArrays& s);

}  // namespace engine

namespace engine {

// A coarser copy for far views: vertices in the same cube of `cell` metres that face the same
// way (by dominant normal axis, so thin flaps keep both sides) fold into one at their mean
// position; triangles left with fewer than three corners go. Skin, uvs and colours come from
// the first vertex of each cube, so a skinned copy uses the same bones and skin.
SurfaceArrays simplified_by_cells(const SurfaceArrays& a, float cell);

// Coarser copies for far views, one per bound in `errors` (metres, growing): edges collapse
// while no point of the surface moves further than the bound from the planes it lay on. Every
// vertex kept is one of the original's, attributes and skin included; open borders stay put,
// and nothing thins into a line or vanishes: a copy keeps some triangle of every part.
std::vector<SurfaceArrays> simplified_by_error(const SurfaceArrays& a,
                                               const std::vector<float>& errors);

}  // namespace engine
