/*
 * Turns a 3D label's text into string draws, stepping down line by line through a block centred on
 * the origin.
 */
#include "engine/ui/UiTextMeshProvider.h"

#include "engine/scene3d/Label3D.h"
#include "engine/ui/Font.h"
#include "engine/ui/Label.h"

#include <cmath>

namespace engine::ui {

void UiTextMeshProvider::build_text(const Label3D& label, CanvasDrawList& out) {
    out.reset_state();
    const std::shared_ptr<Font> font = Font::load(loader_, label.font);
    const int size = label.font_size > 0 ? label.font_size : 32;
    const std::vector<std::string> lines = wrap_text(*font, size, label.text, 0.0f);
    const float lh = font->height(size);
    // Starts half the block's height above the origin: three lines of height 40 begin at y = -60,
    // their tops at -60, -20 and 20.
    float y = -0.5f * lh * float(lines.size());
    for (const std::string& line : lines) {
        const float w = font->string_width(line, size);
        out.add_string(*font, {-0.5f * w, y + font->ascent(size)}, line, size, label.modulate, label.outline_size,
                       label.outline_modulate);
        y += lh;
    }
}

}  // namespace engine::ui
