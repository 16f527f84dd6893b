// The winners' enclosure: its frame at the fixed ground height, the fence oval with the gate,
// the stage layout, the seven-segment digits and the optional parts.
#include "BancoVenue.h"

#include "scenery/venue/Paddock_de_Vencedores.h"
#include "scenery/venue/PuntosOvalo.h"

#include <gtest/gtest.h>

namespace zrv {
namespace {

using engine::Vector3;
using prueba::agregar_caja;
using prueba::BancoEscenografia;
using PV = Paddock_de_Vencedores;

TEST(VenueOvalo, EvenPointsAroundTheEllipse) {
    const Ovalo o = puntos_ovalo(19, 29, 3.0);
    EXPECT_NEAR(o.perimetro, 152.0, 1.0);
    ASSERT_EQ(o.puntos.size(), 51u);
    EXPECT_NEAR(o.puntos[0].punto.x, 19.0f, 1e-4f);
    EXPECT_GT(o.puntos[1].punto.z, 0.0f);  // running toward +z
    for (size_t i = 1; i < o.puntos.size(); ++i) {
        EXPECT_NEAR(o.puntos[i].distancia - o.puntos[i - 1].distancia, o.perimetro / 51, 1e-6);
        const Vector3 p = o.puntos[i].punto;
        EXPECT_NEAR(p.x * p.x / 361.0f + p.z * p.z / 841.0f, 1.0f, 0.002f);
    }
    EXPECT_EQ(puntos_ovalo(0.5, 0.3, 3.0).puntos.size(), 8u);  // a small oval keeps 8 places
}

TEST(VenuePaddock, SegmentTableAndDigits) {
    EXPECT_STREQ(PV::SEGMENTOS[2], "abged");
    const RectSegmento a = PV::_rect_segmento('a', 0.6f, 1.0f, 0.16f);
    EXPECT_FLOAT_EQ(a.x0, -0.3f);
    EXPECT_FLOAT_EQ(a.y0, 0.34f);
    EXPECT_FLOAT_EQ(a.y1, 0.5f);
    const RectSegmento e = PV::_rect_segmento('e', 0.6f, 1.0f, 0.16f);
    EXPECT_FLOAT_EQ(e.x1, -0.14f);
    EXPECT_FLOAT_EQ(e.y1, 0.0f);
    EXPECT_TRUE(PV::_rect_segmento('x', 0.6f, 1.0f, 0.16f).vacio());
    // One box (12 triangles) per lit segment; "8" lights all seven.
    for (auto [texto, segmentos] : {std::pair{"8", 7}, {"1", 2}, {"10", 8}}) {
        ListaTriangulos st;
        PV::_numero(st, texto, {0, 0, 0}, 1.0f, 1.0f);
        EXPECT_EQ(st.triangulos(), size_t(12 * segmentos)) << texto;
    }
    // s = -1 mirrors in x and stands out toward -z: "1" lights b and c, on the right from +z.
    ListaTriangulos frente, atras;
    PV::_numero(frente, "1", {0, 0, 0}, 1.0f, 1.0f);
    PV::_numero(atras, "1", {0, 0, 0}, 1.0f, -1.0f);
    const engine::AABB cf = frente.datos.aabb(), ca = atras.datos.aabb();
    EXPECT_GT(cf.position.x, 0.0f);
    EXPECT_LT(ca.position.x + ca.size.x, 0.0f);
    EXPECT_NEAR(cf.position.z + cf.size.z, 0.06f, 1e-5f);
    EXPECT_NEAR(ca.position.z, -0.06f, 1e-5f);
}

struct Recinto {
    BancoEscenografia banco;
    explicit Recinto(const std::string& etiqueta, prueba::CajaDePrueba caja,
                     std::function<void(PV&)> ajustar = {})
        : banco(etiqueta) {
        prueba::registrar_venue();
        banco.armar = [caja, ajustar](engine::Node3D& raiz) {
            agregar_caja(raiz, caja);
            auto p = std::make_unique<PV>();
            if (ajustar) {
                ajustar(*p);
            }
            raiz.add_child(std::move(p));
        };
        banco.cargar();
        banco.driver.step();
    }
    engine::Node3D& sosten() { return banco.nodo<engine::Node3D>("Paddock_de_Vencedores/_Vestido_Paddock_de_Vencedores_1"); }
    engine::MeshInstance3D* malla(const std::string& clave) {
        return dynamic_cast<engine::MeshInstance3D*>(sosten().find_child_by_name(clave));
    }
    engine::AABB caja(const std::string& clave) { return malla(clave)->mesh()->aabb(); }
};

TEST(VenuePaddock, LayoutOfAFortyBySixtyBox) {
    Recinto r("venue_paddock", {"Paddock_de_Vencedores_1", {100, 3.0f, 50}, 40, 60});
    // Whatever the box's height, the enclosure stands at 0.5.
    EXPECT_NEAR(r.sosten().global_position().y, 0.5f, 1e-5f);
    EXPECT_NEAR(r.sosten().global_position().x, 100.0f, 1e-4f);
    const engine::AABB fondo = r.caja("fondo");
    EXPECT_NEAR(fondo.position.z + fondo.size.z / 2, -22.0f, 1e-4f);
    EXPECT_NEAR(fondo.size.x, 40.0f, 1e-4f);
    const engine::AABB arena = r.caja("arena");
    EXPECT_NEAR(arena.position.z, -6.2f, 1e-4f);
    EXPECT_NEAR(arena.position.z + arena.size.z, 2.8f, 1e-4f);
    EXPECT_NEAR(arena.position.x, -9.0f - 3.5f, 1e-4f);
    EXPECT_NEAR(arena.size.x, 25.0f, 1e-4f);
    // The fence reaches out to its radii; gate posts and the trophy are gold, as are the metals.
    const engine::AABB baranda = r.caja("baranda");
    EXPECT_NEAR(baranda.position.z, -29.1f, 0.15f);
    EXPECT_NEAR(baranda.position.x, -19.1f, 0.15f);
    for (const char* clave : {"tarima", "alfombra", "numero", "madera", "dorado", "plata", "bronce", "logo"}) {
        EXPECT_NE(r.malla(clave), nullptr) << clave;
    }
    EXPECT_EQ(r.malla("logo")->mesh()->triangle_count(), 4u);
}

TEST(VenuePaddock, GateGapIsCentredOnThePlusXEnd) {
    Recinto r("venue_gate", {"Paddock_de_Vencedores_1", {0, 0, 0}, 40, 60});
    const auto& pos = r.malla("baranda")->mesh()->surface(0).arrays.positions;
    // Nothing of the fence stands on the +x axis, inside the gate's half-width.
    for (const Vector3& p : pos) {
        if (p.x > 18.0f) {
            EXPECT_GT(std::abs(p.z), 3.0f) << p.x << "," << p.z;
        }
    }
}

TEST(VenuePaddock, TurnedScaledAndWithoutPodium) {
    Recinto r("venue_turned", {"Paddock_de_Vencedores_1", {0, -2.0f, 0}, 10, 20, {2, 1, 3}},
              [](PV& p) {
                  p.girar_180 = true;
                  p.poner_podio = false;
                  p.poner_logo = false;
              });
    const engine::Transform3D g = r.sosten().global_transform();
    EXPECT_NEAR(g.basis[2].z, -1.0f, 1e-5f);  // the backdrop moves to the box's +z end
    EXPECT_NEAR(glm::length(g.basis[0]), 1.0f, 1e-5f);
    EXPECT_NEAR(g.origin.y, 0.5f, 1e-5f);
    // W = 20 and D = 60 from the scale: the fence oval spans 18 by 58.
    const engine::AABB b = r.caja("baranda");
    EXPECT_NEAR(b.size.z, 58.0f, 0.5f);
    EXPECT_EQ(r.malla("madera"), nullptr);  // no podium, no trophy
    EXPECT_EQ(r.malla("logo"), nullptr);
}

TEST(VenuePaddock, MissingLogoDropsOnlyTheLogo) {
    Recinto r("venue_nologo", {"Paddock_de_Vencedores_1", {0, 0, 0}, 40, 60},
              [](PV& p) { p.ruta_logo = "Caballos/no_existe.png"; });
    EXPECT_EQ(r.malla("logo"), nullptr);
    EXPECT_NE(r.malla("fondo"), nullptr);
}

}  // namespace
}  // namespace zrv
