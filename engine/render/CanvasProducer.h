// What draws 2D over the main view (the UI). Registered as a tree service
// (tree.set_service<CanvasProducer>(...)); the renderer calls it once a frame, after every
// update, and draws the list over the 3D picture in order (scissored where a command clips).
// Colours are sRGB with straight alpha and are blended as they are, over the encoded picture.
#pragma once

#include "engine/math/Math.h"
#include "engine/ui/CanvasDrawList.h"

#include <cstdint>
#include <memory>

namespace engine {

class Image;

class CanvasProducer {
public:
    virtual ~CanvasProducer() = default;
    // `size` is the canvas size in UI units; the renderer maps it onto the view's pixels.
    virtual void build_canvas(Vector2 size, ui::CanvasDrawList& out) = 0;
};

}  // namespace engine
