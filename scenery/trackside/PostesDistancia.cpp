/*
 * Places numbered posts at fixed steps back from the finish along the race path. A rebuild drops
 * the earlier posts, finds the path and the finish, and then makes one node per distance, with
 * boxes for the body and a single mesh for the digits. Missing path or finish data ends the
 * rebuild with no posts standing. The numbers use the shared triangle kit, while the body uses
 * ready box meshes.
 */
#include "scenery/trackside/PostesDistancia.h"

#include "scenery/trackside/MetaCarrera.h"

#include "race/ConfiguracionCarrera.h"

#include "engine/core/Log.h"
#include "engine/core/SceneTree.h"
#include "engine/resources/PrimitiveMeshes.h"
#include "engine/resources/StandardMaterial3D.h"

#include <cmath>

namespace zrv {

using engine::Vector3;

const std::array<const char*, 5>* _mapa_numeros(char digito) {
    static const std::array<const char*, 5> tabla[10] = {
        {"111", "101", "101", "101", "111"}, {"010", "110", "010", "010", "111"},
        {"111", "001", "111", "100", "111"}, {"111", "001", "111", "001", "111"},
        {"101", "101", "111", "001", "001"}, {"111", "100", "111", "001", "111"},
        {"111", "100", "111", "101", "111"}, {"111", "001", "001", "001", "001"},
        {"111", "101", "111", "101", "111"}, {"111", "101", "111", "001", "111"},
    };
    // A character that is not a digit gives null, which _numero skips. The table is static, so the
    // pointer stays valid.
    return digito >= '0' && digito <= '9' ? &tabla[digito - '0'] : nullptr;
}

void PostesDistancia::bind_class(engine::ClassInfo<PostesDistancia>& clase) {
    auto r = &PostesDistancia::_pedir_reconstruccion;
    using P = PostesDistancia;
    clase.tunable("intervalo_metros", &P::intervalo_metros, r)
        .tunable("cantidad_maxima", &P::cantidad_maxima, r)
        .tunable("altura_poste", &P::altura_poste, r)
        .tunable("ancho_poste", &P::ancho_poste, r)
        .tunable("fondo_poste", &P::fondo_poste, r)
        .tunable("altura_base", &P::altura_base, r)
        .tunable("ancho_base", &P::ancho_base, r)
        .tunable("fondo_base", &P::fondo_base, r)
        .tunable("alto_ribete", &P::alto_ribete, r)
        .tunable("grosor_trazo", &P::grosor_trazo, r)
        .tunable("alto_numero", &P::alto_numero, r)
        .tunable("separacion_digitos", &P::separacion_digitos, r)
        .tunable("numeros_verticales", &P::numeros_verticales, r)
        .tunable("color_poste", &P::color_poste, r)
        .tunable("color_base", &P::color_base, r)
        .tunable("color_ribete", &P::color_ribete, r)
        .tunable("color_numero", &P::color_numero, r)
        .tunable("sin_sombreado", &P::sin_sombreado, r)
        .tunable("alejar_de_pista", &P::alejar_de_pista, r)
        .tunable("invertir_lado", &P::invertir_lado, r)
        .tunable("camino_pista_path", &P::camino_pista_path, r)
        .tunable("ocultar_si_la_carrera_es_mas_corta", &P::ocultar_si_la_carrera_es_mas_corta, r)
        .tunable("mostrar_diagnostico", &P::mostrar_diagnostico);
}

void PostesDistancia::_ready() {
    set_process(false);
    _pedir_reconstruccion();
}

void PostesDistancia::_log(const std::string& texto) const {
    if (mostrar_diagnostico) {
        engine::log_info("ZRV-Postes", texto);
    }
}

// A configured path that is missing or of another type falls through to the fixed scene path, then
// to a search of the current scene. The node must be inside the tree, because the last step uses
// it.
engine::Path3D* PostesDistancia::camino_carrera() const {
    if (!camino_pista_path.empty()) {
        if (auto* c = dynamic_cast<engine::Path3D*>(get_node_or_null(camino_pista_path))) {
            return c;
        }
    }
    if (auto* c = dynamic_cast<engine::Path3D*>(get_node_or_null("/root/PistaDeCarrera/TrackPath"))) {
        return c;
    }
    engine::Node* escena = tree().current_scene();
    return escena != nullptr ? dynamic_cast<engine::Path3D*>(escena->find_descendant("TrackPath"))
                             : nullptr;
}

void PostesDistancia::_reconstruir() {
    // Cleared ahead of the early returns, so a rebuild that gives up does not leave the request
    // marked as pending.
    _reconstruccion_pedida = false;
    if (!is_inside_tree()) {
        return;
    }
    // The prefix must match the names given in _poste, and the earlier posts go before the path is
    // looked up.
    liberar_generados({"Poste_"}, false);
    engine::Path3D* camino = camino_carrera();
    if (camino == nullptr || !camino->curve()) {
        _log("No encontre TrackPath o no tiene curva. No hago nada.");
        return;
    }
    const double L = camino->curve()->baked_length();
    // Written as a negation so that a NaN length is turned away along with zero.
    if (!(L > 0.0)) {
        return;
    }
    const double F = distancia_meta(*this, camino, true);
    if (F < 0.0) {
        _log("No pude calcular la meta. No hago nada.");
        return;
    }
    // The lower limit of 1 keeps the division below away from zero and stops a tiny step from
    // flooding the track with posts.
    const double paso = std::max(intervalo_metros, 1.0);
    // Zero or less means one full lap: a length of 2000 with a step of 200 gives 10 posts, the
    // tenth standing back at the finish itself.
    const int cantidad = cantidad_maxima > 0 ? cantidad_maxima : int(std::floor(L / paso));
    if (cantidad < 1) {
        return;
    }
    // A negative length means no limit, and it stays so when the option is off or the settings
    // node is not found.
    double largo_carrera = -1.0;
    if (ocultar_si_la_carrera_es_mas_corta) {
        if (const auto* conf = dynamic_cast<const ConfiguracionCarrera*>(
                get_node_or_null("/root/ConfiguracionCarrera"))) {
            largo_carrera = conf->distancia_metros;
        }
    }
    int hechos = 0;
    for (int i = 1; i <= cantidad; ++i) {
        const double d = i * paso;
        // A post exactly at the race length is kept: a race of 1200 with a step of 200 shows 200
        // to 1200, six posts.
        if (largo_carrera > 0.0 && d > largo_carrera) {
            continue;
        }
        // Going back past the start wraps to the end of the lap: a finish at 300 and a distance of
        // 400 on a lap of 2000 gives 1900.
        _poste(*camino, engine::fposmod(F - d, L), d);
        ++hechos;
    }
    _log(std::to_string(hechos) + " postes creados cada " + texto_cifra(paso) +
         "m | meta en offset=" + texto_cifra(F) + " | vuelta=" + texto_cifra(L) + "m");
}

// Here s is the place on the path and d the metres to go, which only name and label the post.
void PostesDistancia::_poste(const engine::Path3D& camino, double s, double d) {
    const PuntoCarrera punto = punto_de_carrera(camino, s);
    const Vector3 lateral = invertir_lado ? -punto.lateral : punto.lateral;
    // Subtracting the right-hand side puts the post on the left of the running direction, unless
    // invertir_lado flips it.
    const Vector3 lugar = punto.posicion - lateral * float(alejar_de_pista);
    auto& poste = add_child(std::make_unique<engine::Node3D>("Poste_" + texto_cifra(std::round(d))));
    // The post's −z follows the running direction, so its +z face, the front one for the digits,
    // looks back at the oncoming field.
    poste.set_global_transform(mirando_hacia(punto.direccion, lugar));

    auto caja = [&](const char* nombre, const Vector3& tam, float centro_y, const std::string& color) {
        auto nodo = std::make_unique<engine::MeshInstance3D>(nombre);
        nodo->set_mesh(engine::primitives::box(tam));
        auto mat = engine::StandardMaterial3D::create(color_hex(color));
        mat->unshaded = sin_sombreado;
        nodo->set_material_override(mat);
        nodo->set_position(Vector3(0, centro_y, 0));
        nodo->static_merge = true;
        poste.add_child(std::move(nodo));
    };
    // The boxes stack from the ground by their centres. With the default sizes the base spans 0 to
    // 1.6, the column 1.6 to 7.6, and the upper trim 7.2 to 7.6, inside the column's height.
    const float ab = float(altura_base), ap = float(altura_poste), ar = float(alto_ribete);
    caja("Base", Vector3(float(ancho_base), ab, float(fondo_base)), ab / 2, color_base);
    // The trims are 8 and 15 percent wider than what they wrap, so their side faces stand proud
    // and do not flicker against those behind.
    caja("BasePie", Vector3(1.08f * float(ancho_base), ar, 1.08f * float(fondo_base)), ar / 2, color_ribete);
    caja("Columna", Vector3(float(ancho_poste), ap, float(fondo_poste)), ab + ap / 2, color_poste);
    caja("Ribete", Vector3(1.15f * float(ancho_poste), ar, 1.15f * float(fondo_poste)), ab + ap - ar / 2,
         color_ribete);
    _numero(poste, d);
}

void PostesDistancia::_numero(engine::Node3D& poste, double d) {
    // Rounding first keeps a decimal point, which has no block pattern, out of the text.
    const std::string texto = texto_cifra(std::round(d));
    // A digit is five cells high, so the default 1.4 gives square cells of 0.28 and a digit 0.84
    // wide.
    const float c = float(alto_numero) / 5.0f;
    const float g = float(grosor_trazo);
    const float sep = float(separacion_digitos);
    // Half the post plus half the stroke rests the cells on the column's face: 0.8 + 0.06 = 0.86
    // by default.
    const float z = float(fondo_poste) / 2.0f + g / 2.0f;
    ListaTriangulos celdas;
    const int n = int(texto.size());
    for (int i = 0; i < n; ++i) {
        const auto* filas = _mapa_numeros(texto[size_t(i)]);
        if (filas == nullptr) {
            continue;
        }
        float x, y;
        // Stacked digits run downwards from the top. With the defaults the centres for 200 lie at
        // 5.8, 4.0 and 2.2.
        if (numeros_verticales) {
            x = 0.0f;
            y = float(altura_base + altura_poste - alto_ribete - alto_numero) - float(i) * sep;
        } else {
            // Side by side, the row is centred on the post: three digits 1.8 apart stand at −1.8,
            // 0 and 1.8.
            x = -float(n) * sep / 2.0f + sep / 2.0f + float(i) * sep;
            y = float(altura_base + altura_poste - 0.8 * alto_numero);
        }
        for (int r = 0; r < 5; ++r) {
            for (int k = 0; k < 3; ++k) {
                if ((*filas)[size_t(r)][k] != '1') {
                    continue;
                }
                const float cx = x + float(k - 1) * c;
                const float cy = y + float(2 - r) * c;
                // Front face, then the back face mirrored so both read left to right.
                for (const auto& [px, pz] : {std::pair{cx, z}, std::pair{-cx, -z}}) {
                    KitMallas::_caja_orientada(celdas, Vector3(px, cy, pz), Vector3(c / 2, c / 2, g / 2),
                                               engine::Basis(1.0f));
                }
            }
        }
    }
    if (celdas.datos.positions.empty()) {
        return;
    }
    // Done only after the boxes are built, since their winding was chosen from the real normals.
    // With one upward normal, the faces of a number are all lit alike when shading is on.
    for (Vector3& normal : celdas.datos.normals) {
        normal = Vector3(0, 1, 0);
    }
    auto malla = std::make_shared<engine::ArrayMesh>();
    auto mat = engine::StandardMaterial3D::create(color_hex(color_numero));
    mat->unshaded = sin_sombreado;
    mat->cull_mode = engine::CullMode::Disabled;
    malla->add_surface(std::move(celdas.datos), mat, "Numero");
    auto nodo = std::make_unique<engine::MeshInstance3D>("Numero");
    nodo->set_mesh(std::move(malla));
    nodo->static_merge = true;
    poste.add_child(std::move(nodo));
}

}  // namespace zrv
