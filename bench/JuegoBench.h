// The whole-game areas of zrv_bench, run by hand rather than through Google Benchmark: each
// plays the shipped game in an offscreen window and prints its own table.
#pragma once

namespace bench {

// `zrv_bench game [--frames N] [--only v1,v2] [--strict 1]`
int juego_por_vistas(int argc, char** argv);
int soak(int argc, char** argv);              // `zrv_bench soak [--races N] [--margin-mb M]`

}  // namespace bench
