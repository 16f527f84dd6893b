/*
 * Pairs each class with its direct base as the second template argument, bases first; Node, the
 * root, names itself as its own base.
 */
#include "engine/app/CoreClasses.h"

#include "engine/core/ClassInfo.h"
#include "engine/core/Node.h"
#include "engine/scene3d/Node3D.h"
#include "engine/scene3d/Path3D.h"
#include "engine/scene3d/PathFollow3D.h"

namespace engine {

void register_core_classes() {
    register_class<Node, Node>("Node");
    register_class<Node3D, Node>("Node3D");
    register_class<Path3D, Node3D>("Path3D");
    register_class<PathFollow3D, Node3D>("PathFollow3D");
}

}  // namespace engine
