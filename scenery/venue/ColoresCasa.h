// The house palette every venue builder's colour defaults come from.
#pragma once

namespace zrv::casa {

inline constexpr const char* marfil = "fbf8f0";
inline constexpr const char* vino = "7b1e2b";
inline constexpr const char* vino_oscuro = "5a0f1e";
inline constexpr const char* oro = "d4af37";
inline constexpr const char* azul_real = "222988";
inline constexpr const char* azul_violeta = "5b4bc4";

}  // namespace zrv::casa
