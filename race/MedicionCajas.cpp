#include "race/MedicionCajas.h"

#include "race/CajaSustituta.h"

#include "engine/scene3d/BoneAttachment3D.h"
#include "engine/scene3d/MeshInstance3D.h"

#include <algorithm>

namespace zrv {

namespace {

constexpr double NARIZ_MAXIMA = 50.0;  // m

struct InfoMalla {
    bool es_malla = false;
    bool es_adjunto = false;
    CajaMedida caja;
};

// The half extents get their signs before the transform is applied, so a rotated or scaled node
// yields the true corners of its oriented box. tamano stays in local units, so node scale has no
// effect on the volume ranking.
CajaMedida caja_global(const engine::Node3D& nodo, const engine::Vector3& centro,
                       const engine::Vector3& tamano) {
    CajaMedida c;
    const engine::Transform3D t = nodo.global_transform();
    const engine::Vector3 h = tamano * 0.5f;
    int k = 0;
    for (int x = 0; x < 2; ++x) {
        for (int y = 0; y < 2; ++y) {
            for (int z = 0; z < 2; ++z) {
                c.esquinas[k++] = t.xform(centro + engine::Vector3(x ? h.x : -h.x, y ? h.y : -h.y,
                                                                   z ? h.z : -h.z));
            }
        }
    }
    c.tamano = tamano;
    return c;
}

InfoMalla info_de(const engine::Node& nodo) {
    InfoMalla info;
    if (dynamic_cast<const engine::BoneAttachment3D*>(&nodo) != nullptr) {
        info.es_adjunto = true;
    } else if (const auto* caja = dynamic_cast<const CajaSustituta*>(&nodo)) {
        info.es_malla = true;
        info.caja = caja_global(*caja, caja->centro, caja->tamano);
    } else if (const auto* malla = dynamic_cast<const engine::MeshInstance3D*>(&nodo);
               malla != nullptr && malla->mesh()) {
        const engine::AABB a = malla->get_aabb();
        info.es_malla = true;
        info.caja = caja_global(*malla, a.center(), a.size);
    }
    return info;
}

void recoger(const engine::Node& nodo, bool saltar_adjuntos, std::vector<CajaMedida>& salida) {
    const InfoMalla info = info_de(nodo);
    // Skipping an attachment drops its whole subtree, whereas a hidden mesh only loses its own box
    // and its children are still visited.
    if (info.es_adjunto && saltar_adjuntos) {
        return;
    }
    const auto* n3 = dynamic_cast<const engine::Node3D*>(&nodo);
    if (info.es_malla && n3 != nullptr && n3->is_visible_in_tree()) {
        salida.push_back(info.caja);
    }
    for (const auto& hijo : nodo.children()) {
        recoger(*hijo, saltar_adjuntos, salida);
    }
}

}  // namespace

std::vector<CajaMedida> cajas_visibles(const engine::Node& modelo, bool saltar_adjuntos) {
    std::vector<CajaMedida> cajas;
    recoger(modelo, saltar_adjuntos, cajas);
    return cajas;
}

double adelanto_de_esquinas(const std::vector<CajaMedida>& cajas, const engine::Vector3& origen,
                            const engine::Vector3& adelante) {
    if (cajas.empty()) {
        return 0.0;
    }
    // The reach is signed: when all corners lie behind origen the result is negative.
    double mejor = -1e300;
    for (const CajaMedida& c : cajas) {
        for (const engine::Vector3& e : c.esquinas) {
            mejor = std::max(mejor, static_cast<double>(glm::dot(e - origen, adelante)));
        }
    }
    return std::clamp(mejor, -NARIZ_MAXIMA, NARIZ_MAXIMA);
}

bool caja_del_cuerpo(const engine::Node& modelo, engine::Vector3& minimo, engine::Vector3& maximo) {
    const std::vector<CajaMedida> cajas = cajas_visibles(modelo, false);
    const CajaMedida* mayor = nullptr;
    // Starting below zero lets a flat box of volume 0 be chosen when there is nothing larger.
    double volumen_mayor = -1.0;
    for (const CajaMedida& c : cajas) {
        const double v = static_cast<double>(c.tamano.x) * c.tamano.y * c.tamano.z;
        if (v > volumen_mayor) {
            volumen_mayor = v;
            mayor = &c;
        }
    }
    if (mayor == nullptr) {
        return false;
    }
    minimo = maximo = mayor->esquinas[0];
    for (const engine::Vector3& e : mayor->esquinas) {
        minimo = glm::min(minimo, e);
        maximo = glm::max(maximo, e);
    }
    return true;
}

}  // namespace zrv
