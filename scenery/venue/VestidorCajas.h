// Base of the venue builders that dress placeholder boxes: finds its sibling boxes by name
// prefix, hides them and builds one holder per box, in that box's frame, so moving a box in the
// editor moves its dressing. The holders are rebuilt at every load, never saved.
#pragma once

#include "scenery/venue/MarcoCaja.h"

#include "scenery/trackside/ConstructorEscenografia.h"

#include "engine/resources/StandardMaterial3D.h"
#include "engine/scene3d/CSGBox3D.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace zrv {

// Material keys in the order they were made; a key missing here drops its shapes.
using MaterialesVestido = std::vector<std::pair<std::string, std::shared_ptr<engine::Material>>>;

std::shared_ptr<engine::Material> buscar_material(const MaterialesVestido& mats, const std::string& clave);

class VestidorCajas : public ConstructorEscenografia {
public:
    std::string prefijo_cajas;
    bool ocultar_cajas = true;
    bool sin_sombreado = false;

    explicit VestidorCajas(std::string name, std::string prefijo)
        : ConstructorEscenografia(std::move(name)), prefijo_cajas(std::move(prefijo)) {}

    static void bind_class(engine::ClassInfo<VestidorCajas>& clase);

    // The parent's boxes whose names start with the prefix, in child order.
    std::vector<engine::CSGBox3D*> _cajas() const;
    virtual MaterialesVestido _materiales() = 0;
    void _reconstruir() override;
    std::string _calcular_firma() const override;

    // The key's triangle list; a builder may gather keys into a shared surface.
    virtual ListaTriangulos& _st(MapaClaves& mapa, const std::string& clave);

protected:
    virtual ReglaMarco regla_marco(const engine::CSGBox3D& caja) const;
    // Runs once per rebuild before the boxes are dressed.
    virtual void antes_de_vestir(const std::vector<engine::CSGBox3D*>& cajas) {}
    virtual void _construir(engine::Node3D& sosten, float W, float D, const MaterialesVestido& mats,
                            const engine::CSGBox3D& caja, size_t indice) = 0;
    // Text of the boxes (name, placement, size) for the signature.
    static std::string texto_caja(const engine::CSGBox3D& caja);

    // One static mesh per key that has a material, named by the key, with that override.
    static void colocar_mallas(engine::Node3D& sosten, const MapaClaves& mapa, const MaterialesVestido& mats);
    std::shared_ptr<engine::StandardMaterial3D> material_liso(const std::string& hex) const;
    std::shared_ptr<engine::StandardMaterial3D> material_metal(const std::string& hex, float metal,
                                                               float aspereza) const;
    // The logo picture as a two-sided scissored material; null when it does not load.
    std::shared_ptr<engine::Material> material_logo(const std::string& ruta) const;

    void _ready() override;
    void _process(double delta) override;
};

}  // namespace zrv
