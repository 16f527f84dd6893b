// The plain grass band: like the turf band but on the race's own oval (the sand oval on sand
// races), a closed ring of samples, no stripes and a standard unlit material.
#pragma once

#include "scenery/trackside/ConstructorEscenografia.h"

#include "engine/resources/Texture.h"

namespace zrv {

class CamaraPersecusion final : public ConstructorEscenografia {
public:
    std::string trackpath_path = "../TrackPath";
    double offset_interior = 0.0;
    double offset_exterior = 120.0;
    int segmentos = 200;
    double altura = 0.05;
    double texturas_por_vuelta = 20.0;
    double repeticiones_ancho = 6.0;
    std::string textura;  // picture path, "" for none
    std::shared_ptr<engine::Texture> textura_recurso;  // given in code, wins over the path

    static void bind_class(engine::ClassInfo<CamaraPersecusion>& clase);

    explicit CamaraPersecusion(std::string name = "Camara_Persecusion")
        : ConstructorEscenografia(std::move(name)) {}

    void _reconstruir() override;

protected:
    void _ready() override { _reconstruir(); }
};

}  // namespace zrv
