// Registers the start-and-finish classes under their script names so scene files can name
// them: the two gate scripts, the starter's podium and judge-model scripts, the photo finish
// and the finish post.
#pragma once

namespace zrv {

void register_start_finish_classes();  // safe to call more than once

}  // namespace zrv
