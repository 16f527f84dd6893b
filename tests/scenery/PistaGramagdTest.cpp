// The turf band: vertex pairs, the stripe and grass repeats that close the ring without a
// seam, the stripe switch, and the band staying on the turf oval on sand races.
#include "BancoEscenografia.h"

#include "scenery/trackside/CamaraPersecusion.h"
#include "scenery/trackside/PistaGramagd.h"

#include "engine/resources/StandardMaterial3D.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zrv {
namespace {

using engine::Vector2;
using engine::Vector3;
using prueba::BancoEscenografia;

const engine::SurfaceArrays& banda(BancoEscenografia& banco) {
    return banco.nodo<engine::MeshInstance3D>("PistaGramagd/Superficie").mesh()->surface(0).arrays;
}

TEST(PistaGramagd, StripRunsTwoSamplesBeforeTheLapAndOnePastIt) {
    BancoEscenografia banco("turf_strip");
    banco.armar = [](engine::Node3D& raiz) {
        auto g = std::make_unique<PistaGramagd>();
        g->textura = "Pista/Cesped.png";
        g->textura_franjas = "Pista/Franjas.png";
        raiz.add_child(std::move(g));
    };
    banco.cargar();
    const engine::SurfaceArrays& a = banda(banco);
    ASSERT_EQ(a.primitive, engine::PrimitiveType::TriangleStrip);
    ASSERT_EQ(a.vertex_count(), 2u * 204u);
    const double L = banco.pista().curva_grama->baked_length();
    EXPECT_DOUBLE_EQ(PistaGramagd::repeticiones_franjas(L, 7.0), 64.0);
    // Pair k = 2 is sample 0; pair 202 is sample 0 of the next lap: same place, and both UV
    // sets differ by whole repeats (170 grass, 64 stripe copies).
    EXPECT_LT(glm::length(a.positions[4] - a.positions[404]), 1e-3f);
    EXPECT_NEAR(a.uvs[404].y - a.uvs[4].y, 170.0f, 1e-3f);
    EXPECT_NEAR(a.uv2s[404].x - a.uv2s[4].x, 64.0f, 1e-3f);
    EXPECT_NEAR(a.uv2s[5].y, 120.0f / 56.0f, 1e-4f);  // about 2.14 stripe copies across
    EXPECT_FLOAT_EQ(a.uvs[5].x, 6.0f);
    // Inner edge on the path line, outer 120 m out, 5 cm up.
    EXPECT_NEAR(a.positions[4].z, -318.0f, 0.01f);
    EXPECT_NEAR(a.positions[5].z, -438.0f, 0.01f);
    EXPECT_NEAR(a.positions[4].y, 0.05f, 1e-4f);

    auto* mat = dynamic_cast<engine::ShaderMaterial*>(
        banco.nodo<engine::MeshInstance3D>("PistaGramagd/Superficie").material_override().get());
    ASSERT_NE(mat, nullptr);
    EXPECT_TRUE(mat->has_parameter("brillo_grama"));
    EXPECT_DOUBLE_EQ(mat->get_parameter("brillo_grama").as_real(), 1.35);
    EXPECT_DOUBLE_EQ(mat->get_parameter("intensidad_franjas").as_real(), 1.0);
    ASSERT_NE(mat->get_texture_parameter("textura"), nullptr);
}

TEST(PistaGramagd, StripeSwitchesAndTheSandRace) {
    BancoEscenografia banco("turf_switch");
    banco.armar = [](engine::Node3D& raiz) {
        auto g = std::make_unique<PistaGramagd>();
        g->textura = "Pista/Cesped.png";  // no stripe picture
        raiz.add_child(std::move(g));
    };
    banco.config().pista_arena = true;
    banco.cargar();
    ASSERT_NE(banco.pista().curve(), banco.pista().curva_grama);  // the race runs on sand
    auto& g = banco.nodo<PistaGramagd>("PistaGramagd");
    // Without a stripe picture the intensity is 0, whatever the tunable says.
    auto mat = [&] {
        return dynamic_cast<engine::ShaderMaterial*>(
            banco.nodo<engine::MeshInstance3D>("PistaGramagd/Superficie").material_override().get());
    };
    EXPECT_DOUBLE_EQ(mat()->get_parameter("intensidad_franjas").as_real(), 0.0);
    EXPECT_NEAR(banda(banco).positions[4].z, -318.0f, 0.01f);  // still the turf oval

    // Swapping the stripe axes; a stripe width below half a metre is stored as 0.5.
    const Vector2 antes = banda(banco).uv2s[5];
    ASSERT_TRUE(g.set("franjas_a_lo_largo", false));
    const Vector2 despues = banda(banco).uv2s[5];
    EXPECT_FLOAT_EQ(antes.x, despues.y);
    EXPECT_FLOAT_EQ(antes.y, despues.x);
    ASSERT_TRUE(g.set("metros_por_franja", 0.1));
    EXPECT_DOUBLE_EQ(g.metros_por_franja, 0.5);

    // No grass picture: the band carries no material of its own.
    ASSERT_TRUE(g.set("textura", std::string()));
    EXPECT_EQ(banco.nodo<engine::MeshInstance3D>("PistaGramagd/Superficie").material_override(), nullptr);
}

TEST(CamaraPersecusion, PlainBandClosesOnTheRaceOval) {
    BancoEscenografia banco("plain_band");
    banco.armar = [](engine::Node3D& raiz) {
        auto c = std::make_unique<CamaraPersecusion>();
        c->textura = "Pista/Cesped.png";
        raiz.add_child(std::move(c));
    };
    banco.config().pista_arena = true;
    banco.cargar();
    const auto& nodo = banco.nodo<engine::MeshInstance3D>("Camara_Persecusion/Superficie");
    const engine::SurfaceArrays& a = nodo.mesh()->surface(0).arrays;
    ASSERT_EQ(a.vertex_count(), 2u * 201u);
    EXPECT_LT(glm::length(a.positions[0] - a.positions[400]), 1e-3f);  // the ring closes
    EXPECT_NEAR(a.uvs[400].y, 20.0f, 1e-4f);
    EXPECT_TRUE(a.uv2s.empty());
    // The sand oval's straight: 137 m from the centre line, not the turf's 318.
    EXPECT_NEAR(std::abs(a.positions[0].z), 137.0f, 0.5f);
    auto* mat = dynamic_cast<engine::StandardMaterial3D*>(nodo.material_override().get());
    ASSERT_NE(mat, nullptr);
    EXPECT_TRUE(mat->unshaded);
    EXPECT_EQ(mat->cull_mode, engine::CullMode::Disabled);
}

}  // namespace
}  // namespace zrv
