// zrv_assetgen OUTPUT_DIR [--threads N]: writes the game's generated assets.
#include "tools/assetgen/Generator.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

// Passes the output directory and a thread count to generate_all, then exits 0 or 1 by its result,
// or 2 without arguments.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR [--threads N]\n", argv[0]);
        return 2;
    }
    // hardware_concurrency() may return 0, hence the floor of two.
    int threads = int(std::max(2u, std::thread::hardware_concurrency()));
    for (int i = 2; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--threads") == 0) threads = std::atoi(argv[i + 1]);
    }
    return assetgen::generate_all(argv[1], threads) ? 0 : 1;
}
