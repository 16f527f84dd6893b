// The grass of the turf oval: one triangle strip from the inner to the outer offset, grass
// tiled along and across, mowing stripes through a second UV set in an unlit shader. It stays
// on the turf oval on sand races; the weather tints it through `brillo_grama`.
#pragma once

#include "scenery/trackside/ConstructorEscenografia.h"

#include "engine/resources/ShaderMaterial.h"
#include "engine/resources/Texture.h"

namespace zrv {

class PistaGramagd final : public ConstructorEscenografia {
public:
    static constexpr double FRANJAS_POR_TEXTURA = 8.0;
    static const char* const CODIGO_SHADER;

    double offset_interior = 0.0;
    double offset_exterior = 120.0;
    int segmentos = 200;
    double altura = 0.05;
    double texturas_por_vuelta = 170.0;
    double repeticiones_ancho = 6.0;
    std::string textura;         // picture path, "" for none
    std::string textura_franjas;  // picture path, "" for none
    double metros_por_franja = 7.0;
    double intensidad_franjas = 1.0;
    double brillo_grama = 1.35;
    bool franjas_a_lo_largo = true;

    // Pictures given in code win over the paths.
    std::shared_ptr<engine::Texture> textura_recurso;
    std::shared_ptr<engine::Texture> textura_franjas_recurso;

    static void bind_class(engine::ClassInfo<PistaGramagd>& clase);

    explicit PistaGramagd(std::string name = "PistaGramagd") : ConstructorEscenografia(std::move(name)) {}

    void _reconstruir() override;

    // Stripe copies per lap: a whole number, at least 1, so the ring closes without a seam.
    static double repeticiones_franjas(double largo, double metros_por_franja);

protected:
    void _ready() override { _reconstruir(); }

private:
    void _al_cambiar_metros();
    std::shared_ptr<engine::Texture> cargar(const std::shared_ptr<engine::Texture>& dada,
                                            const std::string& ruta) const;
};

}  // namespace zrv
