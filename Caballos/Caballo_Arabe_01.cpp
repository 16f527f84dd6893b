/*
 * Drives a skeleton whose bones are looked up by name once and then posed by cached index.
 * Preparation fills the name map and copies its entries into plain integers; posing reads only
 * those integers, so it moves nothing until a preparation has run. A bone that was not found stays
 * at -1 and is skipped, while the rest of the horse keeps galloping.
 */
#include "Caballos/Caballo_Arabe_01.h"

#include "engine/core/Log.h"
#include "engine/scene3d/Skeleton3D.h"

#include <cmath>

namespace zrv {

namespace {

constexpr double DESFASE_REBOTE = 0.62;
constexpr double DESFASE_CUELLO = 0.28;
constexpr double DESFASE_COLA = 0.15;

double onda(double fase, double retraso) {
    return std::sin(engine::TAU * (fase - retraso));
}

}  // namespace

int buscar_hueso(const engine::Skeleton3D& esqueleto, std::string_view nombre) {
    for (int i = 0; i < esqueleto.get_bone_count(); ++i) {
        if (nombre_de_hueso_coincide(esqueleto.get_bone_name(i), nombre)) {
            return i;
        }
    }
    return -1;
}

std::vector<std::string> Caballo_Arabe_01::nombres_de_huesos() {
    std::vector<std::string> nombres = {"Root", "Spine_8", "Head_3", "Tail_0", "Tail_1"};
    for (const PataArabe& p : PATAS_ARABE) {
        for (int j = 0; j < 4; ++j) {
            nombres.push_back(std::string(p.prefijo) + "_" + std::to_string(j));
        }
    }
    return nombres;
}

int Caballo_Arabe_01::hueso(const std::string& nombre) const {
    auto it = _h.find(nombre);
    return it != _h.end() ? it->second : -1;
}

void Caballo_Arabe_01::_buscar_huesos(engine::Skeleton3D& esqueleto) {
    // Preparation can run again, so entries from an earlier skeleton must not survive.
    _h.clear();
    for (const std::string& nombre : nombres_de_huesos()) {
        const int i = buscar_hueso(esqueleto, nombre);
        if (i < 0) {
            engine::log_warn_line("Caballo_Galope: no encontré el hueso " + nombre);
        }
        _h[nombre] = i;
    }
    _raiz = hueso("Root");
    _cuello = hueso("Spine_8");
    _cabeza = hueso("Head_3");
    _cola_0 = hueso("Tail_0");
    _cola_1 = hueso("Tail_1");
    for (int p = 0; p < 4; ++p) {
        for (int j = 0; j < 4; ++j) {
            // Builds the same prefix and suffix as nombres_de_huesos; a name put together
            // differently here would miss the map and give -1.
            _patas[p][j] = hueso(std::string(PATAS_ARABE[p].prefijo) + "_" + std::to_string(j));
        }
    }
}

void Caballo_Arabe_01::_poner(engine::Skeleton3D& esqueleto, int hueso, double grados) {
    if (hueso < 0 || hueso >= esqueleto.get_bone_count()) {
        return;
    }
    const engine::Basis b =
        engine::basis_rotation({0.0f, 0.0f, 1.0f}, static_cast<float>(engine::deg_to_rad(grados)));
    esqueleto.set_bone_pose(hueso, engine::Transform3D{b, engine::Vector3(0.0f)});
}

void Caballo_Arabe_01::_posar(engine::Skeleton3D& esqueleto, double fuerza) {
    for (int p = 0; p < 4; ++p) {
        const PataArabe& pata = PATAS_ARABE[p];
        const ParametrosPata param = _parametros_pata(pata.delantera, amortiguar_apoyo);
        const CicloPata ciclo = ciclo_pata(posicion_pata(_fase, pata.desfase), param, _estirar);
        // Left and right take the gait with the same sign; only the rest offsets mirror.
        _poner(esqueleto, _patas[p][0], pata.reposo[0] + ciclo.s * fuerza);
        // With a cycle angle of 10 at strength 0.5, joint 1 of the left foreleg goes to 13.3 + 5 =
        // 18.3 degrees and that of the right one to -13.3 + 5 = -8.3.
        for (int j = 1; j < 4; ++j) {
            _poner(esqueleto, _patas[p][j], pata.reposo[j] + ciclo.angulo[j] * fuerza);
        }
    }
    if (_raiz >= 0 && _raiz < esqueleto.get_bone_count()) {
        // Only the bounce fades with strength; the lowering stays, so a horse at zero strength
        // still sits bajar_cuerpo down.
        const double alto = onda(_fase, DESFASE_REBOTE) * rebote_cuerpo * fuerza - bajar_cuerpo;
        esqueleto.set_bone_pose(
            _raiz, engine::Transform3D{engine::Basis(1.0f),
                                       engine::Vector3(0.0f, static_cast<float>(alto), 0.0f)});
    }
    _poner(esqueleto, _cuello,
           estirar_cuello + onda(_fase, DESFASE_CUELLO) * cabeceo_cuello * fuerza);
    _poner(esqueleto, _cabeza, -subir_nariz);
    _poner(esqueleto, _cola_0, -bajar_cola + onda(_fase, 0.0) * mover_cola * fuerza);
    // Trails the first tail bone by 0.15 strides and has no droop of its own.
    _poner(esqueleto, _cola_1, onda(_fase, DESFASE_COLA) * mover_cola * fuerza);
}

}  // namespace zrv
