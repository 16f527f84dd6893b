/*
 * Builds triangle geometry for 2D shapes and text as three arrays: vertices, indices, and commands
 * that each cover a range of indices under one texture, material and clip. A shape calls begin
 * first, which opens a command if the state changed and returns the base for its indices, then
 * adds vertices and triangles. Soft edges are made from geometry, as strips whose outer vertices
 * have zero alpha. append copies a finished list into another with a transform, tint and clip,
 * joining commands where it can.
 */
#include "engine/ui/CanvasDrawList.h"

#include "engine/ui/Font.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

namespace {

constexpr float FEATHER = 1.0f;        // px of fade around anti-aliased edges
constexpr float MITER_LIMIT_SQ = 0.01f;  // offsets grow at most 10x at very sharp corners

// Keeps the colour and drops the alpha, so a fade does not drift towards black on its way out.
Color transparent(Color c) { return Color(c.r, c.g, c.b, 0.0f); }

int circle_segments(float radius) {
    if (radius <= 1.0f) {
        return 8;
    }
    // The angle step shrinks as the radius grows, which holds the gap between chord and arc to
    // about 1/16 px until the cap of 128 segments, near radius 207. Radius 10 gives a step of
    // about 0.224 and so 29 segments.
    const float step = std::acos(std::clamp(1.0f - 0.25f / radius, -1.0f, 1.0f));
    return std::clamp(static_cast<int>(std::ceil(float(TAU) / step)), 12, 128);
}

// A quarter turn without a change of length: (1, 0) becomes (0, -1).
Vector2 perp(Vector2 d) { return Vector2(d.y, -d.x); }

Vector2 safe_normalize(Vector2 v) {
    const float l = glm::length(v);
    // Coinciding points give a zero vector instead of a division by zero.
    return l > 1e-12f ? v / l : Vector2(0.0f);
}

}  // namespace

// Writes one offset per point, in the same order, such that moving each point by its offset shifts
// the adjoining edges outward by one unit. Callers scale the offsets to the distance they need.
void outline_offsets(std::span<const Vector2> points, std::vector<Vector2>& out) {
    const std::size_t n = points.size();
    out.resize(n);
    if (n < 2) {
        std::fill(out.begin(), out.end(), Vector2(0.0f));
        return;
    }
    // The winding decides which side is outside; the sign makes both windings give outward
    // offsets.
    const float sign = polygon_signed_area(points) >= 0.0f ? 1.0f : -1.0f;
    for (std::size_t i = 0; i < n; ++i) {
        // Repeated points (square corners of a rounded outline) take the neighbours that differ.
        const Vector2 cur = points[i];
        Vector2 prev = cur;
        Vector2 next = cur;
        // Two equal points in a row find the same differing neighbours and so get the same offset.
        // If all points are equal, the search ends at the point itself and the offset is zero.
        for (std::size_t k = 1; k < n && prev == cur; ++k) {
            prev = points[(i + n - k) % n];
        }
        for (std::size_t k = 1; k < n && next == cur; ++k) {
            next = points[(i + k) % n];
        }
        const Vector2 n0 = perp(safe_normalize(cur - prev)) * sign;
        const Vector2 n1 = perp(safe_normalize(next - cur)) * sign;
        Vector2 m = (n0 + n1) * 0.5f;
        const float d2 = glm::dot(m, m);
        // Dividing the averaged normal by its squared length gives the miter. At a square corner
        // the normals (0, -1) and (1, 0) average to (0.5, -0.5), with d2 0.5, so the offset is (1,
        // -1). When the outline folds straight back the average vanishes and n0 stands in.
        m = d2 > 1e-6f ? m / std::max(d2, MITER_LIMIT_SQ) : n0;
        out[i] = m;
    }
}

void CanvasDrawList::clear() {
    vertices.clear();
    indices.clear();
    commands.clear();
    reset_state();
}

void CanvasDrawList::reset_state() {
    set_transform({});
    set_modulate(Color(1, 1, 1, 1));
    set_clip(nullptr);
    // Clips pushed but not popped are dropped here and do not reach the next use of the list.
    clip_stack_.clear();
}

// Narrows the clip to a rectangle given in local coordinates, and saves the old state for
// pop_clip.
void CanvasDrawList::push_clip(const Rect2& local) {
    clip_stack_.push_back({clip_, clipped_});
    // A rotation can make any corner the extreme one, so all four are transformed and the clip
    // becomes their bounding box.
    const Vector2 pts[4] = {transform_.xform(local.position), transform_.xform({local.end().x, local.position.y}),
                            transform_.xform(local.end()), transform_.xform({local.position.x, local.end().y})};
    Vector2 lo = pts[0], hi = pts[0];
    for (Vector2 q : pts) {
        lo = glm::min(lo, q);
        hi = glm::max(hi, q);
    }
    const Rect2 r(lo, hi - lo);
    // Intersecting with the current clip means a nested clip can shrink the visible area but not
    // widen it.
    clip_ = clipped_ ? clip_.intersection(r) : r;
    clipped_ = true;
}

void CanvasDrawList::pop_clip() {
    // A pop without a matching push leaves the clip unchanged.
    if (clip_stack_.empty()) {
        return;
    }
    clip_ = clip_stack_.back().clip;
    clipped_ = clip_stack_.back().clipped;
    clip_stack_.pop_back();
}

// Call this before adding a shape's vertices: the result is the index its first vertex will get.
// Consecutive shapes with equal state share a command, and the clip rectangles are compared only
// while clipping is on.
std::uint32_t CanvasDrawList::begin(const CanvasTexture& texture,
                                    const std::shared_ptr<const CanvasMaterial>& material) {
    if (commands.empty() || !commands.back().texture.same(texture) ||
        commands.back().material != material || commands.back().clipped != clipped_ ||
        (clipped_ && !(commands.back().clip == clip_))) {
        CanvasDrawCommand cmd;
        cmd.texture = texture;
        cmd.material = material;
        cmd.clip = clip_;
        cmd.clipped = clipped_;
        cmd.first_index = static_cast<std::uint32_t>(indices.size());
        commands.push_back(std::move(cmd));
    }
    return static_cast<std::uint32_t>(vertices.size());
}


void CanvasDrawList::add_rect(const Rect2& r, Color c) {
    if (r.size.x <= 0.0f || r.size.y <= 0.0f || c.a <= 0.0f) {
        return;
    }
    const std::uint32_t b = begin();
    vertex(r.position, c);
    vertex({r.end().x, r.position.y}, c);
    vertex(r.end(), c);
    vertex({r.position.x, r.end().y}, c);
    triangle(b, b + 1, b + 2);
    triangle(b, b + 2, b + 3);
}

void CanvasDrawList::add_rect_outline(const Rect2& r, Color c, float width) {
    // Limited to half the shorter side, so opposite strips do not overlap. A 10 by 4 box with
    // width 5 gets w = 2, and its top and bottom strips fill it.
    const float w = std::min({width, r.size.x * 0.5f, r.size.y * 0.5f});
    if (w <= 0.0f) {
        return;
    }
    add_rect({r.position, {r.size.x, w}}, c);
    add_rect({{r.position.x, r.end().y - w}, {r.size.x, w}}, c);
    // The side strips leave out the corners that the top and bottom strips cover, since a
    // translucent colour would otherwise be painted there twice. A 10 by 10 box with w = 2 gets
    // sides 6 high.
    add_rect({{r.position.x, r.position.y + w}, {w, r.size.y - 2 * w}}, c);
    add_rect({{r.end().x - w, r.position.y + w}, {w, r.size.y - 2 * w}}, c);
}

void CanvasDrawList::add_texture_rect(const Rect2& r, const CanvasTexture& texture,
                                      const Rect2& uv, Color c,
                                      const std::shared_ptr<const CanvasMaterial>& material) {
    // Unlike add_rect, this skips only an exact zero size: a negative size goes through with its
    // corners swapped.
    if (r.size.x == 0.0f || r.size.y == 0.0f) {
        return;
    }
    const std::uint32_t b = begin(texture, material);
    vertex(r.position, c, uv.position);
    vertex({r.end().x, r.position.y}, c, {uv.end().x, uv.position.y});
    vertex(r.end(), c, uv.end());
    vertex({r.position.x, r.end().y}, c, {uv.position.x, uv.end().y});
    triangle(b, b + 1, b + 2);
    triangle(b, b + 2, b + 3);
}

void CanvasDrawList::add_line(Vector2 a, Vector2 b, Color c, float width, bool antialiased) {
    const Vector2 pts[2] = {a, b};
    add_polyline(pts, c, width, false, false, antialiased);
}

void CanvasDrawList::add_polyline(std::span<const Vector2> points, Color c, float width,
                                  bool closed, bool round_joints, bool antialiased) {
    const std::size_t n = points.size();
    if (n < 2 || c.a <= 0.0f) {
        return;
    }
    if (width <= 0.0f) {
        width = 1.0f;
    }
    const std::size_t segments = closed ? n : n - 1;
    // Per-point miter offsets of unit half-width.
    std::vector<Vector2> offs(n);
    for (std::size_t i = 0; i < n; ++i) {
        const bool has_prev = closed || i > 0;
        const bool has_next = closed || i + 1 < n;
        const Vector2 p = points[i];
        const Vector2 n0 = has_prev ? perp(safe_normalize(p - points[(i + n - 1) % n])) : Vector2(0);
        const Vector2 n1 = has_next ? perp(safe_normalize(points[(i + 1) % n] - p)) : Vector2(0);
        // The end of an open line has one neighbour, so its offset is the plain normal of that
        // segment and the end is cut square.
        if (!has_prev) {
            offs[i] = n1;
        } else if (!has_next) {
            offs[i] = n0;
        } else {
            Vector2 m = (n0 + n1) * 0.5f;
            const float d2 = glm::dot(m, m);
            // The floor of 0.25 holds a joint to twice the half-width, where outline_offsets
            // allows ten times.
            offs[i] = d2 > 1e-6f ? m / std::max(d2, 0.25f) : n0;
        }
    }
    float half = width * 0.5f;
    Color core = c;
    if (antialiased && width < 1.0f) {
        // For example, width 0.4 is drawn with the geometry of a 1 px line at 0.4 of the alpha.
        core.a *= width;  // hairlines: thinner reads as fainter
        half = 0.5f;
    }
    // The fade is centred on the nominal edge. Width 3 has full colour out to 1 px from the centre
    // line and fades to nothing at 2 px.
    const float core_half = antialiased ? std::max(half - 0.5f * FEATHER, 0.0f) : half;
    const float outer_half = antialiased ? half + 0.5f * FEATHER : half;
    const std::uint32_t base = begin();
    const Color edge = transparent(core);
    for (std::size_t i = 0; i < n; ++i) {
        const Vector2 p = points[i];
        if (antialiased) {
            vertex(p + offs[i] * outer_half, edge);
            vertex(p + offs[i] * core_half, core);
            vertex(p - offs[i] * core_half, core);
            vertex(p - offs[i] * outer_half, edge);
        } else {
            vertex(p + offs[i] * half, core);
            vertex(p - offs[i] * half, core);
        }
    }
    const std::uint32_t stride = antialiased ? 4 : 2;
    for (std::size_t s = 0; s < segments; ++s) {
        const std::uint32_t a = base + static_cast<std::uint32_t>(s) * stride;
        const std::uint32_t b = base + static_cast<std::uint32_t>((s + 1) % n) * stride;
        // A segment is three bands (fade, core, fade) between four vertices per point when
        // antialiased, or one band between two.
        for (std::uint32_t k = 0; k + 1 < stride; ++k) {
            triangle(a + k, b + k, b + k + 1);
            triangle(a + k, b + k + 1, a + k + 1);
        }
    }
    if (round_joints) {
        // An open line gets circles at its inner points only, so its ends stay square.
        for (std::size_t i = closed ? 0 : 1; i < (closed ? n : n - 1); ++i) {
            add_circle(points[i], half, core, antialiased);
        }
    }
}

void CanvasDrawList::add_circle(Vector2 center, float radius, Color c, bool antialiased) {
    if (radius <= 0.0f || c.a <= 0.0f) {
        return;
    }
    const int segs = circle_segments(radius);
    std::vector<Vector2> pts(static_cast<std::size_t>(segs));
    for (int i = 0; i < segs; ++i) {
        const float a = float(TAU) * float(i) / float(segs);
        pts[static_cast<std::size_t>(i)] = center + Vector2(std::cos(a), std::sin(a)) * radius;
    }
    add_convex(pts, c, antialiased);
}

void CanvasDrawList::add_convex(std::span<const Vector2> points, Color c, bool antialiased) {
    if (points.size() < 3 || c.a <= 0.0f) {
        return;
    }
    if (antialiased) {
        add_convex_feathered(points, c, FEATHER);
        return;
    }
    const std::uint32_t b = begin();
    for (Vector2 p : points) {
        vertex(p, c);
    }
    // A fan from the first point, which fills the outline correctly only when it is convex.
    for (std::uint32_t i = 1; i + 1 < points.size(); ++i) {
        triangle(b, b + i, b + i + 1);
    }
}

// Fills a convex outline with an edge fade aa px wide, half inside and half outside, so the
// visible edge stays on the outline.
void CanvasDrawList::add_convex_feathered(std::span<const Vector2> points, Color c, float aa) {
    const std::size_t n = points.size();
    if (n < 3) {
        return;
    }
    std::vector<Vector2> offs;
    outline_offsets(points, offs);
    const std::uint32_t b = begin();
    const Color edge = transparent(c);
    for (std::size_t i = 0; i < n; ++i) {
        // Vertices are interleaved: the inner one of point i is at b + 2i, the outer at b + 2i +
        // 1. The fan below uses the even ones, and the fringe joins both kinds.
        vertex(points[i] - offs[i] * (aa * 0.5f), c);
        vertex(points[i] + offs[i] * (aa * 0.5f), edge);
    }
    const auto un = static_cast<std::uint32_t>(n);
    for (std::uint32_t i = 1; i + 1 < un; ++i) {
        triangle(b, b + 2 * i, b + 2 * (i + 1));
    }
    for (std::uint32_t i = 0; i < un; ++i) {
        const std::uint32_t j = (i + 1) % un;
        triangle(b + 2 * i, b + 2 * i + 1, b + 2 * j + 1);
        triangle(b + 2 * i, b + 2 * j + 1, b + 2 * j);
    }
}

void CanvasDrawList::add_ring(std::span<const Vector2> outer, std::span<const Vector2> inner,
                              Color c) {
    // Points are paired by index, so both outlines must start at the same place and run the same
    // way; extras in the longer one are ignored. The last pair joins the first, which closes the
    // ring.
    const std::size_t n = std::min(outer.size(), inner.size());
    if (n < 2 || c.a <= 0.0f) {
        return;
    }
    const std::uint32_t b = begin();
    for (std::size_t i = 0; i < n; ++i) {
        vertex(outer[i], c);
        vertex(inner[i], c);
    }
    const auto un = static_cast<std::uint32_t>(n);
    for (std::uint32_t i = 0; i < un; ++i) {
        const std::uint32_t j = (i + 1) % un;
        triangle(b + 2 * i, b + 2 * j, b + 2 * j + 1);
        triangle(b + 2 * i, b + 2 * j + 1, b + 2 * i + 1);
    }
}

void CanvasDrawList::add_polygon(std::span<const Vector2> points, std::span<const Color> colors,
                                 std::span<const Vector2> uvs, const CanvasTexture& texture,
                                 bool antialiased,
                                 const std::shared_ptr<const CanvasMaterial>& material) {
    const std::size_t n = points.size();
    if (n < 3 || colors.empty()) {
        return;
    }
    std::vector<std::uint32_t> tris;
    // Runs before begin, so an outline that cannot be triangulated leaves the list untouched.
    if (!triangulate_polygon(points, tris)) {
        return;
    }
    const std::uint32_t b = begin(texture, material);
    for (std::size_t i = 0; i < n; ++i) {
        // Colours are per point when the counts match; otherwise the first one fills the whole
        // shape. Texture coordinates whose count differs become zero.
        const Color c = colors.size() == n ? colors[i] : colors[0];
        vertex(points[i], c, uvs.size() == n ? uvs[i] : Vector2(0.0f));
    }
    for (std::size_t t = 0; t + 2 < tris.size(); t += 3) {
        triangle(b + tris[t], b + tris[t + 1], b + tris[t + 2]);
    }
    if (antialiased && texture.is_none()) {
        // A transparent fringe just outside the outline; concave corners are fine since the
        // fringe only fades outward.
        std::vector<Vector2> offs;
        outline_offsets(points, offs);
        // The fringe needs its own vertices, since its outer ones are transparent, but with the
        // same state it continues the current command.
        const std::uint32_t f = begin({}, material);
        for (std::size_t i = 0; i < n; ++i) {
            const Color c = colors.size() == n ? colors[i] : colors[0];
            vertex(points[i], c);
            vertex(points[i] + offs[i] * FEATHER, transparent(c));
        }
        const auto un = static_cast<std::uint32_t>(n);
        for (std::uint32_t i = 0; i < un; ++i) {
            const std::uint32_t j = (i + 1) % un;
            triangle(f + 2 * i, f + 2 * i + 1, f + 2 * j + 1);
            triangle(f + 2 * i, f + 2 * j + 1, f + 2 * j);
        }
    }
}

void CanvasDrawList::glyph_run(const Font& font, Vector2 baseline, std::string_view utf8,
                               int size, Color c, int outline) {
    // Starting on a whole pixel keeps the glyph images from being shifted by a fraction of one.
    Vector2 pen(std::round(baseline.x), std::round(baseline.y));
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const char32_t cp = utf8_next(utf8, pos);
        const Glyph& g = font.glyph(cp, size, outline);
        // A glyph without an atlas page draws nothing but still moves the pen, as its advance is
        // added below.
        if (g.page >= 0) {
            const FontAtlasPage& page = font.pages()[static_cast<std::size_t>(g.page)];
            const CanvasTexture tex{page.image};
            add_texture_rect({pen + g.offset, g.size}, tex, {g.uv0, g.uv1 - g.uv0}, c);
        }
        pen.x += g.advance;
    }
}

float CanvasDrawList::add_string(const Font& font, Vector2 baseline, std::string_view utf8,
                                 int size, Color c, int outline_size, Color outline_color) {
    // The whole outline run goes first, so the outline of one letter cannot cover the fill of the
    // letter before it.
    if (outline_size > 0 && outline_color.a > 0.0f) {
        glyph_run(font, baseline, utf8, size, outline_color, outline_size);
    }
    if (c.a > 0.0f) {
        glyph_run(font, baseline, utf8, size, c, 0);
    }
    return font.string_width(utf8, size);
}

// Copies src after the present content. Positions go through xf alone, not this list's own
// transform, and clip must already be in this list's pixels. src has to be another list, because
// its arrays are read while these grow.
void CanvasDrawList::append(const CanvasDrawList& src, const Transform2D& xf, Color modulate,
                            const Rect2* clip) {
    if (src.empty()) {
        return;
    }
    // Both bases are taken before anything is copied. With 8 vertices and 12 indices already here,
    // source index 2 becomes 10 and a command starting at 0 starts at 12.
    const auto base = static_cast<std::uint32_t>(vertices.size());
    const auto index_base = static_cast<std::uint32_t>(indices.size());
    // Tests the axes only, so a pure translation takes the cheaper path of adding the origin.
    const bool identity = xf.x == Vector2(1, 0) && xf.y == Vector2(0, 1);
    const bool tint = !(modulate == Color(1, 1, 1, 1));
    for (const CanvasVertex& v : src.vertices) {
        CanvasVertex o = v;
        o.position = identity ? v.position + xf.origin : xf.xform(v.position);
        if (tint) {
            o.color = Color(v.color.r * modulate.r, v.color.g * modulate.g, v.color.b * modulate.b,
                            v.color.a * modulate.a);
        }
        vertices.push_back(o);
    }
    for (std::uint32_t i : src.indices) {
        indices.push_back(i + base);
    }
    for (const CanvasDrawCommand& c : src.commands) {
        CanvasDrawCommand o = c;
        o.first_index += index_base;
        if (c.clipped) {
            // An item's own clip is in its local pixels; its box in canvas pixels is what the
            // scissor can do (exact for the axis-aligned controls that clip).
            const Vector2 a = xf.xform(c.clip.position), b = xf.xform(c.clip.end());
            // A mirroring transform swaps the corners, so they are sorted again to keep the size
            // positive.
            const Vector2 lo = glm::min(a, b), hi = glm::max(a, b);
            o.clip = Rect2(lo, hi - lo);
        }
        if (clip != nullptr) {
            o.clip = o.clipped ? o.clip.intersection(*clip) : *clip;
            o.clipped = true;
        }
        // Merge with the previous command when nothing but the range differs.
        if (!commands.empty()) {
            CanvasDrawCommand& last = commands.back();
            // The index ranges must also touch, as one command can cover only a contiguous run.
            // Items appended one after another with equal state thus end up in a single command.
            if (last.texture.same(o.texture) && last.material == o.material &&
                last.clipped == o.clipped && (!o.clipped || last.clip == o.clip) &&
                last.first_index + last.index_count == o.first_index) {
                last.index_count += o.index_count;
                continue;
            }
        }
        commands.push_back(std::move(o));
    }
}

}  // namespace engine::ui
