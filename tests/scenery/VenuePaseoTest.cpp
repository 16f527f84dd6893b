// The walking ring: radii from the box, the entrance gap in the outer fence only, the portal
// on the entrance side and the lawn that never shrinks below 2 m.
#include "BancoVenue.h"

#include "scenery/venue/PaddockPaseo.h"
#include "scenery/venue/PuntosOvalo.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace zrv {
namespace {

using engine::Vector3;
using prueba::agregar_caja;
using prueba::BancoEscenografia;

std::vector<Vector3> puntos(double rx, double rz) {
    std::vector<Vector3> r;
    for (const PuntoOvalo& p : puntos_ovalo(rx, rz, 3.0).puntos) {
        r.push_back(p.punto);
    }
    return r;
}

TEST(VenuePaseo, RadiiAndPostsOfASixtyByFortyBox) {
    PaddockPaseo p;
    const MedidasPaseo m = p.medidas(60, 40);
    EXPECT_FLOAT_EQ(m.rx, 29.0f);
    EXPECT_FLOAT_EQ(m.rz, 19.0f);
    EXPECT_FLOAT_EQ(m.rxc, 28.4f);
    EXPECT_FLOAT_EQ(m.ac, 7.0f);
    EXPECT_NEAR(m.rxi, 21.4f, 1e-5f);
    EXPECT_NEAR(m.rzi, 11.4f, 1e-5f);
    const auto fuera = puntos(29, 19);
    ASSERT_EQ(fuera.size(), 51u);
    const auto vivos = PaddockPaseo::postes_vivos(fuera, {0, 0, 19}, 4.0f);
    EXPECT_EQ(std::count(vivos.begin(), vivos.end(), false), 3);
    EXPECT_EQ(puntos(20.8, 10.8).size(), 34u);
    // A small box narrows the path so the lawn keeps 2 m.
    const MedidasPaseo chica = p.medidas(14, 12);
    EXPECT_NEAR(std::min(chica.rxi, chica.rzi), 2.0f, 1e-5f);
}

struct Anillo {
    BancoEscenografia banco;
    Anillo(const std::string& etiqueta, std::function<void(PaddockPaseo&)> ajustar = {}) : banco(etiqueta) {
        prueba::registrar_venue();
        banco.armar = [ajustar](engine::Node3D& raiz) {
            agregar_caja(raiz, {"Paddock_de_Paseo_1", {0, 0, 0}, 60, 40});
            auto p = std::make_unique<PaddockPaseo>();
            if (ajustar) {
                ajustar(*p);
            }
            raiz.add_child(std::move(p));
        };
        banco.cargar();
        banco.driver.step();
    }
    engine::MeshInstance3D* malla(const std::string& clave) {
        return banco.raiz().get_node_as<engine::MeshInstance3D>("PaddockPaseo/_Vestido_Paddock_de_Paseo_1/" + clave);
    }
};

TEST(VenuePaseo, PortalStandsAtTheEntranceWithTheLogo) {
    Anillo a("venue_ring");
    for (const char* clave : {"camino", "cesped", "baranda", "dorado", "letrero", "logo"}) {
        EXPECT_NE(a.malla(clave), nullptr) << clave;
    }
    const engine::AABB letrero = a.malla("letrero")->mesh()->aabb();
    EXPECT_NEAR(letrero.position.z + letrero.size.z / 2, 19.0f, 1e-4f);
    const engine::AABB cesped = a.malla("cesped")->mesh()->aabb();
    EXPECT_NEAR(cesped.size.y, 0.25f, 1e-5f);
    EXPECT_NEAR(cesped.size.x, 2 * 21.4f, 0.01f);
}

TEST(VenuePaseo, RailsAreHigherThanTheyAreThick) {
    Anillo a("venue_ring_rails");
    const engine::MeshInstance3D* baranda = a.malla("baranda");
    ASSERT_NE(baranda, nullptr);
    // The lower rail's centre line stands at 0.42 of the railing's height: its board reaches
    // 0.09 m above and below it (0.18 m high), never only 0.06 (0.12 m, the board lying flat).
    const float centro = 0.42f * 1.35f;
    int altos = 0, chatos = 0;
    for (const engine::Surface& s : baranda->mesh()->surfaces()) {
        for (const Vector3& v : s.arrays.positions) {
            altos += std::abs(v.y - (centro + 0.09f)) < 1e-3f ? 1 : 0;
            chatos += std::abs(v.y - (centro + 0.06f)) < 1e-3f ? 1 : 0;
        }
    }
    EXPECT_GT(altos, 0);
    EXPECT_EQ(chatos, 0);
}

TEST(VenuePaseo, TurnedRingFacesTheBoxMinusZAndPortalCanGo) {
    Anillo a("venue_ring_turned", [](PaddockPaseo& p) {
        p.girar_180 = true;
        p.poner_portal = false;
    });
    auto* sosten = a.banco.raiz().get_node_as<engine::Node3D>("PaddockPaseo/_Vestido_Paddock_de_Paseo_1");
    ASSERT_NE(sosten, nullptr);
    EXPECT_NEAR(sosten->global_transform().basis[2].z, -1.0f, 1e-5f);
    EXPECT_EQ(a.malla("letrero"), nullptr);
    EXPECT_EQ(a.malla("logo"), nullptr);
}

}  // namespace
}  // namespace zrv
