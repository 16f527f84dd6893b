/*
 * Lists the model jobs, each pairing a label with a function that returns success; building the
 * list writes nothing itself.
 */
#include "tools/assetgen/Generator.h"

#include "tools/assetgen/Horses.h"
#include "tools/assetgen/Props.h"
#include "tools/assetgen/Rider.h"

namespace assetgen {

std::vector<Job> model_jobs() {
    std::vector<Job> jobs;
    // Capturing i by value keeps each job's own index once the loop has ended.
    for (int i = 0; i < 4; ++i) jobs.push_back({"breed " + std::to_string(i), [i] { return write_breed(i); }});
    jobs.push_back({"Silla_Americano_Cuero.material", write_saddle_material});
    jobs.push_back({"Jinete.glb", write_rider});
    jobs.push_back({"Latigo.glb", write_whip});
    jobs.push_back({"Estribo.glb", write_stirrup});
    jobs.push_back({"Juez.glb", write_judge});
    jobs.push_back({"Pista_Arena.glb", write_sand_track});
    jobs.push_back({"Suelo.glb", write_ground});
    return jobs;
}

}  // namespace assetgen
