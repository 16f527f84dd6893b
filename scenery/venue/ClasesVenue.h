// Registers the venue scenery builders by name, for scene files and the tuning panels.
#pragma once

namespace zrv {

void register_venue_classes();  // safe to call more than once

}  // namespace zrv
