// An ornamental lagoon at the node's place: water shading from deep to light blue, a stone
// shore, a fountain with a jet and crown, and a ring of coconut palms. One mesh, fixed seed.
#pragma once

#include "scenery/trackside/ConstructorEscenografia.h"

#include "engine/resources/Texture.h"

namespace zrv {

class Laguna final : public ConstructorEscenografia {
public:
    double radio_largo = 62.0;
    double radio_corto = 44.0;
    double irregularidad = 0.1;
    int puntos_borde = 48;
    double altura_agua = -0.15;
    std::string color_agua_centro = "0b4f8a";
    std::string color_agua_orilla = "2fa6d9";
    double brillo_agua = 0.25;
    double aspereza_agua = 0.12;
    double ancho_orilla = 2.5;
    double alto_orilla = 0.45;
    std::string color_orilla = "e8dcc0";
    bool poner_fuente = true;
    double alto_chorro = 16.0;
    double ancho_chorro = 0.9;
    double ancho_corona = 5.5;
    std::string color_chorro = "e8f7ff";
    std::string color_pedestal = "efe9dc";
    bool poner_cocoteros = true;
    int cantidad_cocoteros = 10;
    double distancia_cocoteros = 7.0;
    double alto_cocotero = 26.0;
    int hojas_por_cocotero = 10;
    std::string color_tronco = "8d6e4f";
    std::string color_hoja = "2e7d32";
    std::string color_coco = "6b4a2b";
    int semilla = 3;
    bool proyectar_sombra = false;

    explicit Laguna(std::string name = "Laguna") : ConstructorEscenografia(std::move(name)) {}

    static void bind_class(engine::ClassInfo<Laguna>& clase);

    void _reconstruir() override;
    // The leaflet picture the fronds are cut from.
    static std::shared_ptr<engine::Texture> textura_hoja();
    // One frond from the crown at heading `rumbo` (radians): a spine L long that rises by its
    // lift and droops to 0.6 L below the crown, leaflets on both sides hanging off it, `tramos`
    // segments, textured across from 0 (one edge) through 0.5 (the spine) to 1.
    static void _fronda(ListaTriangulos& st, const engine::Vector3& cima, float rumbo, float L, float alza, int tramos);
    static void _tri_col(ListaTriangulos& st, engine::Vector3 a, engine::Vector3 b, engine::Vector3 c, engine::Color ca,
                         engine::Color cb, engine::Color cc);

protected:
    void _ready() override;
    void _process(double delta) override;
};

}  // namespace zrv
