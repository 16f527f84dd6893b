// The texture assignment tool on a fixture folder of material and texture files.
#include "Caballos/AsignarTexturas.h"

#include "engine/app/GfxClasses.h"
#include "engine/core/Log.h"
#include "engine/resources/Image.h"
#include "engine/resources/ResourceLoader.h"
#include "engine/storage/Files.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <set>

namespace zrv {
namespace {

namespace fs = std::filesystem;

// Builds a throwaway resource folder from the FILAS_TEXTURAS table, runs asignar_texturas on it
// and compares the returned counts, the logged lines and the material files on disk. Carpeta
// writes a small image for every row and one JSON file per distinct material name, then hands the
// folder to its loader, so it is ready once constructed. The tests read a material back with
// material(), which parses the file again and so sees what was really saved.
struct Carpeta {
    fs::path raiz;
    engine::ResourceLoader recursos;
    explicit Carpeta(const std::string& nombre, bool sin_cara = false) {
        raiz = fs::temp_directory_path() / ("zrv_texturas_" + nombre);
        // Clears what an earlier run left behind, since those materials would already hold texture
        // entries.
        fs::remove_all(raiz);
        fs::create_directories(raiz / "Caballos/Texturas");
        // Several rows can name the same material; the set reduces them to one file.
        std::set<std::string> materiales;
        for (const FilaTextura& f : FILAS_TEXTURAS) {
            materiales.insert(f.material);
            auto imagen = engine::Image::create(2, 2, engine::ImageFormat::RGB8);
            imagen->fill(engine::Color(0.5f, 0.4f, 0.3f));
            imagen->save_png((raiz / "Caballos/Texturas" / f.textura).string());
        }
        for (const std::string& m : materiales) {
            // Leaves out the file but not its table rows, so the tool meets rows whose material
            // cannot be loaded.
            if (sin_cara && m == "Caballos/Cara") {
                continue;
            }
            engine::write_file_atomic((raiz / (m + ".material")).string(), R"({"albedo_color": "ffffff"})");
        }
        recursos.add_root(raiz.string());
        engine::register_gfx_resources(recursos);
    }
    nlohmann::json material(const std::string& m) {
        return nlohmann::json::parse(*engine::read_file((raiz / (m + ".material")).string()));
    }
};

TEST(AsignarTexturas, EveryRowAppliedAndElevenMaterialsSaved) {
    Carpeta c("todo");
    std::vector<std::string> lineas;
    // The sink holds lineas by reference, so it is replaced before lineas goes out of scope.
    engine::set_log_sink([&](engine::LogLevel, std::string_view l) { lineas.emplace_back(l); });
    const ResultadoTexturas r = asignar_texturas(c.recursos);
    engine::set_log_sink({});
    EXPECT_EQ(r.aplicadas, 14);
    EXPECT_EQ(r.guardados, 11);
    EXPECT_EQ(lineas.back(), "[Texturas] Listo: 14 de 14 texturas cambiadas.");
    EXPECT_NE(std::find(lineas.begin(), lineas.end(), "[Texturas] Guardado: Cara.material"), lineas.end());
    // Both rows of one material land on it.
    const auto cara = c.material("Caballos/Cara");
    EXPECT_EQ(cara["albedo_texture"], "Caballos/Texturas/Jinete_color.jpg");
    EXPECT_EQ(cara["emission_texture"], "Caballos/Texturas/Jinete_color.jpg");
    EXPECT_EQ(cara["albedo_color"], "ffffff");  // the rest of the file is kept
    const auto cm = c.material("Caballos/tripo_node_c4303750-eb8e-459f-a3a5-7d295333db8d_material_001");
    EXPECT_EQ(cm["normal_texture"], "Caballos/Texturas/CuartoMilla_normal.png");
}

TEST(AsignarTexturas, AMissingMaterialSkipsItsRowsOnly) {
    Carpeta c("sin_cara", true);
    std::vector<std::string> lineas;
    engine::set_log_sink([&](engine::LogLevel, std::string_view l) { lineas.emplace_back(l); });
    const ResultadoTexturas r = asignar_texturas(c.recursos);
    engine::set_log_sink({});
    // Cara has two rows and one file: 14 - 2 = 12 applied and 11 - 1 = 10 saved.
    EXPECT_EQ(r.aplicadas, 12);
    EXPECT_EQ(r.guardados, 10);
    EXPECT_EQ(std::count(lineas.begin(), lineas.end(), "[Texturas] No encontre el material: Caballos/Cara"), 2);
    EXPECT_EQ(lineas.back(), "[Texturas] Listo: 12 de 14 texturas cambiadas.");
}

}  // namespace
}  // namespace zrv
