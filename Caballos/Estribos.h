// The two stirrups of one horse, a child of the rider: each tread sits under the rider's toe
// and its leather stretches straight up to the stirrup bar on the saddle, every frame.
#pragma once

#include "engine/core/ClassInfo.h"
#include "engine/core/Ref.h"
#include "engine/resources/StandardMaterial3D.h"
#include "engine/scene3d/Node3D.h"

#include <memory>
#include <string>

namespace engine {
class Skeleton3D;
}

namespace zrv {

// The stirrup model's own measures (its units, y up, origin at the top of the leather).
constexpr double Y_PISADERA = -0.4434;
constexpr double Y_CORREA_ABAJO = -0.33;
constexpr double LARGO_CORREA_MODELO = 0.33;
constexpr double ANCHO_CORREA_MODELO = 2.5;
constexpr double GROSOR_CORREA_MODELO = 0.5;

class Estribos : public engine::Node3D {
public:
    std::string modelo_estribo;
    double tamano_estribo = 1.0;
    engine::Vector3 enganche_silla{0.11f, 0.24f, 0.27f};
    engine::Vector3 planta_pie{0, 0, -0.0137f};
    double ancho_correa = 2.5;
    double grosor_correa = 0.5;
    engine::Color color_metal = engine::Color::hex("96969b");
    engine::Color color_correa = engine::Color::hex("3a2618");

    explicit Estribos(std::string name = "Estribos") : Node3D(std::move(name)) {}
    static void bind_class(engine::ClassInfo<Estribos>& c);

    bool construido() const { return _construido; }
    engine::Node3D* estribo(int lado) const { return _estribos[lado].get(); }
    engine::Node3D* correa(int lado) const { return _correas[lado].get(); }
    const std::shared_ptr<engine::StandardMaterial3D>& material_metal() const { return _metal; }
    const std::shared_ptr<engine::StandardMaterial3D>& material_correa() const { return _cuero; }

protected:
    void _ready() override;
    void _process(double delta) override;

private:
    bool _construido = false;
    engine::Ref<engine::Skeleton3D> _esq;
    int _dedos[2] = {-1, -1};
    engine::Ref<engine::Node3D> _estribos[2];
    engine::Ref<engine::Node3D> _correas[2];
    std::shared_ptr<engine::StandardMaterial3D> _metal;
    std::shared_ptr<engine::StandardMaterial3D> _cuero;

    void _construir();
    void _cambio_modelo() { _construido = false; }
    void _recolorear();
};

}  // namespace zrv
