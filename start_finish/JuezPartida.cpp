/*
 * Builds the meshes from the tunables, one node per part that geometria_podio returns, and sets
 * the node's world transform from the path its parent follows. _ready defers the first build,
 * which also does the first placement. After that _process places the node again when the
 * follower's progress changes and, in the editor only, rebuilds when the string from _firma
 * differs from the one kept at the last build. Placement needs a PathFollow3D parent under a
 * Path3D with a curve; otherwise the node keeps its transform.
 */
#include "start_finish/JuezPartida.h"

#include "engine/core/SceneTree.h"
#include "engine/resources/StandardMaterial3D.h"
#include "engine/scene3d/MeshInstance3D.h"
#include "engine/scene3d/Path3D.h"
#include "engine/scene3d/PathFollow3D.h"

#include <charconv>
#include <cmath>

namespace zrv {

namespace {

std::string num(double v) {
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

}  // namespace

void JuezPartida::bind_class(engine::ClassInfo<JuezPartida>& c) {
    using J = JuezPartida;
    c.tunable("escala_juez", &J::escala_juez);
    c.tunable("distancia_a_la_baranda", &J::distancia_a_la_baranda);
    c.tunable("adelante_de_la_gatera", &J::adelante_de_la_gatera);
    c.tunable("altura_plataforma", &J::altura_plataforma);
    c.tunable("ancho_plataforma", &J::ancho_plataforma);
    c.tunable("alto_baranda", &J::alto_baranda);
    c.tunable("poner_juez", &J::poner_juez);
    c.tunable("poner_techito", &J::poner_techito);
    c.tunable("color_estructura", &J::color_estructura);
    c.tunable("color_detalle", &J::color_detalle);
    c.tunable("color_techito", &J::color_techito);
    c.tunable("color_saco", &J::color_saco);
    c.tunable("color_pantalon", &J::color_pantalon);
    c.tunable("color_piel", &J::color_piel);
    c.tunable("sin_sombreado", &J::sin_sombreado);
}

void JuezPartida::_ready() {
    tree().call_deferred(*this, &JuezPartida::_reconstruir);
    set_process(true);  // the placement check runs every frame
}

// The difference is taken from the last placement, not the last frame, so slow creeping still adds
// up to the 0.01 m that triggers a move.
void JuezPartida::_process(double delta) {
    if (tree().is_editor() && _firma() != _firma_actual) {
        _reconstruir();
        return;
    }
    if (auto* seguidor = dynamic_cast<engine::PathFollow3D*>(parent())) {
        if (std::abs(seguidor->progress() - _ultima_distancia) > 0.01) {
            _ubicar();
        }
    }
}

// With the header's defaults this gives "3.4|7|10|3|5|2.4|10|" followed by the six colours and a
// final "1"; the "10" before the colours is the two flags. A new tunable has to be added here too,
// or editing it will not rebuild the podium in the editor.
std::string JuezPartida::_firma() const {
    std::string f;
    for (double v : {escala_juez, distancia_a_la_baranda, adelante_de_la_gatera, altura_plataforma,
                     ancho_plataforma, alto_baranda}) {
        f += num(v) + "|";
    }
    f += std::string(poner_juez ? "1" : "0") + (poner_techito ? "1" : "0") + "|";
    for (const std::string* s : {&color_estructura, &color_detalle, &color_techito, &color_saco,
                                 &color_pantalon, &color_piel}) {
        f += *s + "|";
    }
    f += sin_sombreado ? "1" : "0";
    return f;
}

void JuezPartida::_ubicar() {
    auto* seguidor = dynamic_cast<engine::PathFollow3D*>(parent());
    auto* camino = seguidor != nullptr ? dynamic_cast<engine::Path3D*>(seguidor->parent()) : nullptr;
    if (camino == nullptr || !camino->curve()) {
        return;
    }
    const engine::Curve3D& curva = *camino->curve();
    const double L = curva.baked_length();
    // Written as a negation so that a NaN length is turned away along with zero.
    if (!(L > 0.0)) {
        return;
    }
    const double d = seguidor->progress();
    _ultima_distancia = d;
    const engine::Transform3D xf = camino->global_transform();
    // Mean of 100 points evenly spaced along the curve, in world space like P and Q, so all three
    // can be compared.
    engine::Vector3 centro(0.0f);
    for (int i = 0; i < 100; ++i) {
        centro += xf.xform(curva.sample_baked(L * i / 100.0));
    }
    centro /= 100.0f;
    // The wrap keeps the samples on the curve past its end: with L = 1000 and d = 995, the default
    // 10 m puts P at 5 and Q at 6. Q lies 1 m beyond P and so gives the direction of travel.
    const engine::Vector3 P = xf.xform(curva.sample_baked(engine::fposmod(d + adelante_de_la_gatera, L)));
    const engine::Vector3 Q =
        xf.xform(curva.sample_baked(engine::fposmod(d + adelante_de_la_gatera + 1.0, L)));
    set_global_transform(ubicar_podio(centro, P, Q, distancia_a_la_baranda));
}

void JuezPartida::_reconstruir() {
    // The deferred call may arrive after the node has left the tree.
    if (!is_inside_tree()) {
        return;
    }
    // Stored before building, so the next _process in the editor finds no difference and does not
    // rebuild again.
    _firma_actual = _firma();
    for (engine::Node* viejo : children_with_prefix("_Vestido")) {
        viejo->free_now();
    }
    _ubicar();
    ParametrosPodio p;
    p.escala_juez = escala_juez;
    p.altura_plataforma = altura_plataforma;
    p.ancho_plataforma = ancho_plataforma;
    p.alto_baranda = alto_baranda;
    p.poner_juez = poner_juez;
    p.poner_techito = poner_techito;
    // Same order as CLAVES_PODIO: the index found for a part's key picks its colour here. Text
    // that is not a valid hex colour gives white.
    const std::string* colores[6] = {&color_estructura, &color_detalle, &color_techito,
                                     &color_saco,       &color_pantalon, &color_piel};
    auto& vestido = add_child(std::make_unique<engine::Node3D>("_Vestido_Podio"));
    for (auto& [clave, arrays] : geometria_podio(p)) {
        int i = 0;
        while (i < 6 && clave != CLAVES_PODIO[i]) {
            ++i;
        }
        auto material = engine::StandardMaterial3D::create(
            engine::Color::from_hex(*colores[i]).value_or(engine::Color(1, 1, 1, 1)));
        material->unshaded = sin_sombreado;
        auto mesh = std::make_shared<engine::ArrayMesh>();
        mesh->add_surface(std::move(arrays), std::move(material), clave);
        auto& nodo = vestido.add_child(std::make_unique<engine::MeshInstance3D>(clave));
        nodo.set_mesh(std::move(mesh));
    }
}

}  // namespace zrv
