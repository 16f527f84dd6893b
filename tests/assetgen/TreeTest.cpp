// The generated tree as a whole: every path the game loads exists (fonts through the alias
// table), the breed scenes name what they instance, and two runs give the same bytes.
#include "tests/assetgen/AssetFiles.h"

#include "tools/assetgen/Generator.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include <unistd.h>

using namespace assetgen_test;
namespace fs = std::filesystem;

TEST(Tree, EveryPathTheGameLoadsExists) {
    const char* paths[] = {
        "Aparato_Numeros.png", "Aparato_Cartel_Forma.png", "Aparato_Cartel_Texto.png", "Aparato_Puerta.png",
        "Publico_Tribunas.png", "Caballos/Juez_Traje_Arena.png", "Caballos/Texturas/Juez_color.jpg",
        "Caballos/Logo_Moneda_ZRV_transparente.png", "Caballos/Logo_Moneda_Morvanel.png", "Caballos/Logo_ZRV.png",
        "Caballos/Texturas/Americano_color.jpg", "Caballos/Texturas/Arabe_color.jpg",
        "Caballos/Texturas/CuartoMilla_color.jpg", "Caballos/Texturas/Ingles_color.jpg",
        "Caballos/Texturas/CuartoMilla_normal.png", "Caballos/Texturas/Ingles_normal.png",
        "Caballos/Texturas/Jinete_color.jpg", "Caballos/Pelaje/fabrics_0037_ao_1k.jpg",
        "Caballos/Pelaje/fabrics_0037_normal_opengl_1k.png", "Caballos/Materiales/Silla_Americano_Cuero.material",
        "Caballos/Caballo_Americano_Completo.json", "Caballo_Arabe_Completo.json", "Caballos/Caballo_CuartoMilla.json",
        "Caballos/Caballo_Ingles.json", "Caballos/Modelos/Jinete.glb", "Caballos/Modelos/Latigo.glb",
        "Caballos/Modelos/Estribo.glb", "Caballos/Modelos/Juez_Largada.glb", "Pista/Pista_Arena.glb",
        "Pista/Cesped.png", "Pista/Franjas.png",
        "Sonidos/campanada.ogg", "Sonidos/Campanada_Grave.ogg", "Sonidos/Timbre_Hipodromo.ogg",
        "Sonidos/Timbre_Clasico.ogg", "Sonidos/gatera.ogg", "Sonidos/publico_murmullo.ogg",
        "Sonidos/publico_llegada.ogg", "Sonidos/cascos.ogg", "Sonidos/foto_flash.ogg", "Sonidos/Beneath_the_Bit.ogg",
        "Sonidos/Recta_Final.ogg", "Sonidos/clic.ogg", "Sonidos/Clic_Moneda.ogg", "Sonidos/Musica_Carrera.ogg",
        "Sonidos/Tropezon.ogg",
    };
    // EXPECT rather than ASSERT, so one run lists every missing file. A directory of the same name
    // does not count.
    for (const char* p : paths) EXPECT_TRUE(fs::is_regular_file(asset(p))) << p;
    for (int i = 1; i <= 9; ++i) EXPECT_TRUE(fs::is_regular_file(asset("Vallas/Valla_0" + std::to_string(i) + ".png")));
    // Font names resolve through the source alias table to the shipped font.
    auto aliases = nlohmann::json::parse(read_bytes(std::string(ZRV_SOURCE_DIR) + "/assets/aliases.json"), nullptr, false);
    ASSERT_TRUE(aliases.is_object());
    // The second name is a single key, slashes included, and not a path to walk.
    for (const char* name : {"Oswald.ttf", "Oswald.ttf/static/Oswald-Bold.ttf", "FuenteZRV"}) {
        // Must come before the lookup: operator[] on a missing key would insert a null, and
        // reading that as a string throws.
        ASSERT_TRUE(aliases.contains(name)) << name;
        auto font = read_bytes(asset(aliases[name].get<std::string>()));
        // Guards the byte reads below, which would run past the end of an empty file.
        ASSERT_GT(font.size(), 4u) << name;
        EXPECT_EQ(font[0], 0);  // TrueType: 0x00010000
        EXPECT_EQ(font[1], 1);
    }
}

// Checks each scene's root fields, then looks among its direct children for the rider and for the
// head attachment that carries the bridle. Both must turn up, in any order, and deeper nodes are
// not searched for them.
TEST(Tree, BreedScenesInstanceTheirModelsAndPlaceTheRiderOnABone) {
    struct Case {
        const char* scene;
        const char* root;
        // Compared with the scene's "type" field, as root is with "name".
        const char* gait;
    } cases[] = {
        {"Caballos/Caballo_Americano_Completo.json", "Caballo_Americano_Completo", "Caballos/Caballo_Americano_01_Rigueado"},
        {"Caballo_Arabe_Completo.json", "Caballo_Arabe_Completo", "Caballos/Caballo_Arabe_01"},
        {"Caballos/Caballo_CuartoMilla.json", "Caballo_CuartoMilla", "Caballos/Caballo_CuartoMilla_01"},
        {"Caballos/Caballo_Ingles.json", "Caballo_Ingles", "Caballos/Caballo_Ingles_01"},
    };
    for (const auto& c : cases) {
        auto doc = nlohmann::json::parse(read_bytes(asset(c.scene)), nullptr, false);
        ASSERT_TRUE(doc.is_object()) << c.scene;
        EXPECT_EQ(doc["name"], c.root);
        EXPECT_EQ(doc["type"], c.gait);
        // The instance value is a path of the same kind as the scene's own, so it resolves through
        // asset() too.
        EXPECT_TRUE(fs::is_regular_file(asset(doc["instance"].get<std::string>())));
        bool rider = false, bridle = false;
        for (const auto& child : doc["children"]) {
            if (child["name"] == "Jinete") {
                rider = true;
                EXPECT_EQ(child["type"], "Caballos/Jockey_Tripo_250926");
                // rfind with position 0 can match only at the start, so this is a prefix test: a
                // parent with the text further along gives npos and fails.
                EXPECT_EQ(child["parent"].get<std::string>().rfind("Skeleton3D/BoneAttachment_", 0), 0u);
                std::set<std::string> kids;
                // Collecting the names in a set leaves the children free to come in any order,
                // with others beside the two required.
                for (const auto& k : child["children"]) kids.insert(k["name"].get<std::string>());
                EXPECT_TRUE(kids.count("Riendas") && kids.count("Estribos"));
                EXPECT_TRUE(fs::is_regular_file(asset(child["instance"].get<std::string>())));
            }
            if (child["name"] == "BoneAttachment_Cabeza") {
                bridle = true;
                for (const auto& k : child["children"]) {
                    // Every node under the head attachment must have a name starting with "Brida"
                    // and point to an existing file, so adding anything else there fails this
                    // test.
                    EXPECT_EQ(k["name"].get<std::string>().rfind("Brida", 0), 0u);
                    EXPECT_TRUE(fs::is_regular_file(asset(k["instance"].get<std::string>())));
                }
            }
        }
        // The flags catch a scene without these nodes, for which the checks inside the loop would
        // never run.
        EXPECT_TRUE(rider && bridle) << c.scene;
    }
}

TEST(Tree, TwoRunsWriteTheSameBytes) {
    // The process id keeps test runs going on at the same time out of each other's directories.
    fs::path base = fs::temp_directory_path() / ("zrv_assetgen_test_" + std::to_string(::getpid()));
    // Process ids are reused, so files left by an earlier run could otherwise mix with the new
    // ones.
    fs::remove_all(base);
    // The second argument differs between the runs, 3 here and 8 below, so the output must not
    // depend on it either.
    ASSERT_TRUE(assetgen::generate_all((base / "a").string(), 3));
    ASSERT_TRUE(assetgen::generate_all((base / "b").string(), 8));
    auto manifest = read_bytes((base / "a" / "manifest.txt").string());
    // The manifests have to match first, because the list from "a" is then used to read both
    // trees.
    ASSERT_EQ(manifest, read_bytes((base / "b" / "manifest.txt").string()));
    std::istringstream lines(std::string(manifest.begin(), manifest.end()));
    int files = 0;
    // Each manifest line is a path relative to the output directory. Files that the manifest does
    // not list are not compared.
    for (std::string line; std::getline(lines, line);) {
        // EXPECT lets the loop go on, so one run names every file that differs.
        EXPECT_EQ(read_bytes((base / "a" / line).string()), read_bytes((base / "b" / line).string())) << line;
        ++files;
    }
    // Without this an empty manifest would pass, since the loop would compare nothing.
    EXPECT_GT(files, 60);
    fs::remove_all(base);
}
