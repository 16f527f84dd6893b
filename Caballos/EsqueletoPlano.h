// A plain copy of a skeleton's bones (names, parents, rests) with poses that follow the rest,
// as the engine's skeletons apply them: global = parent global · rest · pose, every pose a full
// affine transform. The cuartomilla and ingles gaits measure and fit their rest pose on such
// a copy, so the fitting touches no scene; tests and the bench build small ones by hand.
#pragma once

#include "engine/math/Math.h"

#include <string>
#include <string_view>
#include <vector>

namespace zrv {

class EsqueletoPlano {
public:
    // Adds a bone and returns its index; `padre` is an earlier bone or -1.
    int agregar(std::string nombre, int padre, const engine::Transform3D& reposo);

    int cantidad() const { return static_cast<int>(nombres_.size()); }
    const std::string& nombre(int i) const { return nombres_[i]; }
    int padre(int i) const { return padres_[i]; }
    const engine::Transform3D& reposo(int i) const { return reposos_[i]; }
    const engine::Transform3D& pose(int i) const { return poses_[i]; }
    bool valido(int i) const { return i >= 0 && i < cantidad(); }

    // First bone, in index order, that matches the name rule of the gaits; -1 when none does.
    int buscar(std::string_view nombre) const;
    bool tiene_hueso_terminado_en(std::string_view final_) const;

    void poner_pose(int i, const engine::Transform3D& pose);  // out of range: ignored
    void reiniciar_poses();
    engine::Transform3D pose_global(int i) const;  // identity for an index out of range
    engine::Vector3 posicion_global(int i) const { return pose_global(i).origin; }

private:
    std::vector<std::string> nombres_;
    std::vector<int> padres_;
    std::vector<engine::Transform3D> reposos_;
    std::vector<engine::Transform3D> poses_;
};

}  // namespace zrv
