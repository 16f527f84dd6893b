/*
 * Puts pictures into material files from a fixed table, editing each material's JSON in memory and
 * writing it back once. The first pass opens a material when a row first needs it and keeps it in
 * a map, so later rows for that material add to the same document. The second pass saves the
 * documents, and the loader's cache is cleared after that. A row that fails is logged and skipped
 * without stopping the others.
 */
#include "Caballos/AsignarTexturas.h"

#include "engine/core/Log.h"
#include "engine/core/SceneTree.h"
#include "engine/resources/ResourceLoader.h"
#include "engine/resources/Texture.h"
#include "engine/storage/Files.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <map>
#include <vector>

namespace zrv {

// The size 14 also stands in the header's declaration and in the closing log text, so adding or
// removing a row means changing all three. A size larger than the list would leave null names,
// which the loop turns into strings.
const FilaTextura FILAS_TEXTURAS[14] = {
    {"Caballos/ab73fc39_325f_4f7f_93af_d11076175a67", "albedo", "Americano_color.jpg"},
    {"Caballos/tripo_1a7c3b4e_7c32_4d49_833c_d07e4bab6614", "albedo", "Arabe_color.jpg"},
    {"Caballos/tripo_86a61581_cf2c_408b_a89a_6ca6651d7480", "albedo", "Silla_Arabe_color.jpg"},
    {"Caballos/tripo_node_c4303750-eb8e-459f-a3a5-7d295333db8d_material_001", "albedo", "CuartoMilla_color.jpg"},
    {"Caballos/tripo_node_c4303750-eb8e-459f-a3a5-7d295333db8d_material_001", "normal", "CuartoMilla_normal.png"},
    {"Caballos/tripo_node_40740f63-094e-4e2b-8b6c-e18ec21e795b_material_001", "albedo", "Ingles_color.jpg"},
    {"Caballos/tripo_node_40740f63-094e-4e2b-8b6c-e18ec21e795b_material_001", "normal", "Ingles_normal.png"},
    {"Caballos/tripo_mat_5ed2ce11-b23d-4a7d-a743-6f536ea58903", "albedo", "Jinete_color.jpg"},
    {"Caballos/Cara", "albedo", "Jinete_color.jpg"},
    {"Caballos/Cara", "emision", "Jinete_color.jpg"},
    {"Caballos/tripo_mat_24d7b5ee-686d-49f8-970c-480cbf98637e", "albedo", "Modelos_viejos_color.jpg"},
    {"Caballos/tripo_mat_24d7b5ee-686d-49f8-970c-480cbf98637e_001", "albedo", "Modelos_viejos_color.jpg"},
    {"Caballos/tripo_mat_32674431-df6d-4d95-999e-3dad4a45b903", "albedo", "Modelos_viejos_color.jpg"},
    {"tripo_mat_24d7b5ee-686d-49f8-970c-480cbf98637e", "albedo", "Modelos_viejos_color.jpg"},
};

namespace {

const char* const CARPETA = "Caballos/Texturas/";

std::string nombre_de_archivo(const std::string& ruta) {
    const size_t barra = ruta.find_last_of('/');
    return barra == std::string::npos ? ruta : ruta.substr(barra + 1);
}

}  // namespace

ResultadoTexturas asignar_texturas(engine::ResourceLoader& recursos) {
    struct Abierto {
        std::string archivo;
        nlohmann::json doc;
    };
    std::map<std::string, Abierto> abiertos;
    std::vector<std::string> orden;
    ResultadoTexturas r;
    for (const FilaTextura& fila : FILAS_TEXTURAS) {
        const std::string material = fila.material;
        // The name with its `.material` ending is tried first, then the bare name; an empty path
        // means neither was found.
        std::string archivo = recursos.resolve(material + ".material");
        if (archivo.empty()) {
            archivo = recursos.resolve(material);
        }
        if (archivo.empty()) {
            engine::log_line("[Texturas] No encontre el material: " + material);
            continue;
        }
        const std::string textura = std::string(CARPETA) + fila.textura;
        auto it = abiertos.find(material);
        if (it == abiertos.end()) {
            const auto texto = engine::read_file(archivo);
            // Exceptions are off: malformed text gives a discarded value and an unreadable file a
            // null one. Neither is an object, so both end in the skip below.
            nlohmann::json doc = texto ? nlohmann::json::parse(*texto, nullptr, false) : nlohmann::json();
            // The texture is loaded only to see that it opens; the document stores its path.
            // Nothing enters the map until both checks pass, so a material whose first row fails
            // is tried again by its next row, and a file with no applied row is not rewritten.
            if (!doc.is_object() || !recursos.load_as<engine::Texture>(textura)) {
                engine::log_line("[Texturas] No pude abrir: " + material + " o " + fila.textura);
                continue;
            }
            it = abiertos.emplace(material, Abierto{archivo, std::move(doc)}).first;
            orden.push_back(material);
        } else if (!recursos.load_as<engine::Texture>(textura)) {
            engine::log_line("[Texturas] No pude abrir: " + material + " o " + fila.textura);
            continue;
        }
        nlohmann::json& doc = it->second.doc;
        const std::string ranura = fila.ranura;
        if (ranura == "albedo") {
            doc["albedo_texture"] = textura;
        } else if (ranura == "normal") {
            doc["normal_texture"] = textura;
            doc["normal_enabled"] = true;
        } else {
            // Every slot word other than the two above is written as emission.
            doc["emission_texture"] = textura;
            doc["emission_enabled"] = true;
        }
        ++r.aplicadas;
    }
    // `orden` keeps the order of opening, where the map would go by name. Three materials have two
    // rows each, so a full run applies 14 textures and saves 11 files.
    for (const std::string& material : orden) {
        const Abierto& a = abiertos.at(material);
        const std::string nombre = nombre_de_archivo(a.archivo);
        // Cleared so that the number logged on failure cannot be left over from an earlier call.
        errno = 0;
        if (engine::write_file_atomic(a.archivo, a.doc.dump(2) + "\n")) {
            engine::log_line("[Texturas] Guardado: " + nombre);
            ++r.guardados;
        } else {
            engine::log_line("[Texturas] ERROR al guardar " + nombre + " (" + std::to_string(errno) + ")");
        }
    }
    recursos.clear_cache();  // the next load sees the saved files
    engine::log_line("[Texturas] Listo: " + std::to_string(r.aplicadas) + " de 14 texturas cambiadas.");
    return r;
}

ResultadoTexturas AsignarTexturas::ejecutar() { return asignar_texturas(tree().resources()); }

void AsignarTexturas::_ready() {
    if (tree().is_editor()) {
        ejecutar();
    }
}

}  // namespace zrv
