/*
 * Keeps bones in parallel arrays that grow together, so one index reads a bone's name, parent,
 * rest and pose, and global poses are worked out on request by walking up the parents.
 */
#include "Caballos/EsqueletoPlano.h"

#include "Caballos/ModeloGalope.h"

namespace zrv {

int EsqueletoPlano::agregar(std::string nombre, int padre, const engine::Transform3D& reposo) {
    const int i = cantidad();
    nombres_.push_back(std::move(nombre));
    // A parent must already exist, otherwise the bone becomes a root; parents thus have lower
    // indices and the walk in `pose_global` must end.
    padres_.push_back(padre >= 0 && padre < i ? padre : -1);
    reposos_.push_back(reposo);
    poses_.emplace_back();
    return i;
}

int EsqueletoPlano::buscar(std::string_view nombre) const {
    for (int i = 0; i < cantidad(); ++i) {
        if (nombre_de_hueso_coincide(nombres_[i], nombre)) {
            return i;
        }
    }
    return -1;
}

// Case-sensitive; an empty ending matches as soon as there is one bone.
bool EsqueletoPlano::tiene_hueso_terminado_en(std::string_view final_) const {
    for (const std::string& n : nombres_) {
        if (n.size() >= final_.size() &&
            n.compare(n.size() - final_.size(), final_.size(), final_.data(), final_.size()) == 0) {
            return true;
        }
    }
    return false;
}

void EsqueletoPlano::poner_pose(int i, const engine::Transform3D& pose) {
    if (valido(i)) {
        poses_[i] = pose;
    }
}

void EsqueletoPlano::reiniciar_poses() {
    for (auto& p : poses_) {
        p = engine::Transform3D{};
    }
}

engine::Transform3D EsqueletoPlano::pose_global(int i) const {
    if (!valido(i)) {
        return {};
    }
    engine::Transform3D t = reposos_[i] * poses_[i];
    // Each ancestor multiplies from the left: for a chain 0, 1, 2 the result is r0·p0·r1·p1·r2·p2.
    for (int p = padres_[i]; p >= 0; p = padres_[p]) {
        t = reposos_[p] * poses_[p] * t;
    }
    return t;
}

}  // namespace zrv
