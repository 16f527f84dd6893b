// The horses of the shipped scene as the player sees them: saddle cloths numbered by stall on
// every horse from the start screen on, and every rider's legs astride its horse's barrel.
#include "Caballos/Jockey_Tripo_250926.h"
#include "race/GestorNivel.h"
#include "tests/Caballos/CuerpoCaballo.h"
#include "tests/fixtures/Juego.h"

#include "engine/scene3d/Label3D.h"
#include "engine/scene3d/PathFollow3D.h"
#include "engine/scene3d/Skeleton3D.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using zrv::prueba::Juego;

// Each router's visible horse model, in the routers' order.
std::vector<engine::Node3D*> caballos_visibles(Juego& j) {
    std::vector<engine::Node3D*> fuera;
    engine::Node* pista = j.escena().find_child_by_name("TrackPath");
    for (engine::Node* r : pista->children_with_prefix("Enrutador_Caballo")) {
        for (const auto& h : r->children()) {
            auto* m = dynamic_cast<engine::Node3D*>(h.get());
            if (m != nullptr && m->name().rfind("Caballo", 0) == 0 && m->is_visible()) {
                fuera.push_back(m);
                break;
            }
        }
    }
    return fuera;
}

TEST(JinetesEscena, EveryHorseWearsClothsNumberedByItsStallOnTheStartScreen) {
    Juego j("jinetes_panos");
    j.arrancar();
    j.cuadros(2);   // a fresh install switches to the 800 m and reloads
    j.cuadros(15);  // the cloths come 0.3 s after the scene is ready, paused or not
    ASSERT_TRUE(j.app.tree().paused());
    auto* gestor = j.app.tree().root().get_node_as<zrv::GestorNivel>("GestorNivel");
    ASSERT_NE(gestor, nullptr);
    const std::vector<engine::Node3D*> caballos = caballos_visibles(j);
    ASSERT_EQ(caballos.size(), 10u);
    for (engine::Node3D* caballo : caballos) {
        const std::string puesto = std::to_string(gestor->obtener_puesto(caballo->parent()));
        SCOPED_TRACE(caballo->parent()->name() + " in stall " + puesto);
        engine::Node* guardrapa = caballo->find_descendant("Guardrapa");
        ASSERT_NE(guardrapa, nullptr);
        int panos = 0, numeros = 0;
        for (const auto& h : guardrapa->children()) {
            panos += h->name().rfind("Pano", 0) == 0 ? 1 : 0;
            if (auto* n = dynamic_cast<engine::Label3D*>(h.get())) {
                EXPECT_EQ(n->text, puesto);
                ++numeros;
            }
        }
        EXPECT_EQ(panos, 2);
        EXPECT_EQ(numeros, 2);
    }
}

TEST(JinetesEscena, EveryRiderRidesAstrideItsHorseMidRace) {
    Juego j("jinetes_piernas");
    j.arrancar();
    j.cuadros(2);
    j.pantalla()->boton_partida.get()->activate();
    j.cuadros(30 * 6);  // the countdown and three seconds of galloping
    const std::vector<engine::Node3D*> caballos = caballos_visibles(j);
    ASSERT_EQ(caballos.size(), 10u);
    for (engine::Node3D* caballo : caballos) {
        SCOPED_TRACE(caballo->parent()->name() + " " + caballo->name());
        auto* jinete = caballo->find_descendant_of_type<zrv::Jockey_Tripo_250926>();
        ASSERT_NE(jinete, nullptr);
        ASSERT_NE(jinete->esqueleto(), nullptr);
        const std::vector<zrv::prueba::Triangulo> cuerpo = zrv::prueba::cuerpo_del_modelo(*caballo);
        const engine::Transform3D a_modelo =
            caballo->global_transform().affine_inverse() * jinete->esqueleto()->global_transform();
        for (const char* hueso : {"LeftLeg", "RightLeg", "LeftFoot", "RightFoot"}) {
            const engine::Vector3 p = a_modelo.xform(
                jinete->esqueleto()->get_bone_global_pose(jinete->hueso(hueso)).origin);
            EXPECT_GT(std::abs(p.x), zrv::prueba::medio_ancho_en(cuerpo, p)) << hueso;
        }
    }
}

}  // namespace
