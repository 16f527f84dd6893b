// Base of the scenery builders: the generated-node prefix rule, the three rebuild patterns
// (setter, coalesced to one deferred build per frame, and the editor's signature poll), and
// the turf oval they follow with its outward direction.
#pragma once

#include "scenery/trackside/KitMallas.h"

#include "engine/math/Curve3D.h"
#include "engine/resources/Material.h"
#include "engine/scene3d/MeshInstance3D.h"
#include "engine/scene3d/Node3D.h"

#include <memory>
#include <string>
#include <vector>

namespace zrv {

class TrackPath;

// The oval a builder follows, in global coordinates, with its centre for the outward side.
struct OvaloGlobal {
    const engine::Curve3D* curva = nullptr;
    engine::Transform3D colocacion;  // the track path's global placement
    double largo = 0.0;
    engine::Vector3 centro{0, 0, 0};

    engine::Vector3 punto(double d) const;  // wraps modulo the length
    // Unit horizontal direction away from the centre, across the tangent from p toward q.
    engine::Vector3 lateral(const engine::Vector3& p, const engine::Vector3& q) const;
};

// The turf oval of a track path (curva_grama, else its curve); false when there is none or
// it has no length. The centre is the mean of `muestras` points at equal distances.
// With `solo_activa` the race's own curve is followed instead (the sand oval on sand races).
bool ovalo_de(const TrackPath* pista, int muestras, OvaloGlobal& salida, bool solo_activa = false);

// A comma-separated list with blanks trimmed and empty items dropped.
std::vector<std::string> partir_lista(const std::string& texto);

// A colour tunable written as six hex digits; magenta for text that is not one.
engine::Color color_hex(const std::string& texto);

class ConstructorEscenografia : public engine::Node3D {
public:
    explicit ConstructorEscenografia(std::string name = {}) : engine::Node3D(std::move(name)) {}

    static void bind_class(engine::ClassInfo<ConstructorEscenografia>&) {}

    virtual void _reconstruir() = 0;

    // Coalesced pattern: one deferred rebuild, whatever the number of requests in a frame.
    void _pedir_reconstruccion();
    bool reconstruccion_pendiente() const { return _reconstruccion_pedida; }

    // Signature poll: the text of every tunable plus what the builder watches.
    virtual std::string _calcular_firma() const;
    const std::string& firma() const { return _firma; }

protected:
    // Detaches every child whose name starts with one of the prefixes; frees them at once or
    // at the end of the frame. Detaching first lets the new nodes take the same names.
    void liberar_generados(const std::vector<std::string>& prefijos, bool al_instante);
    // One mesh node per material key, named `base` + key, static and merged by material.
    void nodos_por_clave(const MapaClaves& mapa, const std::string& base,
                         const std::vector<std::pair<std::string, std::shared_ptr<engine::Material>>>& mats);
    // The tunables' text in declaration order (for signatures).
    std::string texto_tunables() const;

    // Signature-poll helpers: `_ready` of such a builder calls empezar_sondeo().
    void empezar_sondeo();
    void sondear(double delta);

    bool _reconstruccion_pedida = false;
    std::string _firma;
    double _reloj = 0.0;
};

}  // namespace zrv
