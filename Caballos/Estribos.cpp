/*
 * Hangs a stirrup under each of the rider's feet and stretches its leather up to the saddle bar.
 * Building finds the rider's skeleton and toe bones, settles the bar position, and instances the
 * model once per side with shared materials. Every frame then places both stirrups from the
 * current bone poses, working in the rider's space. `_construido` links the two: while it is
 * false, each frame tries to build again, so a rider or skeleton that appears late is still picked
 * up.
 */
#include "Caballos/Estribos.h"

#include "Caballos/DatosModelo.h"
#include "Caballos/JineteLogica.h"

#include "engine/core/SceneTree.h"
#include "engine/resources/ResourceLoader.h"
#include "engine/scene3d/MeshInstance3D.h"
#include "engine/scene3d/Skeleton3D.h"

#include <algorithm>

namespace zrv {

using engine::Transform3D;
using engine::Vector3;

namespace {

// Depth-first search of the rider's subtree for a skeleton, never entering `fuera`.
engine::Skeleton3D* esqueleto_sin(engine::Node& n, const engine::Node* fuera) {
    // The caller passes its own node as `fuera`, so a skeleton inside a stirrup model is never
    // mistaken for the rider's.
    if (&n == fuera) {
        return nullptr;
    }
    if (auto* e = dynamic_cast<engine::Skeleton3D*>(&n)) {
        return e;
    }
    for (const auto& h : n.children()) {
        if (engine::Skeleton3D* e = esqueleto_sin(*h, fuera)) {
            return e;
        }
    }
    return nullptr;
}

// Position in the list equals bone index, so what the name lookup returns can be used directly on
// the skeleton.
std::vector<std::string> nombres_huesos(const engine::Skeleton3D& esq) {
    std::vector<std::string> v(esq.get_bone_count());
    for (int i = 0; i < esq.get_bone_count(); ++i) {
        v[i] = esq.get_bone_name(i);
    }
    return v;
}

}  // namespace

void Estribos::bind_class(engine::ClassInfo<Estribos>& c) {
    c.tunable("modelo_estribo", &Estribos::modelo_estribo, &Estribos::_cambio_modelo);
    c.tunable("tamano_estribo", &Estribos::tamano_estribo);
    c.tunable("enganche_silla", &Estribos::enganche_silla);
    c.tunable("planta_pie", &Estribos::planta_pie);
    c.tunable("ancho_correa", &Estribos::ancho_correa);
    c.tunable("grosor_correa", &Estribos::grosor_correa);
    c.tunable("color_metal", &Estribos::color_metal, &Estribos::_recolorear);
    c.tunable("color_correa", &Estribos::color_correa, &Estribos::_recolorear);
}

void Estribos::_ready() {
    set_process(true);
    _construir();
}

// The materials do not exist until a build has got far enough to create them, hence the null
// checks; a colour set earlier is used at creation.
void Estribos::_recolorear() {
    if (_metal) {
        _metal->albedo_color = color_metal;
    }
    if (_cuero) {
        _cuero->albedo_color = color_correa;
    }
}

// Starts by dropping what an earlier build left, even a partial one, so it can be run again at any
// time. Each early return leaves `_construido` false.
void Estribos::_construir() {
    for (auto& e : _estribos) {
        if (engine::Node3D* n = e.get()) {
            n->queue_free();
        }
        e = {};
    }
    for (auto& c : _correas) {
        c = {};
    }
    _construido = false;
    engine::Node* jinete = parent();
    if (jinete == nullptr || modelo_estribo.empty() || !is_inside_tree()) {
        return;
    }
    engine::Skeleton3D* esq = esqueleto_sin(*jinete, this);
    if (esq == nullptr) {
        return;
    }
    const auto nombres = nombres_huesos(*esq);
    _dedos[0] = hueso_por_nombre(nombres, "LeftToeBase");
    _dedos[1] = hueso_por_nombre(nombres, "RightToeBase");
    if (_dedos[0] < 0 || _dedos[1] < 0) {
        return;
    }
    _esq = engine::Ref<engine::Skeleton3D>(esq);
    // Left at its default, the bar comes from the generated model's own data.
    if (enganche_silla == Estribos().enganche_silla) {
        // The value read is written into the tunable itself, so once it differs from the default,
        // later builds keep it and skip the file. Anything but an array of three numbers is
        // ignored.
        auto doc = datos_del_modelo(*jinete);
        if (doc && doc->json.is_object() && doc->json.contains("enganche_silla")) {
            const auto& e = doc->json["enganche_silla"];
            if (e.is_array() && e.size() == 3 && e[0].is_number() && e[1].is_number() && e[2].is_number()) {
                enganche_silla = Vector3(e[0].get<float>(), e[1].get<float>(), e[2].get<float>());
            }
        }
    }
    // One metal and one leather material serve both sides, which lets `_recolorear` change the
    // pair with a single assignment.
    _metal = engine::StandardMaterial3D::create(color_metal);
    _metal->metallic = 0.8f;
    _metal->roughness = 0.35f;
    _cuero = engine::StandardMaterial3D::create(color_correa);
    _cuero->roughness = 0.8f;
    for (int lado = 0; lado < 2; ++lado) {
        std::unique_ptr<engine::Node> inst = tree().resources().instance(modelo_estribo);
        auto* raiz = dynamic_cast<engine::Node3D*>(inst.get());
        if (raiz == nullptr) {
            return;
        }
        // Ownership passes to the tree here; `raiz` still points at the same node.
        add_child_node(std::move(inst));
        _estribos[lado] = engine::Ref<engine::Node3D>(raiz);
        std::vector<engine::Node*> pila{raiz};
        while (!pila.empty()) {  // depth-first, children in order
            engine::Node* n = pila.back();
            pila.pop_back();
            if (auto* mi = dynamic_cast<engine::MeshInstance3D*>(n)) {
                if (mi->name().find("Correa") != std::string::npos) {
                    mi->set_material_override(_cuero);
                    _correas[lado] = engine::Ref<engine::Node3D>(mi);
                } else {
                    mi->set_material_override(_metal);
                }
            }
            // Pushed last to first, so the first child is popped next.
            for (size_t i = n->get_child_count(); i > 0; --i) {
                pila.push_back(n->get_child(i - 1));
            }
        }
    }
    _construido = true;
}

void Estribos::_process(double) {
    if (!_construido) {
        _construir();
        if (!_construido) {
            return;
        }
    }
    auto* jinete = dynamic_cast<engine::Node3D*>(parent());
    engine::Skeleton3D* esq = _esq.get();
    if (jinete == nullptr || esq == nullptr) {
        // The rider or its skeleton is gone: the next frame rebuilds from scratch instead of using
        // stale references.
        _construido = false;
        return;
    }
    // Placements are computed in the rider's space, but the stirrups are children of this node, so
    // its own transform has to be undone.
    const Transform3D al_nodo = transform().affine_inverse();
    const Transform3D esq_a_jinete = jinete->global_transform().affine_inverse() * esq->global_transform();
    // `enganche_silla` is given in the space of the rider's parent; this brings it into the
    // rider's.
    const Transform3D enganche_a_jinete = jinete->transform().affine_inverse();
    // The parent's Z axis seen by the rider: the sideways direction, as the mirrored bar below
    // also shows.
    const Vector3 c = engine::normalized_or_zero(enganche_a_jinete.basis[2]);
    const double g = engine::basis_scale(jinete->global_transform().basis).x;
    // A size of zero or less would collapse the stirrup and divide the leather by zero.
    const double t = std::max(tamano_estribo, 0.01);
    // Divides out the rider's world scale so that `tamano_estribo` holds in the world: size 1
    // under a rider scaled 0.5 gives s = 2, and 2 × 0.5 = 1.
    const float s = static_cast<float>(t / std::max(g, 0.0001));
    for (int lado = 0; lado < 2; ++lado) {
        engine::Node3D* estribo = _estribos[lado].get();
        if (estribo == nullptr) {
            _construido = false;
            return;
        }
        Vector3 barra_local = enganche_silla;
        if (lado == 1) {
            barra_local.z = -barra_local.z;
        }
        const Vector3 barra = enganche_a_jinete.xform(barra_local);
        const Vector3 pie = esq_a_jinete.xform(esq->get_bone_global_pose(_dedos[lado]).xform(planta_pie));
        Vector3 arriba = barra - pie;
        const float d = glm::length(arriba);
        // With foot and bar at one point there is no direction to hang along, so the stirrup keeps
        // its last placement.
        if (d < 0.0001f) {
            continue;
        }
        arriba /= d;
        // Removing the part of `c` that runs along `arriba` leaves an X axis square to the
        // leather; the cross product completes the frame.
        const Vector3 x = engine::normalized_or_zero(c - arriba * glm::dot(c, arriba));
        const Vector3 z = glm::cross(x, arriba);
        const engine::Basis ejes(x * s, arriba * s, z * s);
        // The origin is shifted so that the model's point at height Y_PISADERA, and not its
        // origin, lands on the sole.
        const Transform3D lugar{ejes, pie - ejes * Vector3(0, static_cast<float>(Y_PISADERA), 0)};
        estribo->set_transform(al_nodo * lugar);
        if (engine::Node3D* correa = _correas[lado].get()) {
            // Height of the bar in the model's own units: with d = 0.6 and s = 2 it lies 0.3 above
            // the tread.
            const double yb = Y_PISADERA + d / s;
            // The floor keeps the leather's scale positive when the bar comes down to its lower
            // end.
            const double largo = std::max(yb - Y_CORREA_ABAJO, 0.001);
            // Width and thickness are world sizes, so the stirrup's size is divided out: a width
            // of 0.04 on a 0.02 model at t = 2 gives a factor of 1.
            const Vector3 k(static_cast<float>((ancho_correa / ANCHO_CORREA_MODELO) / t),
                            static_cast<float>(largo / LARGO_CORREA_MODELO),
                            static_cast<float>((grosor_correa / GROSOR_CORREA_MODELO) / t));
            correa->set_transform(Transform3D{engine::Basis(Vector3(k.x, 0, 0), Vector3(0, k.y, 0), Vector3(0, 0, k.z)),
                                              Vector3(0, static_cast<float>(yb), 0)});
        }
    }
}

}  // namespace zrv
