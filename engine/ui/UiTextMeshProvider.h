// Lays out Label3D texts for the renderer: the label's lines centred on its origin, in pixels
// of its font size (y down), outline first. The font comes from the label's path through the
// tree's resource loader, the default font when that fails. UiSystem::install registers one as
// the tree's TextMeshProvider.
#pragma once

#include "engine/render/TextMeshProvider.h"

namespace engine {
class ResourceLoader;
}

namespace engine::ui {

class UiTextMeshProvider final : public TextMeshProvider {
public:
    explicit UiTextMeshProvider(ResourceLoader* loader) : loader_(loader) {}
    void build_text(const Label3D& label, CanvasDrawList& out) override;

private:
    ResourceLoader* loader_;
};

}  // namespace engine::ui
