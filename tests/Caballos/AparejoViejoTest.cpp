// The older baked rig on a small fixture: leg table and adjustments, knob copying, the older
// rider's urge, and the simple seated rider.
#include "JineteEscena.h"

#include "Caballos/Caballo_final.h"
#include "Caballos/Jinete_Sentado.h"
#include "Caballos/Jinete_final.h"

#include "engine/scene3d/AnimationPlayer.h"
#include "engine/scene3d/BoneAttachment3D.h"
#include "engine/scene3d/Skeleton3D.h"

#include <gtest/gtest.h>

namespace zrv {
namespace {

// Turn angle of a unit quaternion, from 0 to 180 degrees. abs() makes q and -q, which are the same
// turn, give the same angle; min() keeps a w rounded just above 1 from making acos return NaN.
double grados(const glm::quat& q) { return engine::rad_to_deg(2.0 * std::acos(std::min(1.0f, std::abs(q.w)))); }

// Scale is removed first, because quat_cast expects a pure rotation.
double grados_de(const engine::Transform3D& t) {
    return grados(glm::quat_cast(engine::basis_orthonormalized(t.basis)));
}

// 60 x 2.3 is 138 degrees, which passes under a cap of 200 and is held at 110 by the lower one; 60
// x 0.5 gives 30. The identity has no axis to scale about and must stay at 0.
TEST(AparejoViejo, SwingFactorMultipliesTheAngleAndTheCapHoldsIt) {
    const glm::quat sesenta = glm::angleAxis(static_cast<float>(engine::deg_to_rad(60.0)), glm::vec3(0, 0, 1));
    EXPECT_NEAR(grados(giro_ajustado(sesenta, 2.3, 200.0)), 138.0, 1e-3);
    EXPECT_NEAR(grados(giro_ajustado(sesenta, 2.3, 110.0)), 110.0, 1e-3);
    EXPECT_NEAR(grados(giro_ajustado(sesenta, 0.5, 110.0)), 30.0, 1e-3);
    EXPECT_NEAR(grados(giro_ajustado(glm::quat(1, 0, 0, 0), 2.3, 110.0)), 0.0, 1e-3);
}

// Bone 1 differs from the requested name only in its separators. Bone 2 also differs in case and
// uses hyphens, so it matches on letters and digits alone. A name that matches nothing gives -1.
TEST(AparejoViejo, LegBoneLookupTriesSeparatorsThenLettersAndDigits) {
    engine::Skeleton3D esq;
    esq.add_bone("Root");
    esq.add_bone("tripo::0_Left_Limb_0");
    esq.add_bone("Tripo-1-Right-Limb-2");
    esq.add_bone("bone_14");
    EXPECT_EQ(hueso_viejo(esq, "tripo__0_Left_Limb_0"), 1);
    EXPECT_EQ(hueso_viejo(esq, "tripo__1_Right_Limb_2"), 2);
    EXPECT_EQ(hueso_viejo(esq, "bone_14"), 3);
    EXPECT_EQ(hueso_viejo(esq, "bone_19"), -1);
}

// A router with an older horse whose gallop holds the front-left shoulder at `grados_hombro`.
Caballo_final& caballo_viejo(prueba::AppJinete& a, engine::Node& camino, const std::string& router,
                             double grados_hombro, const std::function<void(Caballo_final&)>& antes = {}) {
    auto& r = camino.add_child(std::make_unique<engine::PathFollow3D>(router));
    auto caballo = std::make_unique<Caballo_final>("Caballo");
    caballo->arranque_al_azar = false;
    caballo->mostrar_diagnostico = false;
    auto& armature = caballo->add_child(std::make_unique<engine::Node3D>("Armature"));
    auto& esq = armature.add_child(std::make_unique<engine::Skeleton3D>("Skeleton"));
    // Only two leg bones exist in this skeleton, which is why huesos_encontrados() is later
    // expected to be 2.
    esq.add_bone("bone_14");
    esq.add_bone("tripo::0_Left_Limb_0");
    esq.set_bone_parent(1, 0);
    auto& anim = caballo->add_child(std::make_unique<engine::AnimationPlayer>("AnimationPlayer"));
    auto galope = std::make_shared<engine::Animation>();
    galope->length = 1.0f;
    engine::AnimationTrack pista;
    pista.path = "Armature/Skeleton:bone_14";
    pista.kind = engine::AnimationTrack::Kind::Rotation;
    const glm::quat q = glm::angleAxis(static_cast<float>(engine::deg_to_rad(grados_hombro)), glm::vec3(0, 0, 1));
    // Two equal keys hold the shoulder still for the whole clip, so the expected angle does not
    // depend on the moment the gallop is sampled.
    pista.times = {0.0f, 1.0f};
    pista.values = {engine::vec4_from_quat(q), engine::vec4_from_quat(q)};
    galope->add_track(pista);
    anim.add_animation("ArmatureAction_Armature", galope);
    // Runs before the horse joins the tree, so whatever it does on entering already sees these
    // knobs.
    if (antes) {
        antes(*caballo);
    }
    // The router owns the horse from here on; the returned reference lasts as long as the tree
    // keeps it.
    return r.add_child(std::move(caballo));
}

TEST(AparejoViejo, TheFrontLeftShoulderTurnsByItsFactorUpToTheCap) {
    prueba::AppJinete a;
    auto& camino = a.tree().root().add_child(std::make_unique<engine::Node3D>("TrackPath"));
    auto& caballo = caballo_viejo(a, camino, "Enrutador_Caballo1", 40.0);
    auto* r = dynamic_cast<engine::PathFollow3D*>(caballo.parent());
    auto* esq = caballo.find_descendant_of_type<engine::Skeleton3D>();
    // The horse takes its speed from the router's movement between frames. At 60 frames a second,
    // 0.3 a frame is 18 units a second, enough to keep it galloping.
    for (int i = 0; i < 5; ++i) {
        r->set_progress(r->progress() + 0.3);
        a.cuadros(1);
    }
    EXPECT_EQ(caballo.huesos_encontrados(), 2);
    EXPECT_NEAR(grados_de(esq->get_bone_pose(0)), 92.0, 1e-2);  // 40 x 2.3
    // 40 x 4 would be 160 degrees, so the cap of 110 decides. The new factor must take effect on
    // the next frame.
    caballo.factor[0][0] = 4.0;
    r->set_progress(r->progress() + 0.3);
    a.cuadros(1);
    EXPECT_NEAR(grados_de(esq->get_bone_pose(0)), 110.0, 1e-2);
    // The wrap of the path keeps the speed it had.
    const double antes = caballo.velocidad();
    // Going back 400 units in one frame stands for the end of a lap. Read as movement it would be
    // an enormous speed, so the previous value must survive unchanged.
    r->set_progress(r->progress() - 400.0);
    a.cuadros(1);
    EXPECT_DOUBLE_EQ(caballo.velocidad(), antes);
    // Standing: the gallop halts.
    a.cuadros(2);
    EXPECT_TRUE(caballo.parado());
}

// The first horse is in the tree before the rival arrives, so there are knobs to copy. No frame
// runs before the checks: the copy has to happen as the rival enters.
TEST(AparejoViejo, ARivalTakesThePlayersKnobs) {
    prueba::AppJinete a;
    auto& camino = a.tree().root().add_child(std::make_unique<engine::Node3D>("TrackPath"));
    caballo_viejo(a, camino, "Enrutador_Caballo1", 10.0, [](Caballo_final& c) {
        c.factor[0][0] = 1.7;
        c.centro[1][2] = 4.0;
        c.tope_grados = 90.0;
        c.corrimiento_trasera_derecha = 0.3;
    });
    // The rival's own cap of 20 is there to be overwritten by the first horse's 90.
    auto& rival = caballo_viejo(a, camino, "Enrutador_Caballo2", 10.0, [](Caballo_final& c) { c.tope_grados = 20.0; });
    // Pins the size of the copied list, so adding or removing a knob there means changing this
    // number too.
    EXPECT_EQ(Caballo_final::perillas_copiadas().size(), 41u);
    EXPECT_DOUBLE_EQ(rival.factor[0][0], 1.7);
    EXPECT_DOUBLE_EQ(rival.centro[1][2], 4.0);
    EXPECT_DOUBLE_EQ(rival.tope_grados, 90.0);
    EXPECT_DOUBLE_EQ(rival.corrimiento_trasera_derecha, 0.3);
}

TEST(AparejoViejo, TheOlderRidersOwnUrgeReplacesTheUrgingAnimation) {
    // The curve peaks at 1 when the phase reaches its second argument and is 0 at both ends, so
    // one stroke joins the next without a jump.
    EXPECT_NEAR(curva_arreo(0.32, 0.32), 1.0, 1e-9);
    EXPECT_NEAR(curva_arreo(0.0, 0.32), 0.0, 1e-9);
    EXPECT_NEAR(curva_arreo(1.0, 0.32), 0.0, 1e-9);

    prueba::AppJinete a;
    auto& r = a.tree().root().add_child(std::make_unique<engine::PathFollow3D>("Enrutador_Caballo1"));
    auto jinete = std::make_unique<Jinete_final>("Jinete");
    jinete->amplitud_brazos_grados = 0.0;  // only the urge moves the arms
    // The router never moves in this test, so the hold at the gate is switched off to let the arms
    // work.
    jinete->quieto_en_la_gatera = false;
    auto& armature = jinete->add_child(std::make_unique<engine::Node3D>("Armature001"));
    auto& esq = armature.add_child(std::make_unique<engine::Skeleton3D>("Skeleton"));
    const int brazo = esq.add_bone("R_Upperarm");
    const int antebrazo = esq.add_bone("R_Forearm");
    auto& anim = jinete->add_child(std::make_unique<engine::AnimationPlayer>("AnimationPlayer"));
    auto arreo = std::make_shared<engine::Animation>();
    arreo->length = 2.0f;
    engine::AnimationTrack pista;  // the baked urge would lay the arm flat: it must not show
    pista.path = "Armature001/Skeleton:R_Upperarm";
    pista.kind = engine::AnimationTrack::Kind::Rotation;
    const glm::quat q = glm::angleAxis(1.5f, glm::vec3(0, 1, 0));
    pista.times = {0.0f, 2.0f};
    pista.values = {engine::vec4_from_quat(q), engine::vec4_from_quat(q)};
    arreo->add_track(pista);
    anim.add_animation("Arreo", arreo);
    auto& j = r.add_child(std::move(jinete));
    a.cuadros(1);
    anim.play("Arreo");
    double tope = 0.0, tope_ante = 0.0;
    int cuadro_tope = 0;
    // 25 frames at 60 a second cover about one stroke of 0.42 s, so the loop sees a single peak.
    for (int i = 0; i < 25; ++i) {
        a.cuadros(1);
        const double g = grados_de(esq.get_bone_pose(brazo));
        if (g > tope) {
            tope = g;
            cuadro_tope = i;
        }
        tope_ante = std::max(tope_ante, grados_de(esq.get_bone_pose(antebrazo)));
        // About X only: the baked turn about Y is never blended in.
        const glm::quat giro = glm::quat_cast(engine::basis_orthonormalized(esq.get_bone_pose(brazo).basis));
        EXPECT_NEAR(giro.y, 0.0f, 1e-5f);
    }
    // The forearm's 22.8 is 0.6 of the upper arm's 38. The peak falls at 0.32 x 0.42 x 60, about
    // frame 8.1, and sampling at whole frames can miss it slightly, hence the tolerances.
    EXPECT_NEAR(tope, 38.0, 1.5);
    EXPECT_NEAR(tope_ante, 22.8, 1.0);
    EXPECT_NEAR(cuadro_tope, 0.32 * 0.42 * 60, 1.5);
    EXPECT_GT(j.vivacidad(), 0.99);
}

TEST(AparejoViejo, TheSeatedRiderWhipsItsFixedStrokesEverySixSeconds) {
    prueba::AppJinete a;
    auto& j = a.jinete<Jinete_Sentado>(a.tree().root());
    ASSERT_NE(j.esqueleto(), nullptr);
    j.latigazo(5);  // the count is not taken
    int cuadros = 0;
    // The limit of 300 frames ends the loop if the whip never stops; the count check below then
    // fails.
    while (j._latigo_activo && cuadros++ < 300) {
        a.cuadros(1);
    }
    // 54 frames are 0.9 s.
    EXPECT_NEAR(cuadros, 54, 1);
    // The six seconds count from the end of the last whipping: after 358 frames the rider must
    // still be idle, and three more cross the 360.
    a.cuadros(6 * 60 - 2);
    EXPECT_FALSE(j._latigo_activo);
    a.cuadros(3);
    EXPECT_TRUE(j._latigo_activo);
}

}  // namespace
}  // namespace zrv
