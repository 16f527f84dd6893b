// The routers' speed laws, pack pull, forms of the day and heading.
#include "BancoCarrera.h"

#include <gtest/gtest.h>

namespace zrv {
namespace {

TEST(Enrutadores, TwoPhaseLawTable) {
    struct Caso {
        double D, restante, T;
        bool ley;
        double velocidad;
    } casos[] = {
        {1600.0, 500.0, 400.0, true, 31.0},   // before the last stretch
        {1600.0, 400.0, 400.0, true, 31.0},   // exactly the stretch: still the initial speed
        {1600.0, 100.0, 400.0, true, 23.5},   // three quarters of the way to 21
        {1600.0, 0.0, 400.0, false, 0.0},     // at the line: jitter around the final speed
        {0.0, -50.0, 400.0, true, 31.0},      // no race distance: initial all race
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.restante);
        double v = 0.0;
        EXPECT_EQ(velocidad_dos_fases(c.D, c.restante, c.T, 31.0, 21.0, v), c.ley);
        if (c.ley) {
            EXPECT_DOUBLE_EQ(v, c.velocidad);
        }
    }
}

TEST(Enrutadores, PackPullEasesTowardItsCappedTarget) {
    // A field 100 ahead, factor 0.6, cap 14: the target is +14, followed at 3 per second.
    double c = 0.0;
    for (int i = 0; i < 600; ++i) {
        c = correccion_agrupacion(c, 100.0, 0.6, 14.0, 3.0, 1.0 / 60);
    }
    EXPECT_NEAR(c, 14.0, 1e-3);
    const double un_paso = correccion_agrupacion(0.0, 100.0, 0.6, 14.0, 3.0, 0.1);
    EXPECT_NEAR(un_paso, 14.0 * 0.3, 1e-9);
    // A zero factor decays the applied correction instead of dropping it.
    EXPECT_NEAR(correccion_agrupacion(10.0, 100.0, 0.0, 14.0, 3.0, 0.1), 7.0, 1e-9);
}

TEST(Enrutadores, FormsOfTheDayAndHeadingAtTheStart) {
    prueba::Banco banco("formas");
    banco.cargar();
    for (int n = 2; n <= 10; ++n) {
        SCOPED_TRACE(n);
        auto* r = dynamic_cast<EnrutadorRival*>(banco.enrutador(n));
        const ValoresRival& v = valores_rival(n);
        if (r->es_dos_fases()) {
            const double forma = r->velocidad_inicial / v.velocidad_inicial;
            EXPECT_GE(forma, 0.78);
            EXPECT_LT(forma, 1.25);
            EXPECT_NEAR(r->velocidad_final / v.velocidad_final, forma, 1e-9);  // one form for both
            EXPECT_GE(r->distancia_ultimo_tramo, v.distancia_ultimo_tramo * 0.8);
            EXPECT_LT(r->distancia_ultimo_tramo, v.distancia_ultimo_tramo * 1.25);
        } else {
            EXPECT_GE(r->velocidad_base, v.velocidad_base * 0.78);
            EXPECT_LT(r->velocidad_base, v.velocidad_base * 1.25);
        }
        EXPECT_DOUBLE_EQ(r->h_offset(), v.separacion_lateral);
    }
    // After a frame every router faces its direction of travel: -Z along the path.
    banco.driver.step();
    for (int n = 1; n <= 10; ++n) {
        EnrutadorCaballo* e = banco.enrutador(n);
        EXPECT_TRUE(e->_rotacion_calibrada);
        EXPECT_NEAR(std::abs(e->_calibracion_rotacion), 180.0, 0.5);
        const engine::Vector3 adelante = -(e->global_transform().basis * engine::Vector3(0, 0, 1));
        EXPECT_GT(glm::dot(adelante, e->direction_of_travel()), 0.999f);
    }
    // Writing the start lane by name moves the router sideways at once.
    EnrutadorCaballo* e = banco.enrutador(4);
    ASSERT_TRUE(e->set("separacion_lateral", 40.0));
    EXPECT_DOUBLE_EQ(e->h_offset(), 40.0);
}

}  // namespace
}  // namespace zrv
