// The rider's pose engine on the generated rider rig (headless).
#include "JineteEscena.h"

#include "Caballos/Jockey_Tripo_250926.h"

#include "engine/core/Log.h"
#include "engine/scene3d/MeshInstance3D.h"
#include "engine/scene3d/Skeleton3D.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

namespace zrv {
namespace {

using engine::Basis;

// A bone's turn in skeleton space: its posed orientation against its rest orientation.
Basis giro_esqueleto(const engine::Skeleton3D& esq, int i) {
    // Multiplying by the inverse rest cancels the bone's own rest axes. If the pose is T * rest,
    // the result is T, and a bone at rest gives the identity. That makes bones with different rest
    // axes comparable.
    return esq.get_bone_global_pose(i).basis * glm::inverse(esq.get_bone_global_rest(i).basis);
}

// Compares element by element, column first as glm stores them, so a failure names the bone and
// the exact entry.
void cerca(const Basis& a, const Basis& b, float eps, const std::string& que) {
    for (int c = 0; c < 3; ++c) {
        for (int r = 0; r < 3; ++r) {
            EXPECT_NEAR(a[c][r], b[c][r], eps) << que << " [" << c << "][" << r << "]";
        }
    }
}

// A rider alone in its own app. The tree owns the rider and j only points at it, so j is valid as
// long as a lives. The hook antes runs on the rider before it enters the tree, which makes it the
// place for settings that must hold from the first frame.
struct Banco {
    prueba::AppJinete a;
    Jockey_Tripo_250926* j = nullptr;
    explicit Banco(std::function<void(Jockey_Tripo_250926&)> antes = {}) {
        j = &a.jinete<Jockey_Tripo_250926>(a.tree().root(), "Jinete", antes);
    }
};

TEST(JineteArmado, BreedSceneCarriesARiderWithTheFullBoneMap) {
    prueba::AppJinete a;
    engine::Node* caballo = a.caballo("Caballos/Caballo_Ingles");
    ASSERT_NE(caballo, nullptr);
    // The rider is looked up by type, so the test does not depend on its place or name in the
    // breed scene. The frames that follow give it time to find its skeleton.
    auto* jinete = caballo->find_descendant_of_type<Jockey_Tripo_250926>();
    ASSERT_NE(jinete, nullptr);
    a.cuadros(3);
    ASSERT_NE(jinete->esqueleto(), nullptr);
    ASSERT_EQ(Jockey_Tripo_250926::huesos_humanoides().size(), 52u);
    for (const std::string& h : Jockey_Tripo_250926::huesos_humanoides()) {
        // A negative index means that the bone was not found.
        EXPECT_GE(jinete->hueso(h), 0) << h;
    }
}

TEST(JineteArmado, TheOtherSideIsTheMirrorImage) {
    Banco b;
    b.j->abrir_piernas = 12.0;
    b.j->juntar_manos = 9.0;
    b.j->girar_pies = -17.0;
    b.a.cuadros(5);
    engine::Skeleton3D& esq = *b.j->esqueleto();
    // The reflection that flips X. It is its own inverse, so e * turn * e is the mirrored turn and
    // again a proper rotation: a turn about X stays as it is, while turns about Y and Z change
    // sign.
    const Basis e(engine::Vector3(-1, 0, 0), engine::Vector3(0, 1, 0), engine::Vector3(0, 0, 1));
    for (const char* par : {"UpLeg", "Leg", "Foot", "ToeBase"}) {
        const int izq = b.j->hueso(std::string("Left") + par), der = b.j->hueso(std::string("Right") + par);
        cerca(giro_esqueleto(esq, der), e * giro_esqueleto(esq, izq) * e, 1e-5f, par);
    }
    // Here the left side is compared with the mirrored right, the reverse of the leg loop. Since e
    // undoes itself, both directions ask for the same symmetry.
    for (const char* par : {"Shoulder", "Arm", "ForeArm", "Hand", "HandIndex2", "HandPinky3", "HandThumb1"}) {
        const int izq = b.j->hueso(std::string("Left") + par), der = b.j->hueso(std::string("Right") + par);
        cerca(giro_esqueleto(esq, izq), e * giro_esqueleto(esq, der) * e, 1e-5f, par);
    }
}

// Only a turn about the skeleton's X axis: X stays put and the turn is orthonormal.
void solo_en_x(const Basis& s, const std::string& que) {
    // A rotation that leaves the X axis in place can only turn about X, so checking the image of
    // this one vector is enough.
    const engine::Vector3 x = s * engine::Vector3(1, 0, 0);
    EXPECT_NEAR(x.x, 1.0f, 1e-5f) << que;
    EXPECT_NEAR(x.y, 0.0f, 1e-5f) << que;
    EXPECT_NEAR(x.z, 0.0f, 1e-5f) << que;
}

TEST(JineteArmado, TheTrunkBendsOnlyAboutX) {
    // Tilted bone axes: the trunk's rests get an extra twist, the bend must stay in the forward plane.
    for (float inclinacion : {0.0f, 0.7f}) {
        SCOPED_TRACE(inclinacion);
        // The rests are twisted in the hook, before the rider enters the tree, so its first frame
        // already meets the tilted axes. The pass with 0.0 leaves the rests as they are and serves
        // as the reference.
        Banco b([inclinacion](Jockey_Tripo_250926& j) {
            auto* esq = j.find_descendant_of_type<engine::Skeleton3D>();
            for (const char* n : {"Spine", "Spine1", "Neck"}) {
                const int i = esq->find_bone(n);
                engine::Transform3D r = esq->get_bone_rest(i);
                // Multiplying on the right applies the twist in the bone's own axes.
                r.basis = r.basis * engine::basis_rotation({0.3f, 1, 0.2f}, inclinacion);
                esq->set_bone_rest(i, r);
            }
        });
        auto* esq = b.j->find_descendant_of_type<engine::Skeleton3D>();
        ASSERT_NE(esq, nullptr);
        // With automatic urging off, the written value fades by 0.05 per frame at the default rate
        // of 3 per second. After the four frames below it is about 0.8, so the trunk is still bent
        // when it is measured.
        b.j->_arreo = 1.0;
        b.j->arreo_automatico = false;
        b.a.cuadros(4);
        EXPECT_GT(b.j->_arreo, 0.0);
        for (const char* n : {"Hips", "Spine", "Spine1", "Spine2", "Neck", "Head"}) {
            const Basis s = giro_esqueleto(*esq, b.j->hueso(n));
            solo_en_x(s, n);
        }
        // The bend is there: the spine leans forward, not only the identity.
        const Basis s = giro_esqueleto(*esq, b.j->hueso("Spine2"));
        // For a turn about X this entry is the cosine of the angle, so below 0.9 means a bend of
        // more than about 26 degrees.
        EXPECT_LT(s[1][1], 0.9f);
    }
}

TEST(JineteArmado, FeetKeepTheirOrientationThroughTheBounce) {
    Banco b;
    // At 2.2 strides per second the 20 frames below cover about 0.73 of a stride, enough for the
    // bounce to show.
    b.j->trancos_por_segundo = 2.2;
    engine::Skeleton3D* esq = nullptr;
    // The skeleton is fetched only after a first frame, which also supplies the poses that later
    // frames are compared with.
    b.a.cuadros(1);
    esq = b.j->esqueleto();
    ASSERT_NE(esq, nullptr);
    const int pie = b.j->hueso("LeftFoot"), rodilla = b.j->hueso("LeftLeg");
    const Basis primero = esq->get_bone_global_pose(pie).basis;
    const Basis rodilla0 = esq->get_bone_global_pose(rodilla).basis;
    float cambio_rodilla = 0.0f;
    for (int i = 0; i < 20; ++i) {
        b.a.cuadros(1);
        // Compared with the first frame and not the previous one, so a slow drift would add up and
        // fail.
        cerca(esq->get_bone_global_pose(pie).basis, primero, 2e-5f, "foot");
        // Keeps the largest change of the knee's Y axis over the run, because the bounce may have
        // brought the knee back near its start by the last frame.
        cambio_rodilla = std::max(cambio_rodilla, glm::length(esq->get_bone_global_pose(rodilla).basis[1] - rodilla0[1]));
    }
    EXPECT_GT(cambio_rodilla, 0.01f);  // the legs did bounce
    // And the foot is the asked size.
    EXPECT_NEAR(glm::length(esq->get_bone_global_pose(pie).basis[0]), 0.8f, 1e-4f);
}

TEST(JineteArmado, AStandingHorseHoldsAConstantUrgingLean) {
    Banco b;
    b.j->trancos_por_segundo = 0.0;
    b.j->arreo_automatico = false;
    b.j->arreo_suavidad = 0.0;  // hold the urging where it is written
    b.j->_arreo = 1.0;
    b.a.cuadros(2);
    engine::Skeleton3D& esq = *b.j->esqueleto();
    const int brazo = b.j->hueso("RightArm");
    const engine::Transform3D antes = esq.get_bone_pose(brazo);
    b.a.cuadros(7);
    EXPECT_TRUE(esq.get_bone_pose(brazo).is_equal_approx(antes));
    // The arm reach is brazos_adelante - sin(0.6) * arreo_brazos about Z.
    const Basis esperado = engine::basis_from_euler_deg({0, 0, static_cast<float>(-95.0 - std::sin(0.6) * 28.0)});
    cerca(antes.basis, esperado, 1e-4f, "arm");
}

TEST(JineteArmado, LegLengthBelowTheFloorCountsAsTheFloor) {
    // The stride offset is switched off for both riders so that they bounce in the same phase, and
    // leg length is the only difference between them.
    Banco b1([](Jockey_Tripo_250926& j) { j.largo_piernas = 0.1; j.desfasar_galope = false; });
    Banco b2([](Jockey_Tripo_250926& j) { j.largo_piernas = 0.3; j.desfasar_galope = false; });
    b1.a.cuadros(3);
    b2.a.cuadros(3);
    for (const char* n : {"LeftUpLeg", "LeftLeg", "RightLeg", "LeftFoot"}) {
        EXPECT_TRUE(b1.j->esqueleto()->get_bone_global_pose(b1.j->hueso(n))
                        .is_equal_approx(b2.j->esqueleto()->get_bone_global_pose(b2.j->hueso(n)), 1e-5f))
            << n;
    }
}

TEST(JineteArmado, WithoutASkeletonTheRiderSwitchesOffAndAWhipStillEnds) {
    prueba::AppJinete a;
    std::vector<std::string> lineas;
    // The sink holds a reference to the local list, so it must be reset before the list goes away.
    // Each line is copied, as the view may not outlive the call.
    engine::set_log_sink([&](engine::LogLevel, std::string_view l) { lineas.emplace_back(l); });
    // Built directly and without the model's children, so there is no skeleton to find.
    auto& j = a.tree().root().add_child(std::make_unique<Jockey_Tripo_250926>("Jinete"));
    a.cuadros(1);
    engine::set_log_sink({});
    EXPECT_FALSE(j.activo);
    EXPECT_NE(std::find(lineas.begin(), lineas.end(), "Jinete_Jockey: no encontré el esqueleto."), lineas.end());
    j.latigazo(2);
    EXPECT_TRUE(j._latigo_activo);
    // 60 frames are 1 s, a little more than the 0.9 s that two strokes of 0.45 s take. The whip
    // must run out although the rider is inactive.
    a.cuadros(60);
    EXPECT_FALSE(j._latigo_activo);
}

TEST(JineteArmado, SwitchedOffTheSkeletonKeepsItsLastPose) {
    Banco b;
    b.a.cuadros(2);
    engine::Skeleton3D& esq = *b.j->esqueleto();
    const int rodilla = b.j->hueso("LeftLeg");
    b.j->activo = false;
    const engine::Transform3D antes = esq.get_bone_pose(rodilla);
    b.a.cuadros(10);
    // Zero tolerance: the pose must be left untouched, not written again with nearly equal values.
    EXPECT_TRUE(esq.get_bone_pose(rodilla).is_equal_approx(antes, 0.0f));
}

}  // namespace
}  // namespace zrv
