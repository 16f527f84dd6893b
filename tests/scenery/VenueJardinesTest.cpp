// Gardens: interval cutting, the seeded layout that repeats from box to box, the strips kept
// free, and the clearance box that moves the main axis and gets its ring path.
#include "BancoVenue.h"

#include "scenery/venue/Jardines.h"

#include <gtest/gtest.h>

namespace zrv {
namespace {

using engine::Vector2;
using engine::Vector3;
using prueba::agregar_caja;
using prueba::BancoEscenografia;

TEST(VenueJardines, IntervalCutting) {
    using T = std::vector<std::pair<float, float>>;
    struct Caso {
        const char* nombre;
        T cortes, esperado;
    };
    const Caso casos[] = {
        {"no cuts", {}, {{-10, 10}}},
        {"middle", {{0, 2}}, {{-10, -2}, {2, 10}}},
        {"touching the end", {{10, 2}}, {{-10, 8}}},
        {"outside", {{20, 2}}, {{-10, 10}}},
        {"two in order", {{-5, 1}, {5, 1}}, {{-10, -6}, {-4, 4}, {6, 10}}},
        {"covers all", {{0, 50}}, {}},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(Jardines::_tramos(-10, 10, c.cortes), c.esperado) << c.nombre;
    }
}

TEST(VenueJardines, SameSeedSameGardenAndItemsStayInsideTheHedges) {
    Jardines j;
    const RectLibre rect{-30, 30, 20, 90};
    const PlanJardin a = j.planear(400, 300, rect), b = j.planear(400, 300, rect);
    ASSERT_FALSE(a.macizos.empty());
    ASSERT_FALSE(a.palmeras.empty());
    ASSERT_EQ(a.flores.size(), b.flores.size());
    EXPECT_EQ(a.macizos, b.macizos);
    for (size_t i = 0; i < a.palmeras.size(); ++i) {
        EXPECT_EQ(a.palmeras[i].pie, b.palmeras[i].pie);
        EXPECT_EQ(a.palmeras[i].alto, b.palmeras[i].alto);
    }
    EXPECT_FLOAT_EQ(a.eje, 55.0f);
    const float borde = 2.8f;
    for (const Vector2& m : a.macizos) {
        EXPECT_LT(std::abs(m.x), 200 - borde - 4);
        EXPECT_LT(std::abs(m.y), 150 - borde - 4);
    }
    // The view in front of the default bank stays free: 66 m wide, from its back foot on.
    const float atras = 29.0f * std::cos(glm::radians(20.0f)) + 23.6f;
    for (const Vector2& m : a.macizos) {
        EXPECT_FALSE(std::abs(m.x) < 33 + 4 && m.y > -45 - atras - 4) << m.x << "," << m.y;
    }
    for (const auto& p : a.palmeras) {
        EXPECT_FALSE(std::abs(p.pie.x) < 33 && p.pie.y > -45 - atras) << p.pie.x << "," << p.pie.y;
    }
    j.semilla = 8;
    const PlanJardin c = j.planear(400, 300, rect);
    ASSERT_FALSE(c.flores.empty());
    EXPECT_NE(c.flores[0].centro, a.flores[0].centro);
}

struct Jardin2 {
    BancoEscenografia banco;
    Jardin2(const std::string& etiqueta, Vector3 libre, std::function<void(Jardines&)> ajustar = {}) : banco(etiqueta) {
        prueba::registrar_venue();
        banco.armar = [libre, ajustar](engine::Node3D& raiz) {
            agregar_caja(raiz, {"Jardin_A", {0, 0, 0}, 400, 300});
            agregar_caja(raiz, {"Jardin_B", {1000, 0, 0}, 400, 300});
            agregar_caja(raiz, {"Paddock_de_Vencedores", libre, 40, 60});
            auto j = std::make_unique<Jardines>();
            if (ajustar) {
                ajustar(*j);
            }
            raiz.add_child(std::move(j));
        };
        banco.cargar();
        banco.driver.step();
    }
    engine::MeshInstance3D* malla(const std::string& jardin, const std::string& clave) {
        return banco.raiz().get_node_as<engine::MeshInstance3D>("Jardines/_Vestido_" + jardin + "/" + clave);
    }
};

TEST(VenueJardines, GardensAreBuiltAndTheClearanceMovesTheAxis) {
    Jardin2 j("venue_garden", {0, 0, 60});
    for (const char* clave : {"cesped_a", "cesped_b", "bordillo", "seto", "sendero", "plaza", "piedra", "agua",
                              "tierra", "tronco_palma", "tronco_palma_b", "hoja_palma", "logo", "flor_0"}) {
        EXPECT_NE(j.malla("Jardin_A", clave), nullptr) << clave;
    }
    // The plaza sits on the axis through the enclosure's centre.
    const engine::AABB plaza = j.malla("Jardin_A", "plaza")->mesh()->aabb();
    EXPECT_NEAR(plaza.position.z + plaza.size.z / 2, 60.0f, 0.01f);
    // Garden B lies far from the enclosure: its ring path is still built, outside its footprint.
    const engine::AABB sendero = j.malla("Jardin_B", "sendero")->mesh()->aabb();
    EXPECT_LT(sendero.position.x, -200.0f);
}

TEST(VenueJardines, NarrowBoxOneStripeAndNoPathsMeansNoPlaza) {
    BancoEscenografia banco("venue_garden_narrow");
    prueba::registrar_venue();
    banco.armar = [](engine::Node3D& raiz) {
        agregar_caja(raiz, {"Jardin_N", {0, 0, 0}, 17, 80});
        auto j = std::make_unique<Jardines>();
        j->poner_senderos = false;
        j->caja_libre = "  ";
        j->poner_logo = false;  // the bank would use the second lawn colour
        raiz.add_child(std::move(j));
    };
    banco.cargar();
    banco.driver.step();
    const auto& s = banco.nodo<engine::Node3D>("Jardines/_Vestido_Jardin_N");
    EXPECT_NE(s.find_child_by_name("cesped_a"), nullptr);
    EXPECT_EQ(s.find_child_by_name("cesped_b"), nullptr);
    EXPECT_EQ(s.find_child_by_name("plaza"), nullptr);
    EXPECT_EQ(s.find_child_by_name("sendero"), nullptr);
}

}  // namespace
}  // namespace zrv
