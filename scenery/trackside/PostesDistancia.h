// Marker posts every 200 m counted back from the race's real finish, 10 m into the infield,
// each showing its metres to go in 3×5 block digits on both faces.
#pragma once

#include "scenery/trackside/ConstructorEscenografia.h"

#include "engine/scene3d/Path3D.h"

#include <array>

namespace zrv {

// The 3×5 block digits: five rows top to bottom of three cells, '1' filled.
const std::array<const char*, 5>* _mapa_numeros(char digito);

class PostesDistancia final : public ConstructorEscenografia {
public:
    double intervalo_metros = 200.0;
    int cantidad_maxima = 0;
    double altura_poste = 6.0, ancho_poste = 1.6, fondo_poste = 1.6;
    double altura_base = 1.6, ancho_base = 2.2, fondo_base = 2.2;
    double alto_ribete = 0.4;
    double grosor_trazo = 0.12;
    double alto_numero = 1.4;
    double separacion_digitos = 1.8;
    bool numeros_verticales = true;
    std::string color_poste = "ffffff";
    std::string color_base = "f2f2f2";
    std::string color_ribete = "7a142b";
    std::string color_numero = "7a142b";
    bool sin_sombreado = true;
    double alejar_de_pista = 10.0;
    bool invertir_lado = false;
    std::string camino_pista_path;
    // Leaves out posts farther from the finish than the race is long (the chosen distance).
    bool ocultar_si_la_carrera_es_mas_corta = false;
    bool mostrar_diagnostico = true;

    static void bind_class(engine::ClassInfo<PostesDistancia>& clase);

    explicit PostesDistancia(std::string name = "PostesDistancia")
        : ConstructorEscenografia(std::move(name)) {}

    void _reconstruir() override;

    engine::Path3D* camino_carrera() const;

protected:
    void _ready() override;

private:
    void _poste(const engine::Path3D& camino, double s, double d);
    void _numero(engine::Node3D& poste, double d);
    void _log(const std::string& texto) const;
};

}  // namespace zrv
