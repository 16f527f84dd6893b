// The 2D draw list: coloured and textured triangles grouped into commands by texture, canvas
// material and clip rectangle. collect_canvas() (UiSystem.h) fills one list per frame in canvas
// pixels (origin upper-left, y down, the visible UI size): each canvas item (control, Node2D
// shape, custom drawing) draws in its own local pixels and the list's drawing state (transform,
// tint, clip) maps its vertices as they are added. The renderer draws the list over the 3D
// picture command by command, in order: triangles from `indices`, alpha blending (src-alpha,
// one-minus-src-alpha), no depth test, a scissor where a command clips. Glyphs are textured
// quads on font atlas pages. The shape helpers anti-alias by a one-pixel feather of transparent
// vertices around every edge. The data members and the inline functions are all a consumer
// needs; the rest lives in the UI library.
#pragma once

#include "engine/core/Variant.h"
#include "engine/math/Math.h"
#include "engine/resources/Image.h"
#include "engine/ui/Geometry2D.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace engine::ui {

class Font;
class CanvasMaterial;

// What a command samples. Textures are plain pictures (engine::Image, top row first, so UV
// (0, 0) is the upper-left texel; RGBA8, RGB8 or L8) shared with their owner, so the renderer
// may cache its upload by the image's resource id and re-upload when its version() moves (glyph
// atlas pages gain glyphs while a frame is collected). A non-zero `viewport` asks for the live
// picture of that offscreen view instead (the id of the renderer's SubViewport node); `image`
// is then null.
struct CanvasTexture {
    std::shared_ptr<const Image> image;
    ObjectId viewport = 0;
    bool filter = true;  // bilinear; false samples the nearest texel

    bool is_none() const { return image == nullptr && viewport == 0; }
    bool same(const CanvasTexture& o) const {
        return image == o.image && viewport == o.viewport && filter == o.filter;
    }
};

struct CanvasVertex {
    Vector2 position{0.0f};  // canvas px (already transformed)
    Vector2 uv{0.0f};
    Color color;  // straight alpha, sRGB like every UI colour (blend: src-alpha, one-minus-src-alpha)
};

// One draw: `index_count` indices (triangles) from `first_index`. The colour of a fragment is
// vertex colour * texel (texel = white when there is no texture), or whatever the material's
// fragment hook makes of it. With `clipped`, nothing is drawn outside `clip` (canvas px, a
// scissor rectangle).
struct CanvasDrawCommand {
    CanvasTexture texture;
    std::shared_ptr<const CanvasMaterial> material;  // null = the default canvas shader
    Rect2 clip;
    bool clipped = false;
    std::uint32_t first_index = 0;
    std::uint32_t index_count = 0;
};

// Vertices, indices into them, and commands in drawing order (painter's order, no depth).
class CanvasDrawList {
public:
    std::vector<CanvasVertex> vertices;
    std::vector<std::uint32_t> indices;
    std::vector<CanvasDrawCommand> commands;

    void clear();
    bool empty() const { return indices.empty(); }

    // Low level: switches to (texture, material), starting a new command when they differ
    // from the last one, and returns the index the next vertex will get.
    std::uint32_t begin(const CanvasTexture& texture = {},
                        const std::shared_ptr<const CanvasMaterial>& material = nullptr);
    // Adds a vertex given in the current local space (see set_transform).
    void vertex(Vector2 p, Color c, Vector2 uv = Vector2(0.0f)) {
        if (!identity_) {
            p = transform_.xform(p);
        } else {
            p += transform_.origin;
        }
        if (tint_) {
            c = Color(c.r * modulate_.r, c.g * modulate_.g, c.b * modulate_.b, c.a * modulate_.a);
        }
        vertices.push_back({p, uv, c});
    }
    void triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        indices.push_back(a);
        indices.push_back(b);
        indices.push_back(c);
        commands.back().index_count += 3;
    }

    // Drawing state: what follows is given in a local space mapped by `xf`, tinted by
    // `modulate`, and clipped (canvas px) when a clip is set. collect_canvas() sets it per item,
    // so items draw straight into the frame's list; a fresh list draws untransformed.
    void set_transform(const Transform2D& xf) {
        transform_ = xf;
        identity_ = xf.x == Vector2(1, 0) && xf.y == Vector2(0, 1);
    }
    const Transform2D& transform() const { return transform_; }
    void set_modulate(Color m) {
        modulate_ = m;
        tint_ = !(m == Color(1, 1, 1, 1));
    }
    void set_clip(const Rect2* canvas_clip) {
        clipped_ = canvas_clip != nullptr;
        clip_ = clipped_ ? *canvas_clip : Rect2();
    }
    // Narrows the clip to a local rectangle (its canvas bounding box) until pop_clip().
    void push_clip(const Rect2& local);
    void pop_clip();
    void reset_state();

    void add_rect(const Rect2& r, Color c);  // axis-aligned, no feather (pixel-exact edges)
    void add_rect_outline(const Rect2& r, Color c, float width);
    void add_texture_rect(const Rect2& r, const CanvasTexture& texture, const Rect2& uv, Color c,
                          const std::shared_ptr<const CanvasMaterial>& material = nullptr);
    void add_line(Vector2 a, Vector2 b, Color c, float width = 1.0f, bool antialiased = true);
    void add_polyline(std::span<const Vector2> points, Color c, float width = 1.0f,
                      bool closed = false, bool round_joints = false, bool antialiased = true);
    void add_circle(Vector2 center, float radius, Color c, bool antialiased = true);
    // A filled convex outline (either winding); `antialiased` feathers its edge.
    void add_convex(std::span<const Vector2> points, Color c, bool antialiased = true);
    // Any simple outline, ear-clipped. `colors` has one entry (uniform) or one per point; `uvs`
    // is empty or one per point. The feather uses the first colour.
    void add_polygon(std::span<const Vector2> points, std::span<const Color> colors,
                     std::span<const Vector2> uvs = {}, const CanvasTexture& texture = {},
                     bool antialiased = false,
                     const std::shared_ptr<const CanvasMaterial>& material = nullptr);
    // One line of UTF-8 text with its pen starting at `baseline` (left end of the baseline).
    // The outline, when `outline_size` > 0, is drawn for the whole run before the letters.
    // Returns the advance.
    float add_string(const Font& font, Vector2 baseline, std::string_view utf8, int size, Color c,
                     int outline_size = 0, Color outline_color = Color(0, 0, 0, 1));

    // The feathered fill used by the shape helpers and the style boxes: `inner` solid, a ring
    // out to `aa` px beyond the outline fading to transparent. Points must be convex.
    void add_convex_feathered(std::span<const Vector2> points, Color c, float aa);
    // A ring between two outlines with the same number of points (border of a style box).
    void add_ring(std::span<const Vector2> outer, std::span<const Vector2> inner, Color c);

    // Appends `src` moved by `xf`, its colours multiplied by `modulate`, every command clipped to
    // `clip` when given (intersected with the command's own clip).
    void append(const CanvasDrawList& src, const Transform2D& xf, Color modulate,
                const Rect2* clip = nullptr);
private:
    struct SavedClip {
        Rect2 clip;
        bool clipped;
    };
    Transform2D transform_;
    bool identity_ = true;
    Color modulate_{1, 1, 1, 1};
    bool tint_ = false;
    Rect2 clip_;
    bool clipped_ = false;
    std::vector<SavedClip> clip_stack_;

    void glyph_run(const Font& font, Vector2 baseline, std::string_view utf8, int size, Color c,
                   int outline);
};

// Outward unit-ish miter offsets for each point of a closed outline (length grows at sharp
// corners, capped). Used for feathers and for growing outlines.
void outline_offsets(std::span<const Vector2> points, std::vector<Vector2>& out);

}  // namespace engine::ui
