/*
 * Checks the shared camera maths without a scene: encuadre() turns a reference point, a heading
 * and a shot into a transform, and ViajeAcercamiento measures an approach trip in metres or in
 * seconds.
 */
#include "cameras_sound/KitCamara.h"

#include <cmath>
#include <gtest/gtest.h>

using zrv::Toma;
using zrv::Vector3;
using zrv::ViajeAcercamiento;
using zrv::encuadre;

TEST(KitCamara, ShotPlacesAndTiltsAlongTheReference) {
    // The shot reads as 16 m up, 6 m ahead, 7 m to the right and 25 degrees down, so a reference
    // at x = 10 gives x = 17.
    Toma t{16, 6, 7, 25, 0, 0, 0};
    auto tr = zrv::encuadre({10, 0, 0}, {0, 0, -1}, {1, 0, 0}, t, 0.0);
    EXPECT_NEAR(tr.origin.x, 17.0f, 1e-5);
    EXPECT_NEAR(tr.origin.y, 16.0f, 1e-5);
    EXPECT_NEAR(tr.origin.z, -6.0f, 1e-5);
    Vector3 view = tr.basis * Vector3(0, 0, -1);
    EXPECT_NEAR(std::asin(-view.y) * 180 / M_PI, 25.0, 1e-3);  // looks 25° down
    EXPECT_NEAR(view.x, 0.0f, 1e-5);

    // The sway turns about the camera's own vertical: left for a positive angle.
    Toma sway{7, 1, 0, 0, 0, 25, 0.8};
    double when = (M_PI / 2) / 0.8;  // sin = 1
    Vector3 swayed = zrv::encuadre({}, {0, 0, -1}, {1, 0, 0}, sway, when).basis * Vector3(0, 0, -1);
    EXPECT_NEAR(std::atan2(-swayed.x, -swayed.z) * 180 / M_PI, 25.0, 1e-3);
}

TEST(KitCamara, TripLengthsAndProgressThatNeverFallsBack) {
    struct Case {
        double parte, metros_del_viaje, metros_por_camara, want;
    };
    // A positive trip length wins, as with 55. Otherwise the length is the share of the stretch:
    // 0.7 × 200 = 140. A stretch of −1 counts as 200, and 0.05 × 200 = 10 is raised to the minimum
    // of 20.
    const Case cases[] = {{0.65, 0, 200, 130}, {0.7, 0, 200, 140}, {0.75, 0, -1, 150},
                          {0.05, 0, 200, 20},  {0.7, 55, 200, 55}};
    for (const Case& c : cases) {
        ViajeAcercamiento v;
        v.comenzar(true, 100.0, c.metros_del_viaje, c.metros_por_camara, c.parte);
        EXPECT_NEAR(v.metros_viaje, c.want, 1e-9);
    }
    ViajeAcercamiento v;
    // activacion() reports only the change from inactive to active, so a second true in a row
    // gives false.
    EXPECT_FALSE(v.activacion(false));
    EXPECT_TRUE(v.activacion(true));
    EXPECT_FALSE(v.activacion(true));
    v.comenzar(true, 100.0, 0, 200, 0.5);
    // The trip starts at 100 m and is 0.5 × 200 = 100 m long, so 150 m is halfway.
    v.avanzar(150.0, 0.016, 7);
    EXPECT_NEAR(v.avance, 0.5, 1e-9);
    v.avanzar(120.0, 0.016, 7);  // a router that falls back never undoes the trip
    EXPECT_NEAR(v.avance, 0.5, 1e-9);
    ViajeAcercamiento s;
    s.comenzar(false, 0, 0, 200, 0.7);
    // 70 steps of 0.1 s add up to the 7 s duration.
    for (int i = 0; i < 70; ++i) {
        s.avanzar(0, 0.1, 7.0);
    }
    EXPECT_NEAR(s.avance, 1.0, 1e-9);
}
