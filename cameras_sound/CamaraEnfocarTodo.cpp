/*
 * Measures what can be seen below a root node and places the camera straight above it. Setting the
 * switch leads to enfocar(), which picks the root, walks its subtree for visual nodes, merges
 * their boxes in global space and hands the result to encuadre_desde_arriba for the geometry. The
 * camera's own fields are written after every check has passed, so a failed attempt leaves the
 * view as it was. Progress and errors go to the log as lines with a common prefix.
 */
#include "cameras_sound/CamaraEnfocarTodo.h"

#include "engine/core/Log.h"
#include "engine/core/SceneTree.h"
#include "engine/scene3d/DirectionalLight3D.h"
#include "engine/scene3d/GeometryInstance3D.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace zrv {

namespace {

constexpr const char* SEPARADOR = "======================================";
constexpr const char* PREFIJO = "CamaraEnfocarTodo: ";

void linea(const std::string& texto) { engine::log_line(PREFIJO + texto); }

std::string texto_de(const engine::Vector3& v) {
    std::ostringstream s;
    s << "(" << v.x << ", " << v.y << ", " << v.z << ")";
    return s.str();
}

std::string texto_de(double x) {
    std::ostringstream s;
    s << x;
    return s.str();
}

// Trims from both ends. For an all-blank string the forward search stops at the end and the
// backward one at the beginning, so desde is past hasta and the result is empty. The lambda takes
// unsigned char because isspace is undefined for negative values, which the bytes of accented
// letters can be.
std::string recortado(const std::string& s) {
    const auto es_blanco = [](unsigned char c) { return std::isspace(c) != 0; };
    auto desde = std::find_if_not(s.begin(), s.end(), es_blanco);
    auto hasta = std::find_if_not(s.rbegin(), s.rend(), es_blanco).base();
    return desde < hasta ? std::string(desde, hasta) : std::string();
}

// Anything that renders: geometry (meshes, particles, 3D text) and lights.
bool es_visual(const engine::Node& n) {
    return dynamic_cast<const engine::GeometryInstance3D*>(&n) != nullptr ||
           dynamic_cast<const engine::DirectionalLight3D*>(&n) != nullptr;
}

}  // namespace

std::vector<std::string> nombres_a_ignorar(const std::string& lista) {
    std::vector<std::string> nombres;
    std::size_t desde = 0;
    while (desde <= lista.size()) {
        // With no comma left, find returns npos and min turns it into the end of the list. For
        // "Suelo, Pasto" the cuts fall at 5 and 12, giving "Suelo" and "Pasto"; desde then becomes
        // 13, past the size, and the loop ends.
        const std::size_t coma = std::min(lista.find(',', desde), lista.size());
        std::string nombre = recortado(lista.substr(desde, coma - desde));
        if (!nombre.empty()) {
            nombres.push_back(std::move(nombre));
        }
        desde = coma + 1;
    }
    return nombres;
}

Encuadre encuadre_desde_arriba(const engine::AABB& caja, double campo, double margen,
                               double aspecto) {
    Encuadre e;
    // A value that is too small falls back to the default of 70 and not to the limit of 5, while
    // one that is too large is cut to 170, short of the 180 where the tangent of the half angle
    // blows up.
    e.campo = campo < 5.0 ? 70.0 : std::min(campo, 170.0);
    // Dividing by 360 instead of 180 gives half the angle in radians; h is then half the view's
    // height at a distance of 1 m.
    double h = std::tan(e.campo * M_PI / 360.0);
    // Written as a negation so that NaN is caught too; 0.7 is about the tangent of 35 degrees,
    // half the default field.
    if (!(h > 0.0)) {
        h = 0.7;
    }
    const engine::Vector3 s = caja.size;
    const engine::Vector3 c = caja.center();
    // The larger of the two distances wins, so both sides fit. A box 100 wide, 10 high and 60 deep
    // with field 70, aspect 1.777 and margin 1.15 needs 30 / 0.7 = 42.8 for depth and 50 / 1.244 =
    // 40.2 for width, so the distance is 42.8 × 1.15, about 49.3 m.
    e.distancia = std::max(std::max((s.z / 2.0) / h, (s.x / 2.0) / (h * std::max(aspecto, 0.1))) *
                               std::max(margen, 1.0),
                           1.0);
    // Measured from the top of the box, not its centre: the top is the face nearest the camera and
    // so the one that needs the most room.
    e.posicion = {c.x, static_cast<float>(c.y + s.y / 2.0 + e.distancia), c.z};
    // The bottom of the box is distancia + s.y below the camera, so the factor puts the far plane
    // well beyond it; in the example, 59.3 × 2.5 is about 148 m.
    e.lejos = (e.distancia + s.y) * 2.5;
    return e;
}

void CamaraEnfocarTodo::bind_class(engine::ClassInfo<CamaraEnfocarTodo>& info) {
    using C = CamaraEnfocarTodo;
    info.tunable("raiz_a_enfocar", &C::raiz_a_enfocar)
        .tunable("campo_de_vision", &C::campo_de_vision)
        .tunable("margen", &C::margen)
        .tunable("relacion_aspecto", &C::relacion_aspecto)
        .tunable("ignorar_por_nombre", &C::ignorar_por_nombre)
        .tunable("ignorar_ocultos", &C::ignorar_ocultos)
        .tunable("enfocar_ahora", &C::enfocar_ahora, &C::_al_cambiar_interruptor);
}

void CamaraEnfocarTodo::_al_cambiar_interruptor() {
    // A switch, never a state: it reads false again whatever the framing did.
    const bool pedido = enfocar_ahora;
    enfocar_ahora = false;
    if (pedido) {
        enfocar();
    }
}

// A path that finds nothing falls through to the current scene instead of failing. The last
// resort, the parent, can be null, which enfocar() checks. It uses tree(), so the node must
// already be inside one.
engine::Node* CamaraEnfocarTodo::_raiz() const {
    if (!raiz_a_enfocar.empty()) {
        if (engine::Node* n = get_node_or_null(raiz_a_enfocar)) {
            return n;
        }
    }
    // With no editor the scene being edited is the current scene.
    if (engine::Node* escena = tree().current_scene()) {
        return escena;
    }
    return parent();
}

bool CamaraEnfocarTodo::enfocar() {
    engine::log_line(SEPARADOR);
    linea("EMPEZANDO");
    // Has to come before _raiz(), which relies on the tree.
    if (!is_inside_tree()) {
        linea("ERROR - el nodo no esta dentro del arbol.");
        return false;
    }
    engine::Node* raiz = _raiz();
    if (raiz == nullptr) {
        linea("ERROR - no encontre desde donde medir.");
        return false;
    }
    linea("midiendo desde el nodo -> " + raiz->name());

    const std::vector<std::string> ignorar = nombres_a_ignorar(ignorar_por_nombre);
    std::vector<const engine::Node*> visuales;
    // An explicit stack replaces recursion. A node that is skipped never has its children pushed,
    // so the whole branch below a hidden or ignored node, or below this camera, is left out.
    std::vector<const engine::Node*> pila{raiz};
    while (!pila.empty()) {
        const engine::Node* n = pila.back();
        pila.pop_back();
        if (n == this ||
            std::find(ignorar.begin(), ignorar.end(), n->name()) != ignorar.end()) {
            continue;
        }
        const auto* n3 = dynamic_cast<const engine::Node3D*>(n);
        if (ignorar_ocultos && n3 != nullptr && !n3->is_visible()) {
            continue;
        }
        if (es_visual(*n)) {
            visuales.push_back(n);
        }
        // Pushed in reverse so that they are popped, and therefore listed, in scene order.
        for (auto it = n->children().rbegin(); it != n->children().rend(); ++it) {
            pila.push_back(it->get());
        }
    }
    linea("objetos visuales encontrados -> " + std::to_string(visuales.size()));
    if (visuales.empty()) {
        linea("ERROR - no hay nada visual para medir ahi.");
        engine::log_line(SEPARADOR);
        return false;
    }

    // Starts with no box rather than a zero one, which would drag the world origin into the union.
    // A subtree holding just lights passes the check above and ends with this still unset.
    std::optional<engine::AABB> total;
    int medidos = 0;
    for (const engine::Node* n : visuales) {
        const auto* g = dynamic_cast<const engine::GeometryInstance3D*>(n);
        if (g == nullptr) {
            continue;  // a light has no box of its own
        }
        const engine::AABB local = g->get_aabb();
        // Skipped when no side has any size; a flat plane with zero height still counts.
        if (local.size.x <= 0.0f && local.size.y <= 0.0f && local.size.z <= 0.0f) {
            continue;
        }
        const engine::AABB global = local.transformed(g->global_transform());
        total = total ? total->merged(global) : global;
        ++medidos;
    }
    linea("objetos realmente medidos -> " + std::to_string(medidos));
    if (!total) {
        linea("ERROR - todos los objetos tenian tamano cero.");
        engine::log_line(SEPARADOR);
        return false;
    }
    linea("centro -> " + texto_de(total->center()));
    linea("tamano -> " + texto_de(total->size));

    const Encuadre e = encuadre_desde_arriba(*total, campo_de_vision, margen, relacion_aspecto);
    linea("FOV que tenia el nodo -> " + texto_de(fov));
    linea("FOV que voy a usar -> " + texto_de(e.campo));
    fov = static_cast<float>(e.campo);
    // The camera stands at least 1 m above the box, so a near plane at 0.5 m cannot cut into its
    // top.
    near = 0.5f;
    far = static_cast<float>(e.lejos);
    // Straight down, the top of the picture toward global -Z.
    look_at_from_position(e.posicion, total->center(), {0.0f, 0.0f, -1.0f});
    linea("camara movida a -> " + texto_de(global_position()));
    linea("distancia calculada -> " + texto_de(e.distancia));
    linea("plano lejano (far) -> " + texto_de(e.lejos));
    linea("LISTO");
    engine::log_line(SEPARADOR);
    return true;
}

}  // namespace zrv
