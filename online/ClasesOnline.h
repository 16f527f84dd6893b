// Registers the online area's classes by their script names.
#pragma once

namespace zrv {

void register_online_classes();

}  // namespace zrv
