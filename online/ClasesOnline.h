#pragma once

namespace zrv {

// Registers the accounts and multiplayer classes by name.
void register_online_classes();

}  // namespace zrv
