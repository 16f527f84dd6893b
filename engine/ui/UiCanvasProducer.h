// The renderer's hook into the UI: each frame it asks for the canvas at the view's size in UI
// units, which becomes the UI's visible size, and gets every visible layer's drawing in order.
// UiSystem::install registers one as the tree's CanvasProducer.
#pragma once

#include "engine/render/CanvasProducer.h"

namespace engine::ui {

class UiSystem;

class UiCanvasProducer final : public CanvasProducer {
public:
    explicit UiCanvasProducer(UiSystem& ui) : ui_(ui) {}
    void build_canvas(Vector2 size, CanvasDrawList& out) override;

private:
    UiSystem& ui_;
};

}  // namespace engine::ui
