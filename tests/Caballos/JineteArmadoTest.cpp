// The rider on the generated rig inside a breed scene: what it finds, how it poses.
#include "JineteEscena.h"

#include "Caballos/Jockey_Tripo_250926.h"

#include "engine/scene3d/MeshInstance3D.h"
#include "engine/scene3d/Skeleton3D.h"

#include <gtest/gtest.h>

#include <functional>
#include <cstdlib>
#include <iostream>

namespace zrv {
namespace {

void arbol(const engine::Node& n, int nivel) {
    std::cout << std::string(nivel * 2, ' ') << n.name() << " <" << typeid(n).name() << ">\n";
    for (const auto& h : n.children()) {
        arbol(*h, nivel + 1);
    }
}

TEST(JineteArmado, BreedSceneCarriesARiderWithTheFullBoneMap) {
    prueba::AppJinete a;
    engine::Node* caballo = a.caballo("Caballos/Caballo_Ingles");
    ASSERT_NE(caballo, nullptr);
    auto* jinete = caballo->find_descendant_of_type<Jockey_Tripo_250926>();
    if (jinete == nullptr) {
        arbol(*caballo, 0);
    }
    ASSERT_NE(jinete, nullptr);
    a.cuadros(3);
    ASSERT_NE(jinete->esqueleto(), nullptr);
    for (const std::string& h : Jockey_Tripo_250926::huesos_humanoides()) {
        EXPECT_GE(jinete->hueso(h), 0) << h;
    }
    EXPECT_EQ(Jockey_Tripo_250926::huesos_humanoides().size(), 52u);
    if (std::getenv("ZRV_ARBOL")) arbol(*jinete, 0);
}

}  // namespace
}  // namespace zrv
