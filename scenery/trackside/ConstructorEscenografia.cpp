/*
 * Shared groundwork for the scenery builders: sampling an oval in global space, removing and
 * adding generated children, and deciding when to rebuild. ovalo_de fills an OvaloGlobal, whose
 * punto and lateral then give positions along the curve and the outward direction at each. A
 * rebuild comes either from _pedir_reconstruccion or from polling, where sondear compares a text
 * of the tunables with the one in _firma. Generated nodes are recognised by name prefix alone.
 */
#include "scenery/trackside/ConstructorEscenografia.h"

#include "race/TrackPath.h"

#include "engine/core/SceneTree.h"

#include <cmath>
#include <sstream>

namespace zrv {

using engine::Vector3;

// Distances wrap round the lap, so largo + 5 gives the point at 5 and -5 the one at largo - 5.
// largo must be above zero, which ovalo_de checks.
Vector3 OvaloGlobal::punto(double d) const {
    const double local = engine::fposmod(d, largo);
    return colocacion.xform(curva->sample_baked(local));
}

// Turns the flattened direction from p to q by a right angle and flips it if it faces centro, so a
// positive offset means outward whichever way the curve runs. About a centre at the origin, p (0,
// 0, -10) heading +x or -x gives (0, 0, -1) both times. Coinciding points fall back to heading +x.
Vector3 OvaloGlobal::lateral(const Vector3& p, const Vector3& q) const {
    Vector3 t = q - p;
    t.y = 0.0f;
    if (glm::length(t) < 1e-6f) {
        t = Vector3(1, 0, 0);
    }
    t = glm::normalize(t);
    Vector3 l(t.z, 0.0f, -t.x);
    const Vector3 fuera(p.x - centro.x, 0.0f, p.z - centro.z);
    if (glm::dot(l, fuera) < 0.0f) {
        l = -l;
    }
    return l;
}

bool ovalo_de(const TrackPath* pista, int muestras, OvaloGlobal& salida, bool solo_activa) {
    if (pista == nullptr) {
        return false;
    }
    // The turf curve wins when there is one, unless solo_activa asks for the active curve. salida
    // keeps a plain pointer, so it must not outlive the track's hold on that curve.
    const engine::Curve3D* curva =
        pista->curva_grama && !solo_activa ? pista->curva_grama.get() : pista->curve().get();
    if (curva == nullptr || curva->point_count() < 2) {
        return false;
    }
    salida.curva = curva;
    salida.largo = curva->baked_length();
    if (!(salida.largo > 0.0)) {
        return false;
    }
    salida.colocacion = pista->global_transform();
    muestras = std::max(muestras, 1);
    Vector3 suma(0.0f);
    for (int i = 0; i < muestras; ++i) {
        suma += salida.punto(salida.largo * i / muestras);
    }
    // The mean of evenly spaced samples, needed by lateral; more samples bring it closer to the
    // true middle.
    salida.centro = suma / float(muestras);
    return true;
}

std::vector<std::string> partir_lista(const std::string& texto) {
    std::vector<std::string> items;
    std::stringstream ss(texto);
    std::string item;
    while (std::getline(ss, item, ',')) {
        // Trims spaces and tabs at the ends and drops blank items: "a, b,,c " gives a, b and c.
        const size_t a = item.find_first_not_of(" \t");
        if (a == std::string::npos) {
            continue;
        }
        const size_t b = item.find_last_not_of(" \t");
        items.push_back(item.substr(a, b - a + 1));
    }
    return items;
}

engine::Color color_hex(const std::string& texto) { return engine::Color::hex(texto); }

void ConstructorEscenografia::_pedir_reconstruccion() {
    if (!is_inside_tree() || _reconstruccion_pedida) {
        return;
    }
    // While this flag is up, further requests queue nothing, so several changes in a row share one
    // rebuild.
    _reconstruccion_pedida = true;
    tree().call_deferred(*this, &ConstructorEscenografia::_reconstruir);
}

std::string ConstructorEscenografia::texto_tunables() const {
    std::string texto;
    const engine::ClassRecord* registro = class_record();
    if (registro == nullptr) {
        return texto;
    }
    // Only the builder's own tunables: Node3D's placement is watched where it matters.
    for (const engine::ClassRecord* r = registro; r != nullptr; r = r->parent) {
        if (r->name == "ConstructorEscenografia") {
            break;
        }
        std::string propio;
        for (const engine::PropertyInfo& p : r->properties) {
            propio += p.name + "=" + p.get(*this).as_string() + ";";
        }
        // Put in front, so settings of the base classes come before those of the derived ones.
        texto = propio + texto;
    }
    return texto;
}

std::string ConstructorEscenografia::_calcular_firma() const { return texto_tunables(); }

void ConstructorEscenografia::liberar_generados(const std::vector<std::string>& prefijos,
                                                bool al_instante) {
    // Gathered first because remove_child changes the list being walked; the break keeps a child
    // that matches two prefixes from being removed twice.
    std::vector<engine::Node*> viejos;
    for (const auto& hijo : children()) {
        for (const std::string& prefijo : prefijos) {
            if (hijo->name().starts_with(prefijo)) {
                viejos.push_back(hijo.get());
                break;
            }
        }
    }
    for (engine::Node* n : viejos) {
        std::unique_ptr<engine::Node> suelto = remove_child(*n);
        // Either way the child is detached now, before new ones are added. Without al_instante its
        // destruction waits for the deferred call; otherwise it dies at the end of this pass. The
        // shared_ptr makes the lambda copyable, which a captured unique_ptr would not.
        if (!al_instante && is_inside_tree()) {
            auto resto = std::make_shared<std::unique_ptr<engine::Node>>(std::move(suelto));
            tree().call_deferred(*this, [resto] { resto->reset(); });
        }
    }
}

void ConstructorEscenografia::nodos_por_clave(
    const MapaClaves& mapa, const std::string& base,
    const std::vector<std::pair<std::string, std::shared_ptr<engine::Material>>>& mats) {
    for (const auto& [clave, lista] : mapa.claves()) {
        if (lista->datos.positions.empty()) {
            continue;
        }
        auto malla = std::make_shared<engine::ArrayMesh>();
        std::shared_ptr<engine::Material> mat;
        // If a key appears twice the last material wins; a key without a match leaves it null.
        for (const auto& [k, m] : mats) {
            if (k == clave) {
                mat = m;
            }
        }
        malla->add_surface(lista->datos, mat, clave);
        auto nodo = std::make_unique<engine::MeshInstance3D>(base + "_" + clave);
        nodo->set_mesh(std::move(malla));
        nodo->static_merge = true;
        add_child(std::move(nodo));
    }
}

void ConstructorEscenografia::empezar_sondeo() {
    // Processing runs only in the editor, so elsewhere the scenery is built once by the deferred
    // call below and not polled.
    set_process(tree().is_editor());
    tree().call_deferred(*this, &ConstructorEscenografia::_reconstruir);
}

void ConstructorEscenografia::sondear(double delta) {
    if (!is_inside_tree() || !tree().is_editor()) {
        return;
    }
    _reloj += delta;
    // Compares at most twice a second, since building the text visits each tunable. A _reconstruir
    // used with polling has to refresh _firma, or each check would rebuild.
    if (_reloj < 0.5) {
        return;
    }
    _reloj = 0.0;
    if (_calcular_firma() != _firma) {
        _reconstruir();
    }
}

}  // namespace zrv
