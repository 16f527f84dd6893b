// Registers the track-side scenery builders by name, for scene files and the tuning panels.
#pragma once

namespace zrv {

void register_trackside_classes();  // safe to call more than once

}  // namespace zrv
