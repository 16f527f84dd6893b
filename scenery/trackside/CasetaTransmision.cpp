/*
 * Stacks cylinders and a sphere along the node's y axis, all measured from the ball's centre
 * height or from the ground. _ready starts the base class's polling, which queues the first
 * _reconstruir; in the editor, sondear then compares the tunables with _firma and rebuilds when
 * they differ. The local lambdas build each piece, and the shared "_Bola" name prefix is how the
 * next rebuild finds them.
 */
#include "scenery/trackside/CasetaTransmision.h"

#include "engine/resources/PrimitiveMeshes.h"
#include "engine/resources/StandardMaterial3D.h"

namespace zrv {

using engine::Vector3;

void CasetaTransmision::bind_class(engine::ClassInfo<CasetaTransmision>& clase) {
    using C = CasetaTransmision;
    // None of these has a rebuild hook; edits are picked up by the polling.
    clase.tunable("radio_bola", &C::radio_bola)
        .tunable("color_bola", &C::color_bola)
        .tunable("alto_ventanas", &C::alto_ventanas)
        .tunable("color_ventanas", &C::color_ventanas)
        .tunable("poner_aros", &C::poner_aros)
        .tunable("grueso_aros", &C::grueso_aros)
        .tunable("color_aros", &C::color_aros)
        .tunable("metal_dorado", &C::metal_dorado)
        .tunable("aspereza_dorado", &C::aspereza_dorado)
        .tunable("alto_pedestal", &C::alto_pedestal)
        .tunable("radio_pedestal", &C::radio_pedestal)
        .tunable("color_pedestal", &C::color_pedestal)
        .tunable("radio_base", &C::radio_base)
        .tunable("alto_base", &C::alto_base)
        .tunable("poner_antena", &C::poner_antena)
        .tunable("altura_antena", &C::altura_antena)
        .tunable("ancho_antena", &C::ancho_antena)
        .tunable("color_antena", &C::color_antena)
        .tunable("sin_sombreado", &C::sin_sombreado);
}

void CasetaTransmision::_reconstruir() {
    if (!is_inside_tree()) {
        return;
    }
    // Stored on each rebuild so that sondear sees this state as current; without it the polling
    // would keep rebuilding.
    _firma = _calcular_firma();
    liberar_generados({"_Bola"}, false);
    const double r = std::max(1.0, radio_bola);
    // The ball rests on the pedestal height: 8 + 10 puts its centre at 18 with the defaults. A
    // radius below 1 counts as 1.
    const double yc = alto_pedestal + r;
    auto material = [&](const std::string& color, bool dorado) {
        auto m = engine::StandardMaterial3D::create(color_hex(color));
        m->unshaded = sin_sombreado;
        if (dorado) {
            m->metallic = float(metal_dorado);
            m->roughness = float(aspereza_dorado);
        }
        return m;
    };
    auto pieza = [&](const char* nombre, std::shared_ptr<engine::ArrayMesh> malla, double centro_y,
                     const std::string& color, bool dorado) {
        auto nodo = std::make_unique<engine::MeshInstance3D>(nombre);
        nodo->set_mesh(std::move(malla));
        nodo->set_material_override(material(color, dorado));
        nodo->set_position(Vector3(0, float(centro_y), 0));
        nodo->static_merge = true;
        add_child(std::move(nodo));
    };
    auto cilindro = [&](const char* nombre, double radio, double alto, double abajo, const std::string& color,
                        bool dorado) {
        // Callers give the bottom edge, while pieza places by centre, hence the added half height.
        pieza(nombre, engine::primitives::cylinder(radio, alto, 32), abajo + alto / 2, color, dorado);
    };
    cilindro("_Bola_Base", radio_base, alto_base, 0.0, color_aros, true);
    // Starts on top of the base and runs 0.5 into the ball to hide the joint: 8 - 1 + 0.5 = 7.5,
    // from y 1 to 8.5. The 0.1 floor keeps a height when the base is taller than the pedestal.
    cilindro("_Bola_Pedestal", radio_pedestal, std::max(0.1, alto_pedestal - alto_base + 0.5), alto_base,
             color_pedestal, false);
    pieza("_Bola_Esfera", engine::primitives::sphere(r, 40, 20), yc, color_bola, false);
    // Two percent wider than the ball, so the band covers its surface instead of being buried in
    // it; by default it spans y 16 to 20.
    cilindro("_Bola_Ventanas", 1.02 * r, alto_ventanas, yc - alto_ventanas / 2, color_ventanas, false);
    if (poner_aros) {
        // The rings sit flush against the band, at y 20 to 20.5 and 15.5 to 16 with the defaults.
        cilindro("_Bola_AroArriba", r, grueso_aros, yc + alto_ventanas / 2, color_aros, true);
        cilindro("_Bola_AroAbajo", r, grueso_aros, yc - alto_ventanas / 2 - grueso_aros, color_aros, true);
    }
    if (poner_antena) {
        // Begins 0.3 below the top of the ball, so no gap shows at the curved surface.
        cilindro("_Bola_Antena", ancho_antena / 2, altura_antena, yc + r - 0.3, color_antena, false);
    }
}

}  // namespace zrv
