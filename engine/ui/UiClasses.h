// Registers every 2D and user-interface node class by name, with its main properties as
// tunables, so scene files can name them. Registers the core classes first. Safe to call more
// than once.
#pragma once

namespace engine {

void register_ui_classes();

}  // namespace engine
