// The reins and the stirrups on a generated breed scene, and the reins' rules on fixtures.
#include "JineteEscena.h"

#include "Caballos/Estribos.h"
#include "Caballos/Jockey_Tripo_250926.h"
#include "Caballos/Riendas.h"

#include "engine/core/Log.h"
#include "engine/scene3d/BoneAttachment3D.h"
#include "engine/scene3d/MeshInstance3D.h"
#include "engine/scene3d/Skeleton3D.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zrv {
namespace {

using engine::Vector3;

// How far inside the cross-section of pair j a point lies toward sign * side (<= 0: outside).
float dentro(const Vector3& p, const std::vector<Vector3>& linea, const std::vector<Vector3>& elipses,
             const Vector3& c, float signo, size_t j) {
    // Builds the section's own axes: d along the neck, g at right angles to the side and to d, and
    // l the side direction squared to d. For a neck along -Z with side +X, g is +Y and l is +X.
    // The two points must differ, since their distance is a divisor.
    const Vector3 a = linea[j], b = linea[j + 1];
    const float largo = glm::length(b - a);
    const Vector3 d = (b - a) / largo;
    const Vector3 g = glm::normalize(glm::cross(c, d));
    const Vector3 l = glm::cross(d, g);
    // Clamped, so a point beyond either end is measured against that end's section.
    const float t = std::clamp(glm::dot(p - a, d) / largo, 0.0f, 1.0f);
    // Blends the two ellipses by t: x is the centre's offset along g, y the half width along l, z
    // the half height along g.
    const Vector3 e = elipses[j] + (elipses[j + 1] - elipses[j]) * t;
    const Vector3 centro = a + d * (t * largo) + g * e.x;
    const float x = glm::dot(p - centro, l), y = glm::dot(p - centro, g);
    // At or above the ellipse's height there is no side wall to be inside of, so this counts as
    // outside. It also keeps the square root below from going negative.
    if (std::abs(y) >= e.z) {
        return 0.0f;
    }
    // Half width at this height less the distance already covered toward the wanted side. With
    // radius 0.1 and y = 0.06 the half width is 0.1 x sqrt(1 - 0.36) = 0.08, so a point on the
    // axis is 0.08 deep.
    return e.y * std::sqrt(1.0f - (y / e.z) * (y / e.z)) - signo * x;
}

TEST(Riendas, PushingOutMovesAPointToTheEllipseSideAndLeavesOutsidePointsAlone) {
    // A straight neck along -Z, side +X, round cross-sections of radius 0.1.
    const std::vector<Vector3> linea{{0, 0, 0}, {0, 0, -1}};
    const std::vector<Vector3> elipses{{0, 0.1f, 0.1f}, {0, 0.1f, 0.1f}};
    const Vector3 lado(1, 0, 0);
    struct Caso {
        Vector3 p;
        float signo;
        Vector3 esperado;
    };
    const Caso casos[] = {
        {{0.02f, 0, -0.5f}, 1, {0.1f, 0, -0.5f}},     // inside: out to the left side
        {{0.02f, 0, -0.5f}, -1, {-0.1f, 0, -0.5f}},   // the right rein goes to the other side
        {{0.3f, 0, -0.5f}, 1, {0.3f, 0, -0.5f}},      // already outside
        {{0.0f, 0.1f, -0.5f}, 1, {0.0f, 0.1f, -0.5f}},  // at the ellipse's height: left alone
        {{0.0f, 0.06f, -0.5f}, 1, {0.08f, 0.06f, -0.5f}},
    };
    for (const Caso& c : casos) {
        // The far-off ends stand for hand and bit. Only the middle point is under test, and it
        // must move sideways without changing height or place along the neck.
        std::vector<Vector3> cuerda{{5, 5, 5}, c.p, {6, 6, 6}};
        empujar_fuera_del_cuello(cuerda, linea, elipses, lado, c.signo);
        EXPECT_LT(glm::length(cuerda[1] - c.esperado), 1e-5f) << c.p.x << " " << c.p.y;
        EXPECT_EQ(cuerda[0], Vector3(5, 5, 5));  // the ends never move
    }
}

// A breed scene running in its own app. The pointers refer to nodes owned by the tree in `a`, so
// they last only as long as this struct.
struct Caballo {
    prueba::AppJinete a;
    engine::Node* raiz = nullptr;
    Jockey_Tripo_250926* jinete = nullptr;
    Riendas* riendas = nullptr;
    Estribos* estribos = nullptr;
    explicit Caballo(const std::string& escena = "Caballos/Caballo_Ingles") {
        raiz = a.caballo(escena);
        jinete = raiz->find_descendant_of_type<Jockey_Tripo_250926>();
        riendas = raiz->find_descendant_of_type<Riendas>();
        estribos = raiz->find_descendant_of_type<Estribos>();
    }
};

TEST(Riendas, TheRopesRunOutsideTheNeckFromHandToBit) {
    for (const char* escena : {"Caballos/Caballo_Ingles", "Caballos/Caballo_Americano_Completo",
                               "Caballos/Caballo_CuartoMilla"}) {
        SCOPED_TRACE(escena);
        Caballo c(escena);
        ASSERT_NE(c.riendas, nullptr);
        c.a.cuadros(20);
        ASSERT_TRUE(c.riendas->construido()) << c.riendas->estado;
        const auto& linea = c.riendas->linea_cuello();
        const auto& elipses = c.riendas->elipses_cuello();
        ASSERT_GE(linea.size(), 2u);
        for (int lado = 0; lado < 2; ++lado) {
            const auto& cuerda = c.riendas->cuerda(lado);
            // Eleven points make ten segments a rein, which is where the 20 boxes checked below
            // come from.
            ASSERT_EQ(cuerda.size(), 11u);
            float peor = 0.0f;
            // The first and last points are skipped: they sit at the hand and the bit and are not
            // pushed out of the neck.
            for (size_t k = 1; k + 1 < cuerda.size(); ++k) {
                // Against the last cross-section pair the final push-out measured it by.
                for (size_t j = 0; j + 1 < linea.size(); ++j) {
                    peor = std::max(peor, dentro(cuerda[k], linea, elipses, c.riendas->lado_caballo(),
                                                 lado == 0 ? 1.0f : -1.0f, j));
                }
            }
            // Pushing out of a later section may nudge a point a little into an earlier one.
            EXPECT_LT(peor, 0.01f) << "rein " << lado;
        }
        // Every box of the instanced mesh is a finite transform.
        const auto& mm = *c.riendas->multimalla();
        ASSERT_EQ(mm.instance_count(), 20u);
        for (size_t i = 0; i < mm.instance_count(); ++i) {
            EXPECT_TRUE(std::isfinite(mm.instance_transform(i).origin.x));
        }
    }
}

TEST(Riendas, ColourSetterRecoloursAtOnceAndSegmentsRebuild) {
    Caballo c;
    c.a.cuadros(2);
    ASSERT_TRUE(c.riendas->construido());
    auto material = c.riendas->material();
    // Set by property name, as a scene would do it, so that the setter runs.
    ASSERT_TRUE(c.riendas->set("color_rienda", engine::Variant(std::string("ff0000"))));
    EXPECT_EQ(material->albedo_color, engine::Color::hex("ff0000"));
    EXPECT_EQ(c.riendas->material(), material);  // no rebuild
    c.riendas->segmentos = 1;  // counts as 2
    c.a.cuadros(2);
    // Two segments for each of two reins.
    EXPECT_EQ(c.riendas->multimalla()->instance_count(), 4u);
}

TEST(Riendas, AWhipMovesTheRightReinToTheLeftHand) {
    Caballo c;
    // Both switches are off so that the blend starts at 0 and no whip begins by itself during the
    // 30 frames.
    c.riendas->riendas_en_una_mano = false;
    c.jinete->latigo_automatico = false;
    c.a.cuadros(30);
    EXPECT_DOUBLE_EQ(c.riendas->mezcla_una_mano(), 0.0);
    c.jinete->latigazo(1);
    c.a.cuadros(1);
    // The rein changes hands within one frame; only the way back is gradual.
    EXPECT_DOUBLE_EQ(c.riendas->mezcla_una_mano(), 1.0);
    int cuadros = 0;
    while (c.jinete->_latigo_activo && cuadros++ < 100) {
        c.a.cuadros(1);
        // The flag is read again after the frame, because the whip may have ended in it and the
        // blend may already be falling.
        EXPECT_TRUE(!c.jinete->_latigo_activo || c.riendas->mezcla_una_mano() == 1.0);
    }
    // The blend may already be below 1 here, so the return is measured from this value: 0.15 of
    // 0.3 s takes off 0.5. Twelve more frames bring the total to 0.35 s, past the end of the
    // return.
    const double al_terminar = c.riendas->mezcla_una_mano();
    c.a.cuadros(9);  // 0.15 s of the 0.3 s return
    EXPECT_NEAR(c.riendas->mezcla_una_mano(), al_terminar - 0.5, 1e-9);
    c.a.cuadros(12);
    EXPECT_DOUBLE_EQ(c.riendas->mezcla_una_mano(), 0.0);
}

TEST(Riendas, AnUnknownHorseIsReportedOnce) {
    prueba::AppJinete a;
    std::vector<std::string> lineas;
    // The sink holds a reference to the local vector, so it must be reset before the test ends;
    // otherwise later log lines would write to a dead object.
    engine::set_log_sink([&](engine::LogLevel, std::string_view l) { lineas.emplace_back(l); });
    // A bare skeleton with a rider and a hand bone, but nothing that tells which breed it is.
    auto& esq = a.tree().root().add_child(std::make_unique<engine::Skeleton3D>("Caballo"));
    esq.add_bone("Root");
    auto& enganche = esq.add_child(std::make_unique<engine::BoneAttachment3D>("Lomo"));
    enganche.bone_name = "Root";
    auto& jinete = enganche.add_child(std::make_unique<engine::Node3D>("Jinete"));
    jinete.add_child(std::make_unique<engine::Skeleton3D>("Esq")).add_bone("LeftHand");
    auto& r = jinete.add_child(std::make_unique<Riendas>());
    a.cuadros(5);
    // A new unknown name is a new problem and earns its own line, again once over five frames. The
    // message also stays in `estado`.
    r.caballo = "poni";
    a.cuadros(5);
    engine::set_log_sink({});
    EXPECT_EQ(std::count(lineas.begin(), lineas.end(), "RIENDAS (Jinete): no reconozco al caballo"), 1);
    EXPECT_EQ(std::count(lineas.begin(), lineas.end(), "RIENDAS (Jinete): no conozco el caballo \"poni\""), 1);
    EXPECT_FALSE(r.construido());
    EXPECT_EQ(r.estado, "no conozco el caballo \"poni\"");
}

TEST(Estribos, TheTreadSitsUnderTheFootAndTheLeatherReachesTheBar) {
    for (double tamano : {1.0, 2.0}) {
        SCOPED_TRACE(tamano);
        Caballo c;
        ASSERT_NE(c.estribos, nullptr);
        // Set before the first frame, so the stirrups are built at this size.
        c.estribos->tamano_estribo = tamano;
        c.a.cuadros(10);
        ASSERT_TRUE(c.estribos->construido());
        engine::Skeleton3D& esq = *c.jinete->esqueleto();
        auto* enganche = dynamic_cast<engine::Node3D*>(c.jinete->parent());
        for (int lado = 0; lado < 2; ++lado) {
            const int dedo = c.jinete->hueso(lado == 0 ? "LeftToeBase" : "RightToeBase");
            // planta_pie is given in the toe bone's space, so the bone's world pose carries it to
            // the sole.
            const Vector3 pie = esq.get_bone_world_pose(dedo).xform(c.estribos->planta_pie);
            const engine::Transform3D t = c.estribos->estribo(lado)->global_transform();
            // The tread lies Y_PISADERA up the stirrup's own axis. Going through the full
            // transform checks position, turn and size together.
            EXPECT_LT(glm::length(t.xform({0, static_cast<float>(Y_PISADERA), 0}) - pie), 1e-4f);
            Vector3 barra = c.estribos->enganche_silla;
            // The bar is stored for one side only; the other is its mirror image in z.
            if (lado == 1) {
                barra.z = -barra.z;
            }
            // The bar is fixed in the space of the rider's parent, not of the rider, so the
            // rider's own scale must not move it.
            const Vector3 barra_global = enganche->global_transform().xform(barra);
            engine::Node3D* correa = c.estribos->correa(lado);
            ASSERT_NE(correa, nullptr);
            EXPECT_LT(glm::length(correa->global_position() - barra_global), 1e-4f);
            // Global size: the model's size times tamano_estribo, whatever the rider's scale.
            EXPECT_NEAR(engine::basis_scale(t.basis).y, tamano, 1e-4);
            // The leather keeps its width in global terms too.
            EXPECT_NEAR(engine::basis_scale(correa->global_transform().basis).x, 1.0, 1e-4);
        }
    }
}

// A size of 0 invites division by zero when the leather is stretched toward the stirrup, so its
// transform must stay finite. The recolouring must change the existing material instead of
// replacing it.
TEST(Estribos, ZeroSizeAndRecolouring) {
    Caballo c;
    c.estribos->tamano_estribo = 0.0;
    c.a.cuadros(4);
    ASSERT_TRUE(c.estribos->construido());
    for (int lado = 0; lado < 2; ++lado) {
        const engine::Transform3D t = c.estribos->correa(lado)->global_transform();
        EXPECT_TRUE(std::isfinite(t.origin.x) && std::isfinite(t.basis[1][1]));
    }
    auto metal = c.estribos->material_metal();
    ASSERT_TRUE(c.estribos->set("color_metal", engine::Variant(std::string("102030"))));
    EXPECT_EQ(metal->albedo_color, engine::Color::hex("102030"));
    EXPECT_EQ(c.estribos->material_metal(), metal);
}

}  // namespace
}  // namespace zrv
