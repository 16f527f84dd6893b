// Lays out the text of a Label3D for the renderer, which knows no fonts: the UI side
// registers one as a tree service (tree.set_service<TextMeshProvider>(...)). The list is in
// pixels of the label's font size, y down, centred on the label's origin; the renderer scales
// it by the label's pixel_size, turns it into the label's plane and draws it unlit and
// alpha-blended, each command's picture as its texture. Without a provider labels are not drawn.
#pragma once

#include "engine/ui/CanvasDrawList.h"

namespace engine {

class Label3D;

class TextMeshProvider {
public:
    virtual ~TextMeshProvider() = default;
    virtual void build_text(const Label3D& label, ui::CanvasDrawList& out) = 0;
};

}  // namespace engine
