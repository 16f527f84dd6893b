// Whip and urging of the rider, with the distance to the finish given by the test.
#include "JineteEscena.h"

#include "Caballos/Jockey_Tripo_250926.h"

#include "engine/scene3d/Skeleton3D.h"

#include <gtest/gtest.h>

namespace zrv {
namespace {

class JineteConMeta : public Jockey_Tripo_250926 {
public:
    using Jockey_Tripo_250926::Jockey_Tripo_250926;
    double metros = -1.0;
    int golpes_vistos = 0;
    std::vector<int> cuentas;
    void latigazo(int golpes = 0) override {
        cuentas.push_back(golpes);
        Jockey_Tripo_250926::latigazo(golpes);
    }

protected:
    double _distancia_a_meta(engine::PathFollow3D&) override { return metros; }
};

struct Carrera {
    prueba::AppJinete a;
    engine::PathFollow3D* enrutador = nullptr;
    JineteConMeta* j = nullptr;
    Carrera(const std::string& nombre, const std::function<void(JineteConMeta&)>& antes = {}, uint64_t semilla = 3)
        : a(semilla) {
        auto& camino = a.tree().root().add_child(std::make_unique<engine::Path3D>("TrackPath"));
        auto curva = std::make_shared<engine::Curve3D>();
        curva->add_point({0, 0, 0});
        curva->add_point({0, 0, -5000});
        camino.set_curve(curva);
        enrutador = &camino.add_child(std::make_unique<engine::PathFollow3D>(nombre));
        j = &a.jinete<JineteConMeta>(*enrutador, "Jinete", antes);
    }
    // Frames with the horse running at `velocidad` m/s.
    void correr(int cuadros, double velocidad = 15.0) {
        for (int i = 0; i < cuadros; ++i) {
            enrutador->set_progress(enrutador->progress() + velocidad / 60.0);
            a.cuadros(1);
        }
    }
};

TEST(JineteLatigo, AWhipRunsItsStrokesAndARestartBeginsAgain) {
    Carrera c("Enrutador_Caballo2", [](JineteConMeta& j) { j.latigo_automatico = false; });
    c.a.cuadros(1);
    c.j->latigazo(2);
    int cuadros = 0;
    while (c.j->_latigo_activo && cuadros < 200) {
        c.a.cuadros(1);
        ++cuadros;
    }
    EXPECT_NEAR(cuadros, 54, 1);  // two strokes of 0.45 s
    EXPECT_DOUBLE_EQ(c.j->_muneca, 0.0);

    c.j->latigazo(3);
    c.correr(30, 0.0);  // half-way through
    c.j->latigazo(1);   // restart with one stroke
    EXPECT_TRUE(c.j->_latigo_activo);
    cuadros = 0;
    while (c.j->_latigo_activo && cuadros < 200) {
        c.a.cuadros(1);
        ++cuadros;
    }
    EXPECT_NEAR(cuadros, 27, 1);
}

TEST(JineteLatigo, TheStrokeRaisesTheRightArmAndTurnsTheWrist) {
    Carrera c("Enrutador_Caballo2", [](JineteConMeta& j) {
        j.latigo_automatico = false;
        j.trancos_por_segundo = 0.0;  // no bounce, so only the stroke moves the arms
    });
    c.a.cuadros(1);
    engine::Skeleton3D& esq = *c.j->esqueleto();
    const int izq = c.j->hueso("LeftArm"), der = c.j->hueso("RightArm"), mano = c.j->hueso("RightHand");
    const engine::Transform3D izq_antes = esq.get_bone_global_pose(izq);
    const engine::Transform3D der_antes = esq.get_bone_global_pose(der);
    c.j->latigazo(1);
    c.a.cuadros(9);  // p = 0.33, nearly raised
    EXPECT_LT(c.j->_muneca, -0.5);
    EXPECT_FALSE(esq.get_bone_global_pose(der).is_equal_approx(der_antes, 1e-2f));
    // The left arm keeps the unwhipped mirror pose.
    EXPECT_TRUE(esq.get_bone_global_pose(izq).is_equal_approx(izq_antes, 1e-5f));
    const engine::Transform3D mano_golpe = esq.get_bone_pose(mano);
    EXPECT_FALSE(mano_golpe.is_equal_approx(engine::Transform3D{}, 1e-3f));
    c.a.cuadros(40);
    EXPECT_FALSE(c.j->_latigo_activo);
    // After the whip the wrist keeps the turn of its last stroke frame.
    const engine::Transform3D despues = esq.get_bone_pose(mano);
    c.a.cuadros(5);
    EXPECT_TRUE(esq.get_bone_pose(mano).is_equal_approx(despues, 0.0f));
}

TEST(JineteLatigo, AHardRiderWhipsFourStrokesOverAndOverNearTheLine) {
    Carrera c("Enrutador_Caballo3", [](JineteConMeta& j) {
        j.probabilidad_castigo_corrido = 1.0;
        j.castigar_solo_al_final = true;
        j.castigo_empieza_minimo = 400.0;  // own whip start at 400 m
    });
    c.j->metros = 300.0;
    c.correr(6 * 60);
    ASSERT_TRUE(c.j->es_corredor());
    ASSERT_GE(c.j->cuentas.size(), 2u);
    for (int n : c.j->cuentas) {
        EXPECT_EQ(n, 4);
    }
    // 4 strokes of 0.45 s plus a pause of 0.12 to 0.18 s: about three whips in 6 s.
    EXPECT_GE(c.j->cuentas.size(), 3u);
    EXPECT_LE(c.j->cuentas.size(), 4u);
}

TEST(JineteLatigo, RivalsHoldTheWhipUntilTheirOwnStart) {
    Carrera c("Enrutador_Caballo4", [](JineteConMeta& j) { j.probabilidad_castigo_corrido = 0.0; });
    c.j->metros = 600.0;
    c.correr(10 * 60);
    EXPECT_TRUE(c.j->cuentas.empty());  // outside the closing stretch
    c.j->metros = std::max(c.j->inicio_latigo() - 1.0, 0.0);
    c.correr(2 * 60);  // the first whip comes within 0.1 to 1.5 s (+ one distance check)
    ASSERT_FALSE(c.j->cuentas.empty());
    EXPECT_GE(c.j->cuentas[0], 1);
    EXPECT_LE(c.j->cuentas[0], 2);
}

TEST(JineteLatigo, ThePlayersRiderNeverUrgesByItself) {
    Carrera c("Enrutador_Caballo1", [](JineteConMeta& j) { j.latigo_automatico = false; });
    c.j->metros = 100.0;  // closing stretch: a rival would urge at 1.0
    c.correr(120);
    EXPECT_DOUBLE_EQ(c.j->_arreo, 0.0);
    c.j->latigazo();  // no count: two strokes
    int cuadros = 0;
    while (c.j->_latigo_activo && cuadros < 200) {
        c.a.cuadros(1);
        ++cuadros;
    }
    EXPECT_NEAR(cuadros, 54, 1);
}

TEST(JineteLatigo, UrgingFromOutsideFadesWithinAThirdOfASecond) {
    Carrera c("Enrutador_Caballo5", [](JineteConMeta& j) { j.arreo_automatico = false; });
    c.a.cuadros(1);
    c.j->_arreo = 1.0;
    c.a.cuadros(10);
    EXPECT_NEAR(c.j->_arreo, 0.5, 1e-6);  // 3 per second
    c.a.cuadros(10);
    EXPECT_DOUBLE_EQ(c.j->_arreo, 0.0);
}

TEST(JineteLatigo, ARivalUrgesInBoutsAndFullyInTheClosingStretch) {
    Carrera c("Enrutador_Caballo6");
    c.j->latigo_automatico = false;
    c.j->metros = -1.0;
    double tope = 0.0;
    for (int i = 0; i < 30 * 60; ++i) {
        c.correr(1);
        tope = std::max(tope, c.j->_arreo);
    }
    EXPECT_NEAR(tope, 0.6, 1e-6);  // bouts at the race strength
    c.correr(60, 0.0);             // standing: bouts stop and urging fades
    EXPECT_DOUBLE_EQ(c.j->_arreo, 0.0);
    c.j->metros = 200.0;
    c.correr(60);
    EXPECT_DOUBLE_EQ(c.j->_arreo, 1.0);
}

}  // namespace
}  // namespace zrv
