// Distance posts and the judges' tower: counted back from the finish the race manager uses,
// on the oval the race is run on, and standing on the infield side.
#include "BancoEscenografia.h"

#include "scenery/trackside/MetaCarrera.h"
#include "scenery/trackside/PostesDistancia.h"
#include "scenery/trackside/TorreJueces.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zrv {
namespace {

using engine::Vector3;
using prueba::BancoEscenografia;
using prueba::hijos_con;

struct Carrera {
    const char* nombre;
    bool arena;
    bool recta;
};

void preparar(BancoEscenografia& banco, const Carrera& c) {
    banco.config().pista_arena = c.arena;
    banco.config().modo_recta = c.recta;
    if (c.recta) {
        banco.config().distancia_metros = 800.0;
    }
}

// Distance along the race path of a global point, and its signed lateral (+ = right of travel).
std::pair<double, double> sobre_camino(const TrackPath& pista, const Vector3& global) {
    const engine::Curve3D& curva = *pista.curve();
    const Vector3 local = pista.global_transform().affine_inverse().xform(global);
    const double s = curva.closest_offset(local);
    const Vector3 p = curva.sample_baked(s);
    const Vector3 q = curva.sample_baked(std::min(s + 1.0, curva.baked_length()));
    const Vector3 derecha = glm::normalize(glm::cross(q - p, Vector3(0, 1, 0)));
    return {s, glm::dot(local - p, derecha)};
}

double hasta(double desde, double a, double L) { return engine::fposmod(a - desde, L); }

TEST(PostesDistancia, CountBackFromTheRealFinishOnTheInfield) {
    const Carrera carreras[] = {{"turf", false, false}, {"sand", true, false}, {"straight", false, true}};
    for (const Carrera& c : carreras) {
        SCOPED_TRACE(c.nombre);
        BancoEscenografia banco(std::string("posts_") + c.nombre);
        banco.armar = [](engine::Node3D& raiz) { raiz.add_child(std::make_unique<PostesDistancia>()); };
        preparar(banco, c);
        banco.cargar();
        banco.driver.step();
        auto& postes = banco.nodo<PostesDistancia>("PostesDistancia");
        const TrackPath& pista = banco.pista();
        const double L = pista.curve()->baked_length();
        const double F = banco.gestor().offset_meta();
        ASSERT_GE(F, 0.0);
        const int esperados = int(std::floor(L / 200.0));
        EXPECT_EQ(esperados, c.arena ? 7 : 18);
        ASSERT_EQ(hijos_con(postes, "Poste_").size(), size_t(esperados));
        for (int i = 1; i <= esperados; ++i) {
            auto* poste = postes.get_node_as<engine::Node3D>("Poste_" + std::to_string(200 * i));
            ASSERT_NE(poste, nullptr) << i;
            const auto [s, lado] = sobre_camino(pista, poste->global_position());
            EXPECT_NEAR(hasta(s, F, L), 200.0 * i, 0.5) << i;
            EXPECT_NEAR(lado, -10.0, 0.05) << i;  // 10 m to the left: the infield
            for (const char* pieza : {"Base", "BasePie", "Columna", "Ribete", "Numero"}) {
                EXPECT_NE(poste->find_child_by_name(pieza), nullptr) << pieza;
            }
        }
    }
}

TEST(PostesDistancia, DigitCellsSitWhereTheNumberReadsFromBothFaces) {
    BancoEscenografia banco("posts_digits");
    banco.armar = [](engine::Node3D& raiz) { raiz.add_child(std::make_unique<PostesDistancia>()); };
    banco.cargar();
    banco.driver.step();
    const auto& numero =
        banco.nodo<engine::MeshInstance3D>("PostesDistancia/Poste_200/Numero").mesh()->surface(0).arrays;
    // "200": the 2 has 11 cells, each 0 has 12; each cell twice (both faces), 36 vertices a box.
    EXPECT_EQ(numero.vertex_count(), size_t(11 + 12 + 12) * 2u * 36u);
    // Each cell is one 36-vertex box: its centre is the mean of its corners.
    std::vector<Vector3> centros;
    for (size_t i = 0; i + 36 <= numero.positions.size(); i += 36) {
        Vector3 suma(0.0f);
        for (size_t k = i; k < i + 36; ++k) {
            suma += numero.positions[k];
        }
        centros.push_back(suma / 36.0f);
    }
    auto hay_celda = [&](float x, float y, float z) {
        for (const Vector3& c : centros) {
            if (glm::length(c - Vector3(x, y, z)) < 1e-3f) {
                return true;
            }
        }
        return false;
    };
    for (float x : {-0.28f, 0.0f, 0.28f}) {
        EXPECT_TRUE(hay_celda(x, 6.36f, 0.86f)) << x;   // top row of the 2
        EXPECT_TRUE(hay_celda(x, 6.36f, -0.86f)) << x;  // and on the back face
        EXPECT_TRUE(hay_celda(x, 1.64f, 0.86f)) << x;   // bottom row of the last 0
    }
    EXPECT_FALSE(hay_celda(0.0f, 2.2f, 0.86f));  // the middle of a 0 is empty
    // Row 2 of the 2 is "001": its filled cell is on the right of the front face, on the
    // left of the back face, so both read left to right from outside.
    EXPECT_TRUE(hay_celda(0.28f, 6.08f, 0.86f));
    EXPECT_FALSE(hay_celda(-0.28f, 6.08f, 0.86f));
    EXPECT_TRUE(hay_celda(-0.28f, 6.08f, -0.86f));
    EXPECT_EQ(_mapa_numeros('x'), nullptr);
}

TEST(PostesDistancia, WithoutAFinishBuildsNothingAndSaysSo) {
    prueba::LineasLog log;
    BancoEscenografia banco("posts_nofinish");
    banco.con_meta = false;
    banco.armar = [](engine::Node3D& raiz) { raiz.add_child(std::make_unique<PostesDistancia>()); };
    banco.cargar();
    // Neither the manager nor a "Meta" follower under the path knows a finish.
    banco.gestor()._meta_ovalo = {};
    banco.gestor()._meta_recta = {};
    banco.pista().find_child_by_name("Meta_Recta")->set_name("Linea_Recta");
    banco.nodo<PostesDistancia>("PostesDistancia")._pedir_reconstruccion();
    banco.driver.step();
    EXPECT_TRUE(hijos_con(banco.nodo<PostesDistancia>("PostesDistancia"), "Poste_").empty());
    EXPECT_EQ(log.con("[ZRV-Postes] No pude calcular la meta. No hago nada.").size(), 1u);
}

TEST(TorreJueces, StandsSixtyMetresIntoTheInfieldBesideTheRealFinish) {
    const Carrera carreras[] = {{"turf", false, false}, {"sand", true, false}, {"straight", false, true}};
    for (const Carrera& c : carreras) {
        SCOPED_TRACE(c.nombre);
        BancoEscenografia banco(std::string("tower_") + c.nombre);
        preparar(banco, c);
        banco.cargar();
        auto& torre = banco.raiz().add_child(std::make_unique<TorreJueces>());
        EXPECT_FALSE(torre.is_visible());  // hidden until placed at the end of the frame
        banco.driver.step();
        EXPECT_TRUE(torre.is_visible());
        EXPECT_EQ(hijos_con(torre, "Torre_").size(), 9u);
        const TrackPath& pista = banco.pista();
        const double L = pista.curve()->baked_length();
        const auto [s, lado] = sobre_camino(pista, torre.global_position());
        const double F = c.recta ? banco.gestor()._meta_recta->progress() : banco.gestor()._meta_ovalo->progress();
        EXPECT_NEAR(std::min(hasta(s, F, L), hasta(F, s, L)), 0.0, 0.5);
        EXPECT_NEAR(lado, -60.0, 0.05);
        // Its front (+z) looks back at the approaching field.
        const PuntoCarrera punto = punto_de_carrera(pista, F);
        EXPECT_NEAR(glm::dot(glm::normalize(torre.global_transform().basis[2]), -punto.direccion), 1.0, 1e-3);
    }
}

TEST(TorreJueces, OffsetClampsAtTheStartAndWrapsPastTheEnd) {
    struct Caso {
        double meta, offset, esperado;
    } casos[] = {{20, -50, 0}, {20, -20, 0}, {20, 30, 50}, {990, 30, 20}, {0, 0, 0}};
    for (const Caso& c : casos) {
        EXPECT_NEAR(TorreJueces::distancia_torre(c.meta, c.offset, 1000.0), c.esperado, 1e-9);
    }
}

TEST(TorreJueces, HiddenParentSendsItToTheGrandparentAndNoManagerKeepsItHidden) {
    prueba::LineasLog log;
    BancoEscenografia banco("tower_parent");
    banco.armar = [](engine::Node3D& raiz) {
        auto grupo = std::make_unique<engine::Node3D>("Grupo");
        grupo->hide();
        grupo->add_child(std::make_unique<TorreJueces>());
        raiz.add_child(std::move(grupo));
    };
    banco.cargar();
    banco.driver.step();
    auto* torre = banco.raiz().get_node_as<TorreJueces>("TorreJueces");
    ASSERT_NE(torre, nullptr);
    EXPECT_TRUE(torre->is_visible_in_tree());
    EXPECT_EQ(log.con("[ZRV-TorreJueces] Padre oculto detectado (Grupo), reubicada bajo PistaDeCarrera").size(), 1u);

    banco.gestor()._meta_ovalo = {};
    banco.gestor()._meta_recta = {};
    torre->_pedir_reconstruccion();
    banco.driver.step();
    EXPECT_FALSE(torre->is_visible());
    EXPECT_EQ(log.con("[ZRV-TorreJueces] AVISO: no se pudo calcular la meta real, torre oculta.").size(), 1u);
}

}  // namespace
}  // namespace zrv
