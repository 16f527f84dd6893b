// The lagoon: rim points, the surfaces the switches leave, and the same mesh at every build.
#include "BancoVenue.h"

#include "scenery/venue/Laguna.h"

#include <gtest/gtest.h>

namespace zrv {
namespace {

using prueba::BancoEscenografia;

// Holds a scene with a single Laguna. The adjustment is applied to the node before it joins the
// tree, because the mesh is built during load and the first step, so tunables set later would miss
// that build. The lambda copies ajustar, so it doesn't depend on the constructor's argument still
// being alive.
struct Lago {
    BancoEscenografia banco;
    Lago(const std::string& etiqueta, std::function<void(Laguna&)> ajustar = {}) : banco(etiqueta) {
        prueba::registrar_venue();
        banco.armar = [ajustar](engine::Node3D& raiz) {
            auto l = std::make_unique<Laguna>();
            if (ajustar) {
                ajustar(*l);
            }
            raiz.add_child(std::move(l));
        };
        banco.cargar();
        banco.driver.step();
    }
    engine::ArrayMesh& malla() {
        return *banco.raiz().get_node_as<engine::MeshInstance3D>("Laguna/_Vestido_Laguna")->mesh();
    }
};

std::vector<std::string> superficies(engine::ArrayMesh& m) {
    std::vector<std::string> r;
    for (const auto& s : m.surfaces()) {
        r.push_back(s.name);
    }
    return r;
}

TEST(VenueLaguna, SurfacesFollowTheSwitches) {
    struct Caso {
        const char* nombre;
        bool fuente, cocos;
        std::vector<std::string> esperado;
    };
    // The whole vector is compared, so the order of the surfaces counts as well as their names.
    // Switching off the palms takes "hoja" away, while switching off the fountain leaves the same
    // three, since it has no surface of its own.
    const Caso casos[] = {{"all", true, true, {"agua", "solido", "hoja"}},
                          {"no palms", true, false, {"agua", "solido"}},
                          {"no fountain", false, true, {"agua", "solido", "hoja"}}};
    for (const Caso& c : casos) {
        Lago l(std::string("venue_lake_") + c.nombre, [&](Laguna& x) {
            x.poner_fuente = c.fuente;
            x.poner_cocoteros = c.cocos;
        });
        EXPECT_EQ(superficies(l.malla()), c.esperado) << c.nombre;
    }
}

TEST(VenueLaguna, TrueEllipseWithoutWavinessAndTwelveRimPointsAtLeast) {
    Lago l("venue_lake_ellipse", [](Laguna& x) {
        x.irregularidad = 0.0;
        x.puntos_borde = 4;
        x.poner_fuente = false;
        x.poner_cocoteros = false;
    });
    const auto& agua = l.malla().surface(0).arrays;
    // The 4 rim points asked for are raised to 12: 12 segments x 3 triangles x 3 vertices = 108
    // positions.
    EXPECT_EQ(agua.positions.size(), 12u * 9u);  // three triangles a rim segment
    float max_x = 0, max_z = 0;
    for (const auto& p : agua.positions) {
        max_x = std::max(max_x, p.x);
        max_z = std::max(max_z, p.z);
        EXPECT_FLOAT_EQ(p.y, -0.15f);
    }
    EXPECT_NEAR(max_x, 62.0f, 1e-3f);
    EXPECT_NEAR(max_z, 44.0f, 1e-3f);  // 30-degree steps reach the short axis
}

TEST(VenueLaguna, SameTunablesSameMesh) {
    Lago a("venue_lake_a"), b("venue_lake_b");
    // Must stop the test on a mismatch, because the loop indexes b with a's count.
    ASSERT_EQ(a.malla().surface_count(), b.malla().surface_count());
    for (size_t i = 0; i < a.malla().surface_count(); ++i) {
        // Exact float equality, in the same order: a random draw that differed between builds
        // would show here.
        EXPECT_EQ(a.malla().surface(i).arrays.positions, b.malla().surface(i).arrays.positions);
    }
    EXPECT_LT(a.malla().triangle_count(), 20000u);
}

}  // namespace
}  // namespace zrv
