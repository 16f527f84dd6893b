// GLSL sources of the GL renderer: the standard surface shader (with the hook points of shader
// materials), the shadow pass, the tone-mapping resolve and the canvas.
#pragma once

namespace engine::gl {

extern const char* const SURFACE_COMMON;
extern const char* const SURFACE_VERTEX;
extern const char* const SURFACE_FRAGMENT;
extern const char* const RESOLVE_VERTEX;
extern const char* const RESOLVE_FRAGMENT;
extern const char* const CANVAS_VERTEX;
extern const char* const CANVAS_FRAGMENT;
extern const char* const CANVAS_HOOK_BEGIN;
extern const char* const CANVAS_HOOK_END;

}  // namespace engine::gl
