// The stable yard: the aisle and lamps from the box, the barns' roof heights, doors toward the
// aisle and windows toward the outside.
#include "BancoVenue.h"

#include "scenery/venue/Establos.h"

#include <gtest/gtest.h>

namespace zrv {
namespace {

using prueba::agregar_caja;
using prueba::BancoEscenografia;

TEST(VenueEstablos, AisleAndLampsFollowTheBox) {
    Establos e;
    EXPECT_DOUBLE_EQ(e.medio_pasillo(60), 17.5);
    EXPECT_DOUBLE_EQ(e.medio_pasillo(20), 7.0);  // barns keep 3 m each
    EXPECT_EQ(e.faroles(120), (std::vector<float>{-48, -24, 0, 24, 48}));
    EXPECT_EQ(e.faroles(30), (std::vector<float>{-12, 12}));
    e.separacion_faroles = 1.0;
    EXPECT_TRUE(e.faroles(120).empty());
}

TEST(VenueEstablos, BarnsOfAHundredTwentyBySixtyBox) {
    BancoEscenografia banco("venue_stables");
    prueba::registrar_venue();
    banco.armar = [](engine::Node3D& raiz) {
        agregar_caja(raiz, {"Caballerizas_1", {0, 0, 0}, 120, 60});
        raiz.add_child(std::make_unique<Establos>());
    };
    banco.cargar();
    banco.driver.step();
    auto malla = [&](const char* clave) {
        return banco.raiz().get_node_as<engine::MeshInstance3D>(std::string("Establos/_Vestido_Caballerizas_1/") + clave);
    };
    for (const char* clave : {"pared", "zocalo", "moldura", "puerta", "hueco", "ventana", "techo", "piso", "letrero",
                              "farol", "luz_farol", "dorado", "logo"}) {
        EXPECT_NE(malla(clave), nullptr) << clave;
    }
    // The ridge at 9.61 m; the cupola roofs top out 4.25 m above it.
    const engine::AABB techo = malla("techo")->mesh()->aabb();
    EXPECT_NEAR(techo.position.y + techo.size.y, 6.0f + std::tan(glm::radians(30.0f)) * 6.25f + 4.25f, 0.01f);
    // Doors stand out of the barns' aisle faces only.
    const engine::AABB puertas = malla("puerta")->mesh()->aabb();
    EXPECT_NEAR(puertas.position.z, -17.5f, 1e-4f);
    EXPECT_NEAR(puertas.position.z + puertas.size.z, 17.5f, 1e-4f);
    // Windows stand out of the back walls, away from the yard.
    const engine::AABB ventanas = malla("ventana")->mesh()->aabb();
    EXPECT_NEAR(ventanas.position.z, -30.06f, 1e-4f);
    EXPECT_NEAR(ventanas.position.z + ventanas.size.z, 30.06f, 1e-4f);
    EXPECT_EQ(malla("puerta")->mesh()->triangle_count(), 2u * 24u * 12u);  // 24 stalls a barn
}

}  // namespace
}  // namespace zrv
