#pragma once

namespace engine {

// Registers the engine's node classes that need no window (Node, Node3D, paths) by name, so
// scene files can name them. Safe to call more than once.
void register_core_classes();

}  // namespace engine
