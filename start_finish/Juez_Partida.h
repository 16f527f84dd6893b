// The script on the starter's judge model (`Caballos/Juez_Partida`), a child of the podium:
// when ready it gives the model private unshaded copies of its materials and dresses it for
// sand races (suit image, skirt and band colours by material name); every frame it makes the
// podium follow the gate's visibility and rings the bell ("TocarTimbre") once when the gate's
// countdown is about to end. Juez_PartidaTexturas is the variant that swaps the model's
// embedded texture for an image file instead of dressing it for sand.
#pragma once

#include "engine/core/ClassInfo.h"
#include "engine/scene3d/Node3D.h"

#include <string>

namespace zrv {

class Juez_Partida : public engine::Node3D {
public:
    double segundos_antes_de_largar = 0.7;  // s of countdown left at which the bell rings
    double velocidad_animacion = 1.0;
    bool sin_sombreado = true;
    std::string traje_arena = "Caballos/Juez_Traje_Arena.png";
    std::string color_faldon_arena = "5b2a86";
    std::string color_cinta_arena = "ffd84a";
    std::string textura_juez;  // variant: replaces the model's embedded texture

    static void bind_class(engine::ClassInfo<Juez_Partida>& clase);

    Juez_Partida() : Juez_Partida(false) {}

    bool ya_toco() const { return _ya_toco; }

protected:
    explicit Juez_Partida(bool variante_textura);

    void _ready() override;
    void _process(double delta) override;

private:
    void _preparar_materiales();

    bool _variante_textura;
    bool _ya_toco = false;
};

}  // namespace zrv
