// Draws the race's weather, track condition and time of day once per scene load, and dresses
// the scene to match: sun, a private copy of the environment (fog, sky, ambient), the turf and
// sand tint, rain or snow above the active camera, and puddles or snow patches on the lanes.
// Visual only: nothing else reads the draw. Game only, never in the level editor.
#pragma once

#include "engine/core/ClassInfo.h"
#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "engine/resources/Environment.h"
#include "engine/resources/Image.h"
#include "engine/resources/Material.h"
#include "engine/scene3d/CPUParticles3D.h"
#include "engine/scene3d/Node3D.h"

#include <memory>
#include <optional>
#include <string>

namespace zrv {

struct SorteoClima {
    std::string clima = "Seco";
    std::string condicion = "Normal";
    std::string horario = "Dia";
};

// Soft-rimmed blob in the alpha channel of a white picture (the patch shapes).
std::shared_ptr<engine::Image> imagen_mancha(engine::Random& azar, int lado, double borde_suave);
// The 32² soft disc of a snowflake.
std::shared_ptr<engine::Image> imagen_copo();

class ControlClimaPista final : public engine::Node3D {
public:
    std::string forzar_clima = "Azar";
    std::string forzar_condicion = "Azar";
    std::string forzar_horario = "Azar";
    double probabilidad_nieve = 0.05;
    double probabilidad_lluvia = 0.15;
    double probabilidad_restos_nieve_sin_nieve = 0.03;
    double probabilidad_mojada_sin_lluvia = 0.1;
    double probabilidad_noche = 0.25;

    double energia_luz_lluvia = 0.6;
    std::string color_neblina_lluvia = "8c949e";
    double neblina_lluvia_inicio = 250.0, neblina_lluvia_fin = 1100.0;
    double energia_luz_nieve = 0.8;
    std::string color_neblina_nieve = "dbe0eb";
    double neblina_nieve_inicio = 120.0, neblina_nieve_fin = 700.0;
    double luz_noche = 0.45;
    std::string color_luna = "9eb3e6";
    std::string color_cielo_noche = "0a0f1f";
    std::string color_ambiente_noche = "7385b3";
    double energia_ambiente_noche = 0.8;
    std::string color_neblina_noche = "0d121f";

    int cantidad_gotas = 800;
    std::string color_gotas = "bfcce673";  // alpha 0.45
    double largo_gota = 0.7, grosor_gota = 0.03;
    double velocidad_lluvia = 30.0;
    int cantidad_copos = 700;
    std::string color_copos = "ffffff";
    double tamano_copo = 0.08;
    double velocidad_nieve = 2.0;
    double altura_sobre_camara = 18.0;
    engine::Vector3 area_particulas{30, 1, 30};

    double oscurecer_grama_mojada = 0.55;
    double oscurecer_arena_mojada = 0.85;
    double blanco_restos_nieve = 0.35;
    std::string color_restos_nieve = "edf0f7";
    int cantidad_charcos = 80;
    int cantidad_charcos_arena = 160;
    double largo_charco = 14.0, ancho_charco = 10.0;
    double carril_minimo = 0.0, carril_maximo = 95.0;
    double altura_sobre_grama = 0.05, altura_sobre_arena = 0.05;
    double largo_maximo_pista_arena = 2500.0;
    std::string color_charco = "9fd4f0c8";  // alpha 0.784
    std::string color_mancha_nieve = "ffffff";
    int cantidad_formas = 6;
    int resolucion_forma = 64;
    double borde_suave = 0.03;
    double variacion_tamano = 0.3;
    double brillo_agua = 0.9;
    double blanco_nieve_noche = 0.6;

    std::string luz_sol = "../Sol";
    std::string entorno = "../Entorno";
    std::string superficie_grama = "../PistaGramagd/Superficie";
    std::string superficie_arena = "../PistaArena";
    std::string ruta_pista = "../TrackPath";

    std::string clima_actual = "Seco";
    std::string condicion_pista = "Normal";
    std::string horario_actual = "Dia";

    static void bind_class(engine::ClassInfo<ControlClimaPista>& clase);

    explicit ControlClimaPista(std::string name = "Control_Clima_Pista") : engine::Node3D(std::move(name)) {}

    void nuevo_sorteo();
    // The draw alone, from three numbers of `azar` at most (forced values draw nothing).
    SorteoClima sortear(engine::Random& azar) const;
    // Applies the drawn values, always from the scene's own light, environment and materials.
    void aplicar(engine::Random& azar);

    engine::CPUParticles3D* emisor() const { return _emisor.get(); }
    engine::Node3D* manchas() const { return _manchas.get(); }

protected:
    void _ready() override;
    void _process(double delta) override;

private:
    void _tenir(const std::string& ruta, double factor, bool grama);
    void _crear_emisor();
    void _poner_manchas(engine::Random& azar);

    // A private generator: the shared one is left to the race.
    engine::Random _azar = engine::Random::from_entropy();
    engine::Ref<engine::CPUParticles3D> _emisor;
    engine::Ref<engine::Node3D> _manchas;
    // The scene's own values, taken once, so a second draw does not compound the first.
    bool _originales = false;
    std::optional<float> _energia_sol;
    engine::Color _color_sol;
    std::shared_ptr<engine::Environment> _entorno_escena;
    std::shared_ptr<engine::Material> _material_grama, _material_arena;
};

}  // namespace zrv
