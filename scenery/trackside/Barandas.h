// The running rails of the turf oval: a goose-neck inner tube rail and an outer two-rail tube
// fence with chain link. They follow the turf oval on sand races too, and the bushes and
// hoardings read the two offsets.
#pragma once

#include "scenery/trackside/ConstructorEscenografia.h"

#include "engine/resources/Texture.h"

#include <map>

namespace zrv {

using MaterialesTubo = std::vector<std::pair<std::string, std::shared_ptr<engine::Material>>>;

// The chain-link diamond: threads three pixels wide along both diagonals of a 32² tile.
std::shared_ptr<engine::Image> imagen_rombo();
// The square net: one 16² square with threads `grosor` pixels wide on two edges (1 to 7).
std::shared_ptr<engine::Image> imagen_red(int grosor);

class Barandas : public ConstructorEscenografia {
public:
    std::string trackpath_path = "../TrackPath";
    double offset_interior = 0.0;
    double offset_exterior = 165.0;
    double altura_baranda = 3.0;
    int segmentos = 200;
    int estilo_baranda = 0;
    std::string color_malla = "f2f2f2";
    double separacion_postes_tubo = 8.0;
    double radio_tubo = 0.3;
    double radio_poste_tubo = 0.17;
    double voladizo_tubo = 1.0;
    double tamano_rombo = 0.7;
    std::string color_tubo = "f7f7f4";
    std::string color_base_tubo = "c9c9c4";
    bool tubo_sin_sombreado = false;
    // Three-bar style.
    int num_barras = 3;
    double ancho_barra = 0.12;
    double alto_barra = 0.12;
    double voladizo_cuello_ganso = 0.85;
    std::string color_baranda = "f2f2f2";
    double distancia_entre_postes = 10.0;
    double grosor_poste = 0.18;
    int franjas_por_poste = 6;
    std::string color_franja_a = "f2f2f2";
    std::string color_franja_b = "bf0d0d";
    std::string color_cabezal = "0073ff";
    double alto_cabezal = 0.3;
    bool baranda_doble = true;
    bool doble_en_interior = true;
    bool doble_en_exterior = true;
    double separacion_doble_interior = 3.0;
    double separacion_doble_exterior = 3.0;
    bool poner_malla = true;
    double altura_malla = 3.0;
    double caida_malla = 0.3;
    double tamano_cuadro_malla = 0.9;
    int grosor_hilo_malla = 4;

    static inline const std::vector<std::string> PREFIJOS = {"Baranda_Interior", "Baranda_Exterior",
                                                             "Poste_Interior", "Poste_Exterior"};

    static void bind_class(engine::ClassInfo<Barandas>& clase);

    explicit Barandas(std::string name = "Barandas") : ConstructorEscenografia(std::move(name)) {}

    void _reconstruir() override;

    void _limpiar_barandas_anteriores() { liberar_generados(PREFIJOS, true); }
    MaterialesTubo _materiales_tubo() const;
    // One closed ring of tube rail through the posts (builder-local), each with its unit
    // horizontal direction toward the racing surface; `estilo` "cuello" or "tubos".
    void _armar_tubos(const std::vector<engine::Vector3>& puntos,
                      const std::vector<engine::Vector3>& hacia_pista, double h,
                      const std::string& estilo, const MaterialesTubo& mats, const std::string& nombre);

    // Post positions of one rail along the followed oval, global; for tests and the bushes.
    static std::vector<engine::Vector3> postes_en_ovalo(const OvaloGlobal& ovalo, double offset,
                                                        double paso,
                                                        std::vector<engine::Vector3>* laterales);

protected:
    void _ready() override { _reconstruir(); }
    void _barras_triples(const OvaloGlobal& ovalo);
    engine::Vector3 dir_a_local(const engine::Vector3& global_dir) const;
};

}  // namespace zrv
