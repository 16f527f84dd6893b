// A small synthetic horse skeleton for the gait tests, built from wanted global placements.
#pragma once

#include "Caballos/AjusteReposo.h"
#include "Caballos/EsqueletoPlano.h"

#include "engine/scene3d/Skeleton3D.h"

#include <cmath>
#include <map>
#include <string>

namespace zrv {
namespace prueba {

using engine::Transform3D;
using engine::Vector3;

// A small horse skeleton facing -Z with y up. Every bone's frame has its Z axis along +X (the
// side), as the rigs' rule asks; rests are derived from the wanted global placements.
struct CaballoDePrueba {
    EsqueletoPlano esq;
    std::map<int, Transform3D> globales;
    engine::Basis marco = engine::basis_rotation({0, 1, 0}, static_cast<float>(engine::PI / 2));

    int hueso(const std::string& nombre, int padre, Vector3 pos) {
        const Transform3D global{marco, pos};
        const Transform3D reposo = padre >= 0 ? globales[padre].affine_inverse() * global : global;
        const int i = esq.agregar(nombre, padre, reposo);
        globales[i] = global;
        return i;
    }

    // A leg from its five joint places, scaled about joint 0 by `largo`.
    void pata(const std::string& prefijo, int padre, float x, const Vector3 (&p)[5], float largo) {
        int anterior = padre;
        for (int j = 0; j < 5; ++j) {
            const Vector3 base(x, p[0].y, p[0].z);
            const Vector3 pos = base + (Vector3(x, p[j].y, p[j].z) - base) * largo;
            anterior = hueso(prefijo + "_" + std::to_string(j), anterior, pos);
        }
    }

    CaballoDePrueba(float largo_delantera_der = 1.0f, bool segmento_nulo = false,
                    float lean_trasero = 0.0f, float giro_cabeza_grados = 0.0f) {
        const int raiz = hueso("Root", -1, {0, 1.0f, 0});
        const int cadera = hueso("Spine_0", raiz, {0, 1.0f, 0.3f});
        const int frente = hueso("Spine_2", raiz, {0, 1.05f, -0.4f});
        const int cuello = hueso("bone_6", frente, {0, 1.2f, -0.6f});
        const int medio = hueso("bone_7", cuello, {0, 1.3f, -0.7f});
        const float a = static_cast<float>(engine::deg_to_rad(giro_cabeza_grados));
        hueso("bone_9", medio,
              Vector3(0, 1.2f, -0.6f) + 0.4f * Vector3(std::sin(a), 0.75f, -std::cos(a)));
        const int cola = hueso("Tail_0", cadera, {0, 1.05f, 0.6f});
        const int cola2 = hueso("Tail_1", cola, {0, 0.95f, 0.75f});
        hueso("bone_32", cola2, {0, 0.85f, 0.85f});
        const Vector3 delantera[5] = {{0, 1.0f, -0.5f},
                                      {0, 0.72f, -0.55f},
                                      {0, 0.42f, -0.55f},
                                      {0, 0.12f, -0.55f},
                                      {0, 0.02f, -0.60f}};
        Vector3 delantera_der[5];
        std::copy(delantera, delantera + 5, delantera_der);
        if (segmento_nulo) {
            delantera_der[3] = delantera_der[2];  // two joints at one place
        }
        const Vector3 trasera[5] = {{0, 1.0f, 0.5f},
                                    {0, 0.75f, 0.37f},
                                    {0, 0.45f, 0.52f},
                                    {0, 0.12f, 0.52f},
                                    {0, 0.02f, 0.47f}};
        pata("0_Left_Limb", frente, 0.2f, delantera, 1.0f);
        pata("0_Right_Limb", frente, -0.2f, delantera_der, largo_delantera_der);
        pata("1_Left_Limb", cadera, 0.2f, trasera, 1.0f);
        pata("1_Right_Limb", cadera, -0.2f, trasera, 1.0f);
        if (lean_trasero != 0.0f) {
            // Lean both hind legs sideways: every joint below the hip moves out.
            for (const char* prefijo : {"1_Left_Limb", "1_Right_Limb"}) {
                for (int j = 1; j < 5; ++j) {
                    const int i = esq.buscar(std::string(prefijo) + "_" + std::to_string(j));
                    globales[i].origin.x += lean_trasero * static_cast<float>(j) / 4.0f;
                }
            }
            // Rebuild the rests from the moved placements.
            EsqueletoPlano nuevo;
            for (int i = 0; i < esq.cantidad(); ++i) {
                const int p = esq.padre(i);
                nuevo.agregar(esq.nombre(i), p,
                              p >= 0 ? globales[p].affine_inverse() * globales[i] : globales[i]);
            }
            esq = nuevo;
        }
    }

    HuesosAjuste huesos() const {
        HuesosAjuste h;
        h.raiz = esq.buscar("Root");
        h.cuello = esq.buscar("bone_6");
        h.cabeza = esq.buscar("bone_9");
        h.frente = esq.buscar("Spine_2");
        h.cola = {esq.buscar("Tail_0"), esq.buscar("Tail_1"), esq.buscar("bone_32")};
        const char* prefijos[4] = {"0_Left_Limb", "0_Right_Limb", "1_Left_Limb", "1_Right_Limb"};
        for (int p = 0; p < 4; ++p) {
            h.patas[p].delantera = p < 2;
            for (int j = 0; j < 5; ++j) {
                h.patas[p].junta[j] =
                    esq.buscar(std::string(prefijos[p]) + "_" + std::to_string(j));
            }
        }
        return h;
    }
};

// Copies the bones into an engine skeleton (same indices).
inline void copiar_a(const EsqueletoPlano& esq, engine::Skeleton3D& destino) {
    for (int i = 0; i < esq.cantidad(); ++i) {
        destino.add_bone(esq.nombre(i));
        destino.set_bone_parent(i, esq.padre(i));
        destino.set_bone_rest(i, esq.reposo(i));
    }
}

}  // namespace prueba
}  // namespace zrv
