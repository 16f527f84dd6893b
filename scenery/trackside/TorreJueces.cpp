/*
 * Builds the judges' tower from boxes around its own origin, then decides where that origin
 * stands. In the editor, or with automatic placement off, the node stays where it is and is simply
 * shown. Otherwise it is moved beside the real finish, and it stays hidden when the finish or the
 * path cannot be found. Pieces are children in local coordinates, so one transform carries the
 * whole tower.
 */
#include "scenery/trackside/TorreJueces.h"

#include "scenery/trackside/MetaCarrera.h"

#include "engine/core/Log.h"
#include "engine/core/SceneTree.h"
#include "engine/resources/PrimitiveMeshes.h"
#include "engine/resources/StandardMaterial3D.h"

#include <algorithm>
#include <cstdio>

namespace zrv {

using engine::Vector3;

// Properties that shape or place the tower ask for a rebuild, which both remakes the pieces and
// places them again; the log switch does neither.
void TorreJueces::bind_class(engine::ClassInfo<TorreJueces>& clase) {
    auto r = &TorreJueces::_pedir_reconstruccion;
    using T = TorreJueces;
    clase.tunable("altura_patas", &T::altura_patas, r)
        .tunable("ancho_pata", &T::ancho_pata, r)
        .tunable("fondo_pata", &T::fondo_pata, r)
        .tunable("ancho_patas", &T::ancho_patas, r)
        .tunable("fondo_patas", &T::fondo_patas, r)
        .tunable("grosor_piso", &T::grosor_piso, r)
        .tunable("ancho_cabina", &T::ancho_cabina, r)
        .tunable("fondo_cabina", &T::fondo_cabina, r)
        .tunable("alto_cabina", &T::alto_cabina, r)
        .tunable("alto_ventanas", &T::alto_ventanas, r)
        .tunable("alto_ribete", &T::alto_ribete, r)
        .tunable("alto_techo", &T::alto_techo, r)
        .tunable("color_estructura", &T::color_estructura, r)
        .tunable("color_cabina", &T::color_cabina, r)
        .tunable("color_ventanas", &T::color_ventanas, r)
        .tunable("color_ribete", &T::color_ribete, r)
        .tunable("sin_sombreado", &T::sin_sombreado, r)
        .tunable("ubicacion_automatica", &T::ubicacion_automatica, r)
        .tunable("alejar_de_pista", &T::alejar_de_pista, r)
        .tunable("offset_sobre_pista", &T::offset_sobre_pista, r)
        .tunable("invertir_lado", &T::invertir_lado, r)
        .tunable("camino_pista_path", &T::camino_pista_path, r)
        .tunable("mostrar_diagnostico", &T::mostrar_diagnostico);
}

// A finish at 1200 with an offset of −20 gives 1180. A finish at 10 with −30 gives 0, and one at
// 1990 with +20 on a lap of 2000 wraps to 10. A lap without length gives 0.
double TorreJueces::distancia_torre(double meta, double offset, double largo) {
    // Short of the lap's start it stands at 0 rather than at the far end of the lap.
    const double t = std::max(0.0, meta + offset);
    return largo > 0.0 ? engine::fposmod(t, largo) : 0.0;
}

void TorreJueces::_ready() {
    set_process(false);
    // Outside the editor the tower starts hidden and is shown by _ubicar once its place is
    // settled, so it is not seen at a provisional spot.
    if (!tree().is_editor()) {
        hide();
    }
    _pedir_reconstruccion();
}

void TorreJueces::_log(const std::string& texto) const {
    if (mostrar_diagnostico) {
        engine::log_info("ZRV-TorreJueces", texto);
    }
}

void TorreJueces::_reconstruir() {
    // Reset before the tree check, so leaving early does not keep the request pending.
    _reconstruccion_pedida = false;
    if (!is_inside_tree()) {
        return;
    }
    // The pieces in _piezas must keep this name prefix, or a rebuild would leave old ones standing
    // beside the new.
    liberar_generados({"Torre_"}, false);
    _piezas();
    _ubicar();
}

void TorreJueces::_piezas() {
    auto caja = [&](const char* nombre, const Vector3& tam, const Vector3& centro, const std::string& color) {
        auto nodo = std::make_unique<engine::MeshInstance3D>(nombre);
        nodo->set_mesh(engine::primitives::box(tam));
        auto mat = engine::StandardMaterial3D::create(color_hex(color));
        mat->unshaded = sin_sombreado;
        nodo->set_material_override(mat);
        nodo->set_position(centro);
        nodo->static_merge = true;
        add_child(std::move(nodo));
    };
    // Heights add up from the ground: legs of 5, a floor of 0.3 and a cabin of 2.5 put the floor's
    // centre at 5.15, the cabin's at 6.55 and the underside of the roof at 7.8.
    const float hp = float(altura_patas), gp = float(grosor_piso), ac = float(alto_cabina);
    const float wc = float(ancho_cabina), fc = float(fondo_cabina);
    const Vector3 pata(float(ancho_pata), hp, float(fondo_pata));
    // These are distances to the leg centres, so the outer leg faces lie half a leg further out.
    const float px = float(ancho_patas) / 2, pz = float(fondo_patas) / 2;
    caja("Torre_PataFrenteDer", pata, {px, hp / 2, pz}, color_estructura);
    caja("Torre_PataFrenteIzq", pata, {-px, hp / 2, pz}, color_estructura);
    caja("Torre_PataFondoDer", pata, {px, hp / 2, -pz}, color_estructura);
    caja("Torre_PataFondoIzq", pata, {-px, hp / 2, -pz}, color_estructura);
    caja("Torre_Piso", {wc, gp, fc}, {0, hp + gp / 2, 0}, color_estructura);
    caja("Torre_Cabina", {wc, ac, fc}, {0, hp + gp + ac / 2, 0}, color_cabina);
    // The window band is a slightly wider box round the cabin, so it covers the walls without
    // sharing their plane. Its top edge stays 0.15 below the cabin's.
    caja("Torre_Ventanas", {1.02f * wc, float(alto_ventanas), 1.02f * fc},
         {0, hp + gp + ac - float(alto_ventanas) / 2 - 0.15f, 0}, color_ventanas);
    // The trim is wider than the window band too, so it stays in front where tall windows reach
    // down to it.
    caja("Torre_RibeteBase", {1.05f * wc, float(alto_ribete), 1.05f * fc},
         {0, hp + gp + float(alto_ribete) / 2, 0}, color_ribete);
    caja("Torre_Techo", {1.15f * wc, float(alto_techo), 1.15f * fc},
         {0, hp + gp + ac + float(alto_techo) / 2, 0}, color_estructura);
}

void TorreJueces::_ubicar() {
    // Tested before the placement setting, so opening a scene in the editor does not shift the
    // node even with automatic placement on.
    if (tree().is_editor()) {
        show();
        _log("(editor) torre construida. NO muevo el nodo: queda donde vos la pusiste.");
        return;
    }
    if (!ubicacion_automatica) {
        show();
        _log("Ubicacion manual activada: respeto la posicion del editor.");
        return;
    }
    engine::Path3D* camino = nullptr;
    if (!camino_pista_path.empty()) {
        camino = dynamic_cast<engine::Path3D*>(get_node_or_null(camino_pista_path));
    }
    if (camino == nullptr) {
        camino = dynamic_cast<engine::Path3D*>(get_node_or_null("/root/PistaDeCarrera/TrackPath"));
    }
    // The fallback is turned off here: only a finish known to the race manager counts, not a path
    // follower that merely has a matching name.
    const double F = camino != nullptr ? distancia_meta(*this, camino, false) : -1.0;
    const double L = camino != nullptr && camino->curve() ? camino->curve()->baked_length() : 0.0;
    // A path without a curve has length 0 and stops here too, which punto_de_carrera depends on,
    // as it reads the curve unchecked.
    if (camino == nullptr || F < 0.0 || !(L > 0.0)) {
        hide();
        _log("AVISO: no se pudo calcular la meta real, torre oculta.");
        return;
    }
    const double t = distancia_torre(F, offset_sobre_pista, L);
    const PuntoCarrera punto = punto_de_carrera(*camino, t);
    const Vector3 lateral = invertir_lado ? -punto.lateral : punto.lateral;
    // The tower stands left of the running direction, or right of it with invertir_lado, at the
    // height of the path point.
    const Vector3 lugar = punto.posicion - lateral * float(alejar_de_pista);

    auto* padre = dynamic_cast<engine::Node3D*>(parent());
    // Showing the tower has no visible effect under a hidden parent, so it moves up one level.
    // Only the direct parent is tested, and a parent that is not a 3D node is left alone.
    if (padre != nullptr && !padre->is_visible() && padre->parent() != nullptr) {
        engine::Node* abuelo = padre->parent();
        reparent(*abuelo);
        _log("Padre oculto detectado (" + padre->name() + "), reubicada bajo " + abuelo->name());
    }
    // Set after the possible change of parent, so the global place is worked out under the final
    // one.
    set_global_transform(mirando_hacia(punto.direccion, lugar));
    show();
    char texto[256];
    std::snprintf(texto, sizeof texto, "Ubicada en offset=%s | posicion=(%.2f, %.2f, %.2f) | mirando hacia=(%.2f, %.2f, %.2f)",
                  texto_cifra(t).c_str(), lugar.x, lugar.y, lugar.z, punto.direccion.x,
                  punto.direccion.y, punto.direccion.z);
    _log(texto);
}

}  // namespace zrv
