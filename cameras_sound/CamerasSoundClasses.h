#pragma once

namespace zrv {

// Registers the cameras and sound classes by name for scene files.
void register_cameras_sound_classes();

}  // namespace zrv
