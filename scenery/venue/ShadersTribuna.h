// The grandstands' shader sources: the crowd cards, which place their own vertices, and the
// waving flags.
#pragma once

namespace zrv {

extern const char* const SHADER_PUBLICO;
extern const char* const SHADER_BANDERAS;

}  // namespace zrv
