/*
 * Fills a stand with spectators and prepares inputs for the crowd shader. llenar_publico walks the
 * terrace rows with a seeded random sequence and has agregar_persona append one card per taken
 * seat. A card's four corners coincide until the vertex stage of SHADER_PUBLICO spreads them, so
 * the vertex layout here and the shader must change together. The palette, card width and fever
 * helpers supply values for that same shader.
 */
#include "scenery/venue/PublicoTribuna.h"

#include "engine/core/Random.h"

#include <algorithm>
#include <cmath>

namespace zrv {

std::uint64_t hash_nombre(const std::string& texto) {
    std::uint64_t h = 1469598103934665603ULL;  // FNV-1a
    for (unsigned char c : texto) {
        h = (h ^ c) * 1099511628211ULL;
    }
    return h;
}

void agregar_persona(engine::SurfaceArrays& s, const engine::Vector3& ancla, float sombra, float fase,
                     float variante) {
    // Corners run round the card, so triangles 0-1-2 and 0-2-3 cover it; v is 0 at the feet.
    static const engine::Vector2 esquinas[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const auto b = static_cast<std::uint32_t>(s.positions.size());
    for (const engine::Vector2& e : esquinas) {
        s.positions.push_back(ancla);
        s.uvs.push_back(e);
        s.uv2s.emplace_back(fase, variante);
        s.colors.emplace_back(sombra, 0.0f, 0.0f, 1.0f);
        s.normals.emplace_back(0.0f, 0.0f, -1.0f);
    }
    for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) {
        s.indices.push_back(b + i);
    }
}

bool llenar_publico(const FilasPublico& f, engine::SurfaceArrays& salida) {
    engine::Random azar(f.semilla);
    const double sep = std::max(0.5, f.separacion);
    engine::SurfaceArrays s;
    for (int i = 0; i + 1 < f.escalones; ++i) {
        const float zi = f.z0 + float(i) * f.huella;
        const float ytop = f.alto_podio + float(i + 1) * f.alto_grada;
        // Middle of the seat block that Tribunas::_construir builds on this step; change both
        // together.
        const float zs = zi + 0.3f * f.huella + 0.5f * f.fondo_asiento;
        const float sombra = zs > f.zf ? float(f.sombra_bajo_techo) : 1.0f;
        for (int k = 0; k < f.secciones; ++k) {
            // With sections 20 wide, aisles of 3 and sep 3.4, slots lie 3.2, 6.6, 10, 13.4 and
            // 16.8 from the section's left edge, the limit being 17.48.
            const double xa = -f.mx + k * f.ancho_seccion + f.ancho_pasillo / 2.0 + sep / 2.0;
            const double xb = -f.mx + (k + 1) * f.ancho_seccion - f.ancho_pasillo / 2.0 - 0.3 * sep;
            for (double x = xa; x <= xb; x += sep) {
                // An empty seat draws one random number and a taken one four, so changing the
                // order or number of draws reshuffles the crowd behind it.
                if (azar.randf() >= f.ocupacion) {
                    continue;
                }
                const double jitter = azar.randf_range(-0.12, 0.12);
                const float fase = float(azar.randf());
                const float variante = float(azar.randf());
                agregar_persona(s, engine::Vector3(float(x + jitter * sep), ytop, zs), sombra, fase, variante);
            }
        }
    }
    if (s.positions.empty()) {
        return false;
    }
    salida = std::move(s);
    return true;
}

std::vector<std::string> items_lista(const std::string& texto) {
    std::vector<std::string> r;
    size_t inicio = 0;
    // The <= lets a text ending in a comma finish with one empty item, which is dropped.
    while (inicio <= texto.size()) {
        size_t fin = texto.find(',', inicio);
        if (fin == std::string::npos) {
            fin = texto.size();
        }
        std::string item = texto.substr(inicio, fin - inicio);
        item.erase(std::remove_if(item.begin(), item.end(), [](unsigned char c) { return std::isspace(c); }),
                   item.end());
        if (!item.empty()) {
            r.push_back(item);
        }
        inicio = fin + 1;
    }
    return r;
}

std::shared_ptr<engine::Image> imagen_paleta(const std::string& camisas, const std::string& pantalones,
                                             const std::string& llamativos) {
    auto img = engine::Image::create(16, 3, engine::ImageFormat::RGB8);
    const std::string listas[3] = {camisas, pantalones, llamativos};
    const char* respaldo[3] = {"f2f2f2", "1c1c1c", "f2f2f2"};
    for (int fila = 0; fila < 3; ++fila) {
        std::vector<std::string> items = items_lista(listas[fila]);
        if (items.empty()) {
            items.emplace_back(respaldo[fila]);
        }
        for (int i = 0; i < 16; ++i) {
            // Five colours fill pixels 0 to 4 and start again at 5; colours past the sixteenth are
            // not used.
            img->set_pixel(i, fila, engine::Color::hex(items[size_t(i) % items.size()]));
        }
    }
    return img;
}

double ancho_carta(int ancho_px, int alto_px, int columnas, int filas) {
    columnas = std::max(1, columnas);
    filas = std::max(1, filas);
    // A 1024 x 1024 sheet of 8 columns and 4 rows has cells of 128 x 256, giving 1.35.
    const double celda_alto = std::max(1.0, double(alto_px) / filas);
    return 2.7 * (double(ancho_px) / columnas) / celda_alto;
}

double fiebre_objetivo(double distancia_lider, double metros_fiebre) {
    if (!std::isfinite(distancia_lider) || distancia_lider < 0.0) {
        return 0.0;
    }
    return 1.0 - std::clamp(distancia_lider / std::max(1.0, metros_fiebre), 0.0, 1.0);
}

double suavizar_fiebre(double actual, double objetivo, double delta) {
    // The clamp stops overshoot: from half a second upward the step lands on the target.
    return actual + (objetivo - actual) * std::clamp(2.0 * delta, 0.0, 1.0);
}

}  // namespace zrv
