#pragma once

namespace zrv {

// Registers the menu classes by name for scene files.
void register_menus_classes();

}  // namespace zrv
