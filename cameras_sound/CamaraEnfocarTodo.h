// The author's framing camera: setting its switch `enfocar_ahora` measures everything visible
// below a chosen node (by default the current scene) and puts the camera straight above it, far
// enough to see it all, with a far plane to match. It takes no part in the race: nothing calls
// it and it does nothing every frame. Scene files may set the switch once the node is in the
// tree; `zorventa --overview FILE` uses it to write a picture of a whole scene from above.
#pragma once

#include "engine/core/ClassInfo.h"
#include "engine/resources/AABB.h"
#include "engine/scene3d/Camera3D.h"

#include <optional>
#include <string>
#include <vector>

namespace zrv {

// The names of `lista` (comma-separated), blanks around each trimmed, empty entries dropped.
std::vector<std::string> nombres_a_ignorar(const std::string& lista);

// Where the camera stands over a global box: its field of view, distance and far plane.
struct Encuadre {
    double campo = 70.0;  // degrees, vertical
    double distancia = 1.0;  // m above the box's top
    engine::Vector3 posicion{0.0f};
    double lejos = 0.0;   // m
};
// `campo` below 5 counts as 70 and above 170 as 170; `margen` at least 1, `aspecto` at least
// 0.1; the distance fits the box's depth (z) in the height of the view and its width (x) in the
// width, and is at least 1 m.
Encuadre encuadre_desde_arriba(const engine::AABB& caja, double campo, double margen,
                               double aspecto);

class CamaraEnfocarTodo final : public engine::Camera3D {
public:
    std::string raiz_a_enfocar;  // node path; empty: the current scene, else the parent
    double campo_de_vision = 70.0;  // degrees
    double margen = 1.15;
    double relacion_aspecto = 1.777;
    std::string ignorar_por_nombre;  // comma-separated node names, left out with their subtrees
    bool ignorar_ocultos = true;
    bool enfocar_ahora = false;  // the switch: true frames at once, and it reads false again

    explicit CamaraEnfocarTodo(std::string name = "CamaraEnfocarTodo")
        : Camera3D(std::move(name)) {}
    static void bind_class(engine::ClassInfo<CamaraEnfocarTodo>& info);

    // Frames the chosen subtree (the switch's action); false when it stopped with an error line.
    bool enfocar();

private:
    void _al_cambiar_interruptor();
    engine::Node* _raiz() const;
};

}  // namespace zrv
