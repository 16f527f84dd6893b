// A tiny software rasteriser for draw lists, so tests can look at pixels without a GPU: every
// triangle is filled at pixel centres (a centre exactly on an edge shared by two triangles is
// filled by both, so tests look at pixels off the diagonals) with interpolated colour times the nearest texel, blended
// over the picture with straight alpha, inside the command's clip rectangle.
#pragma once

#include "engine/resources/Image.h"
#include "engine/ui/CanvasDrawList.h"

#include <algorithm>
#include <cmath>

namespace uitest {

// Nearest-texel lookup. On an image 4 wide, u = 0.6 gives floor(2.4) = column 2. The clamp lets u
// = 1, which lands on the width itself, read the last column, and repeats the border texel outside
// 0..1. The image needs at least one pixel, or the clamp's bounds cross.
inline engine::Color sample(const engine::Image& img, engine::Vector2 uv) {
    const int x = std::clamp(int(std::floor(uv.x * float(img.width()))), 0, img.width() - 1);
    const int y = std::clamp(int(std::floor(uv.y * float(img.height()))), 0, img.height() - 1);
    return img.get_pixel(x, y);
}

// Blends straight into out in list order, so later triangles cover earlier ones and whatever out
// held before the call is the background.
inline void rasterise(const engine::ui::CanvasDrawList& list, engine::Image& out) {
    using engine::Color;
    using engine::Vector2;
    const int w = out.width(), h = out.height();
    for (const auto& cmd : list.commands) {
        int cx0 = 0, cy0 = 0, cx1 = w, cy1 = h;
        if (cmd.clipped) {
            // First column whose centre is at or past the clip's left edge. The right edge uses
            // the same formula as an exclusive bound, so a clip from 10.5 to 12.5 keeps columns 10
            // and 11.
            cx0 = std::max(0, int(std::ceil(cmd.clip.position.x - 0.5f)));
            cy0 = std::max(0, int(std::ceil(cmd.clip.position.y - 0.5f)));
            cx1 = std::min(w, int(std::ceil(cmd.clip.end().x - 0.5f)));
            cy1 = std::min(h, int(std::ceil(cmd.clip.end().y - 0.5f)));
        }
        for (std::uint32_t t = cmd.first_index; t + 2 < cmd.first_index + cmd.index_count; t += 3) {
            const auto& a = list.vertices[list.indices[t]];
            const auto& b = list.vertices[list.indices[t + 1]];
            const auto& c = list.vertices[list.indices[t + 2]];
            // Twice the signed area; its sign depends on the winding.
            const float area = (b.position.x - a.position.x) * (c.position.y - a.position.y) -
                               (c.position.x - a.position.x) * (b.position.y - a.position.y);
            // A triangle with no area covers nothing, and dividing by it below would give
            // meaningless weights.
            if (std::abs(area) < 1e-9f) {
                continue;
            }
            const Vector2 lo = glm::min(a.position, glm::min(b.position, c.position));
            const Vector2 hi = glm::max(a.position, glm::max(b.position, c.position));
            for (int y = std::max(cy0, int(std::floor(lo.y))); y < std::min(cy1, int(std::ceil(hi.y)) + 1); ++y) {
                for (int x = std::max(cx0, int(std::floor(lo.x))); x < std::min(cx1, int(std::ceil(hi.x)) + 1); ++x) {
                    const Vector2 p(float(x) + 0.5f, float(y) + 0.5f);
                    auto edge = [](Vector2 u, Vector2 v, Vector2 q) {
                        return (v.x - u.x) * (q.y - u.y) - (q.x - u.x) * (v.y - u.y);
                    };
                    // Each edge value over the area is the weight of the opposite corner, and the
                    // three add up to 1. Dividing by the signed area cancels the winding, so
                    // triangles of either orientation are filled.
                    const float w0 = edge(b.position, c.position, p) / area;
                    const float w1 = edge(c.position, a.position, p) / area;
                    const float w2 = edge(a.position, b.position, p) / area;
                    if (w0 < 0 || w1 < 0 || w2 < 0) {
                        continue;
                    }
                    Color col(a.color.r * w0 + b.color.r * w1 + c.color.r * w2,
                              a.color.g * w0 + b.color.g * w1 + c.color.g * w2,
                              a.color.b * w0 + b.color.b * w1 + c.color.b * w2,
                              a.color.a * w0 + b.color.a * w1 + c.color.a * w2);
                    if (cmd.texture.image) {
                        const Vector2 uv = a.uv * w0 + b.uv * w1 + c.uv * w2;
                        const Color tx = sample(*cmd.texture.image, uv);
                        col = Color(col.r * tx.r, col.g * tx.g, col.b * tx.b, col.a * tx.a);
                    }
                    const Color dst = out.get_pixel(x, y);
                    // Only the blend factor is clamped. Red at alpha 0.25 over white gives (1,
                    // 0.75, 0.75), and the result is stored opaque.
                    const float k = std::clamp(col.a, 0.0f, 1.0f);
                    out.set_pixel(x, y, Color(col.r * k + dst.r * (1 - k), col.g * k + dst.g * (1 - k),
                                              col.b * k + dst.b * (1 - k), 1.0f));
                }
            }
        }
    }
}

// Alpha is not compared. The default tolerance is about 15 steps of an 8-bit channel.
inline bool near(engine::Color a, engine::Color b, float tol = 0.06f) {
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

}  // namespace uitest
