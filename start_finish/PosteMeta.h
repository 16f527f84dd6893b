// The finish post (`Caballos/PosteMeta`): a white column on a base with wine bands, the word
// "FINISH" in block letters down two faces and a logo coin on top. The scene places it under
// the finish line `Meta_LLegada`; it builds itself when ready and, at the end of that frame,
// once the track path has set up the race's finish, moves to the real finish of this race
// (oval or straight) beside the track, as a child of the track path, coin turned to the track.
#pragma once

#include "start_finish/UbicacionPoste.h"

#include "engine/core/ClassInfo.h"
#include "engine/scene3d/Node3D.h"

#include <memory>
#include <string>

namespace engine {
class Material;
}

namespace zrv {

class PosteMeta final : public engine::Node3D {
public:
    double altura_poste = 14.0;
    double ancho_poste = 2.6;
    double fondo_poste = 2.6;
    double altura_base = 3.0;
    double ancho_base = 3.8;
    double fondo_base = 3.8;
    double alto_ribete = 0.6;
    std::string texto = "FINISH";
    double grosor_trazo = 0.12;
    double alto_letra = 1.4;
    double separacion_letras = 1.8;
    bool mostrar_moneda = true;
    double tamano_moneda = 4.0;
    double grosor_canto = 0.7;
    double recorte_logo = 0.98;
    double altura_moneda = 21.6;
    double adelantar_moneda = 4.5;
    std::string ruta_logo = "Caballos/Logo_Moneda_ZRV_transparente.png";
    std::string ruta_logo_arena = "Caballos/Logo_Moneda_Morvanel.png";
    engine::Color color_poste{1.0f, 1.0f, 1.0f, 1.0f};
    engine::Color color_base{0.95f, 0.95f, 0.95f, 1.0f};
    engine::Color color_ribete{0.48f, 0.08f, 0.17f, 1.0f};
    engine::Color color_letra{0.48f, 0.08f, 0.17f, 1.0f};
    engine::Color color_moneda_dorado{0.91f, 0.75f, 0.35f, 1.0f};
    engine::Color color_moneda_vino{0.48f, 0.08f, 0.17f, 1.0f};
    bool sin_sombreado = true;
    double alejar_de_pista = 20.0;  // m from the path line, across the track
    bool invertir_lado = false;     // false: left of the direction of travel
    std::string camino_pista_path;  // empty: "/root/PistaDeCarrera/TrackPath"
    bool mostrar_diagnostico = true;

    static constexpr const char* LOGO_RESPALDO = "Caballos/Logo_ZRV.png";

    static void bind_class(engine::ClassInfo<PosteMeta>& clase);

    PosteMeta() : engine::Node3D("PosteMeta") {}

    void _construir();
    void _reubicar();
    // The image path the coin uses for this race (before the fallback).
    std::string ruta_logo_de_carrera() const;

protected:
    void _ready() override;

private:
    void _caja(const std::string& nombre, const engine::Vector3& tamano, double altura,
               const engine::Color& color);
    void _construir_moneda();
    void _girar_moneda(const engine::Vector3& hacia_pista);
    std::shared_ptr<engine::Material> _material(const engine::Color& color) const;
    void _log(const std::string& texto) const;
};

}  // namespace zrv
