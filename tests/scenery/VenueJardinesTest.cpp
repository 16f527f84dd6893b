// Gardens: interval cutting, the seeded layout that repeats from box to box, the strips kept
// free, and the clearance box that moves the main axis and gets its ring path.
#include "BancoVenue.h"

#include "scenery/venue/Jardines.h"

#include "engine/resources/StandardMaterial3D.h"
#include "engine/scene3d/CSGBox3D.h"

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
        EXPECT_EQ(a.palmeras[i].inclinacion, b.palmeras[i].inclinacion);
        ASSERT_EQ(a.palmeras[i].hojas.size(), 12u);
        EXPECT_EQ(a.palmeras[i].hojas.back().largo, b.palmeras[i].hojas.back().largo);
    }
    // Yet no two palms are alike: each leans, bears and spreads its fronds its own way.
    ASSERT_GE(a.palmeras.size(), 2u);
    EXPECT_NE(a.palmeras[0].inclinacion, a.palmeras[1].inclinacion);
    EXPECT_NE(a.palmeras[0].cocos[0], a.palmeras[1].cocos[0]);
    EXPECT_NE(a.palmeras[0].hojas[0].desvio, a.palmeras[1].hojas[0].desvio);
    // Fifty flowers in every default bed.
    EXPECT_EQ(a.flores.size(), a.macizos.size() * 50);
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
                              "tierra", "tronco_palma", "tronco_palma_b", "hoja_palma", "coco", "logo_monumento",
                              "aro_logo", "flor_0"}) {
        EXPECT_NE(j.malla("Jardin_A", clave), nullptr) << clave;
    }
    // The plaza sits on the axis through the enclosure's centre.
    const engine::AABB plaza = j.malla("Jardin_A", "plaza")->mesh()->aabb();
    EXPECT_NEAR(plaza.position.z + plaza.size.z / 2, 60.0f, 0.01f);
    // Garden B lies far from the enclosure: its ring path is still built, outside its footprint.
    const engine::AABB sendero = j.malla("Jardin_B", "sendero")->mesh()->aabb();
    EXPECT_LT(sendero.position.x, -200.0f);
}

TEST(VenueJardines, TheLogoShowsBrightOnTheBankAndTheFountainDiscAndShadedWhenFlat) {
    Jardin2 banco("venue_garden_logo", {0, 0, 60});
    EXPECT_EQ(banco.malla("Jardin_A", "logo"), nullptr);
    EXPECT_EQ(banco.malla("Jardin_A", "estatua"), nullptr) << "the disc stands on the fountain, not the horse";
    engine::MeshInstance3D* brillante = banco.malla("Jardin_A", "logo_monumento");
    ASSERT_NE(brillante, nullptr);
    auto* m = dynamic_cast<engine::StandardMaterial3D*>(brillante->material_override().get());
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->unshaded);
    EXPECT_FLOAT_EQ(m->albedo_color.r, 1.3f);
    // The disc's two faces each show the picture to their own viewer: the picture's right edge
    // (u = 1) lies on that viewer's right, for the face on +z and the face on -z alike.
    const engine::SurfaceArrays& d = brillante->mesh()->surfaces().front().arrays;
    int caras = 0;
    for (size_t i = 0; i < d.positions.size(); ++i) {
        const Vector3 n = d.normals[i];
        if (std::abs(n.y) > 0.5f || d.uvs[i].x < 0.99f) {
            continue;  // the bank's picture, or not its right edge
        }
        // Seen from in front of this face, looking back along its normal.
        const Vector3 derecha = glm::normalize(glm::cross(-n, Vector3(0, 1, 0)));
        const Vector3 eje_fuente(-140, d.positions[i].y, 60);  // fountain x, the axis through the enclosure
        EXPECT_GT(glm::dot(d.positions[i] - eje_fuente, derecha), 4.0f);
        ++caras;
    }
    EXPECT_GT(caras, 0);

    Jardin2 plano("venue_garden_flat", {0, 0, 60}, [](Jardines& j) { j.inclinar_logo = 0.0; });
    ASSERT_NE(plano.malla("Jardin_A", "logo"), nullptr);
    auto* sombreado = dynamic_cast<engine::StandardMaterial3D*>(plano.malla("Jardin_A", "logo")->material_override().get());
    EXPECT_FALSE(sombreado->unshaded);
}

TEST(VenueJardines, WithoutTheLogoTheFountainCarriesTheHorseStatue) {
    Jardin2 j("venue_garden_statue", {0, 0, 60}, [](Jardines& g) { g.ruta_logo = "Caballos/no_esta.png"; });
    EXPECT_EQ(j.malla("Jardin_A", "logo_monumento"), nullptr);
    ASSERT_NE(j.malla("Jardin_A", "aro_logo"), nullptr) << "the bank's gold ring stays";
    engine::MeshInstance3D* estatua = j.malla("Jardin_A", "estatua");
    ASSERT_NE(estatua, nullptr);
    // Its ears stand 2.46 scales above the plinth, which tops the bowl: lawn 0.5, plaza 0.25,
    // column 5, bowl 0.3, plinth 0.45 x 5.
    const engine::AABB caja = estatua->mesh()->aabb();
    EXPECT_NEAR(caja.end().y, 0.5f + 0.25f + 5.0f + 0.3f + 2.25f + 12.3f, 0.15f);
    EXPECT_NEAR(caja.position.y, 0.5f + 0.25f + 5.0f + 0.3f + 2.25f, 0.6f);
}

TEST(VenueJardines, PalmTrunkFootScalesWithThePalmsHeight) {
    Jardin2 j("venue_garden_palms", {0, 0, 60});
    Jardines plan_de;
    const RectLibre rect = j.banco.nodo<Jardines>("Jardines")._rect_local(
        j.banco.nodo<engine::CSGBox3D>("Paddock_de_Vencedores"), engine::Transform3D{});
    const PlanJardin plan = plan_de.planear(400, 300, rect);
    ASSERT_FALSE(plan.palmeras.empty());
    const engine::SurfaceArrays& t = j.malla("Jardin_A", "tronco_palma")->mesh()->surfaces().front().arrays;
    for (const PlanJardin::Palmera& p : {plan.palmeras.front(), plan.palmeras.back()}) {
        float pie = 0;
        for (const Vector3& v : t.positions) {
            const float r = glm::distance(Vector2(v.x, v.z), p.pie);
            if (std::abs(v.y - 0.5f) < 1e-4f && r < 2.0f) {
                pie = std::max(pie, r);
            }
        }
        EXPECT_NEAR(pie, 0.6f * p.alto / 12.0f, 0.01f);
    }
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
