// Whole races on the shipped scene, headless, with a scripted rider urging: every horse keeps
// its lane on the track, between the inner rail's line and the outer rail, from the gate to
// the last finisher; a larger lateral offset always means further out.
#include "menus/SelectorDistancias.h"
#include "race/GestorNivel.h"
#include "race/TrackPath.h"
#include "tests/fixtures/Juego.h"

#include "engine/input/Input.h"
#include "engine/scene3d/PathFollow3D.h"
#include "engine/storage/ConfigFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using zrv::prueba::Juego;

struct Carrera {
    const char* etiqueta;  // the selector's button
    bool arena;
};
void PrintTo(const Carrera& c, std::ostream* os) {
    *os << c.etiqueta << (c.arena ? " sand" : " turf");
}

// Lateral offset of the outer rail from the path line, as the rail builders of the loaded
// scene lay it: the turf rails by their offset, the sand rails around the scaled sand mesh.
double baranda_exterior(engine::Node& escena, bool arena) {
    if (!arena) {
        engine::Node* b = escena.find_child_by_name("Barandas");
        return b != nullptr ? b->get("offset_exterior").as_real() : 0.0;
    }
    engine::Node* b = escena.find_child_by_name("BarandasArena");
    auto* malla = dynamic_cast<engine::Node3D*>(escena.find_child_by_name("PistaArena"));
    auto* pista = dynamic_cast<zrv::TrackPath*>(escena.find_child_by_name("TrackPath"));
    if (b == nullptr || malla == nullptr || pista == nullptr) {
        return 0.0;
    }
    const double escala = glm::length(malla->global_transform().basis[0]);
    return b->get("radio_exterior_arena").as_real() * escala -
           b->get("retiro_del_borde").as_real() - pista->radio_curva_arena;
}

class CarrilesEscena : public ::testing::TestWithParam<Carrera> {};

TEST_P(CarrilesEscena, EveryHorseStaysBetweenTheRailsForTheWholeRace) {
    const Carrera carrera = GetParam();
    Juego j(std::string("carriles_") + carrera.etiqueta);
    {
        // A player far enough on to open the short distances and the head of the middle ones.
        engine::ConfigFile progreso;
        for (const char* clave : {"grama_800", "arena_765", "grama_1600"}) {
            progreso.set_value(clave, "nivel", 25);
            progreso.set_value(clave, "completada", true);
        }
        ASSERT_TRUE(progreso.save(j.app.user_path("progreso_zrv.cfg")));
    }
    j.arrancar();
    j.cuadros(2);
    // The race is chosen on the start screen's selector, as the player chooses it.
    auto* selector = j.escena().get_node_as<zrv::SelectorDistancias>("SelectorDistancias");
    ASSERT_NE(selector, nullptr);
    engine::ui::Button* boton = nullptr;
    for (const auto& b : selector->botones) {
        if (b.get() != nullptr && b.get()->text() == carrera.etiqueta) {
            boton = b.get();
        }
    }
    ASSERT_NE(boton, nullptr);
    boton->activate();
    j.cuadros(2);
    ASSERT_NE(j.pantalla(), nullptr);
    j.pantalla()->boton_partida.get()->activate();

    engine::Node& escena = j.escena();
    const double exterior = baranda_exterior(escena, carrera.arena);
    ASSERT_GT(exterior, 100.0);
    auto* pista = dynamic_cast<zrv::TrackPath*>(escena.find_child_by_name("TrackPath"));
    ASSERT_NE(pista, nullptr);
    std::vector<engine::PathFollow3D*> enrutadores;
    for (engine::Node* n : pista->children_with_prefix("Enrutador_Caballo")) {
        enrutadores.push_back(dynamic_cast<engine::PathFollow3D*>(n));
        ASSERT_NE(enrutadores.back(), nullptr);
    }
    ASSERT_EQ(enrutadores.size(), 10u);
    auto* gestor = j.app.tree().root().get_node_as<zrv::GestorNivel>("GestorNivel");
    ASSERT_NE(gestor, nullptr);

    // In the stalls: the ten start lanes, 5 to 32 m, and a larger lateral offset moves each
    // horse away from the oval's centre line, whatever yaw its router has.
    j.cuadros(1);
    std::vector<double> salida;
    for (engine::PathFollow3D* r : enrutadores) {
        salida.push_back(r->h_offset());
    }
    std::sort(salida.begin(), salida.end());
    for (size_t k = 0; k < salida.size(); ++k) {
        EXPECT_NEAR(salida[k], 5.0 + 3.0 * double(k), 0.05) << "stall lane " << k + 1;
    }
    const double S = carrera.arena ? pista->largo_recta_arena : pista->largo_recta;
    for (engine::PathFollow3D* r : enrutadores) {
        const engine::Vector3 p =
            pista->global_transform().affine_inverse().xform(r->global_position());
        const engine::Vector3 eje(std::clamp(p.x, float(-S / 2), float(S / 2)), 0.0f, 0.0f);
        const engine::Vector3 afuera = glm::normalize(engine::Vector3(p.x, 0.0f, p.z) - eje);
        const engine::Vector3 derecha =
            pista->global_transform().affine_inverse().xform_dir(r->right_of_travel());
        EXPECT_GT(glm::dot(derecha, afuera), 0.99f) << r->name();
    }

    struct Peor {
        double valor;
        std::string donde;
    };
    Peor mas_adentro{1e9, ""}, mas_afuera{-1e9, ""};
    int cuadro = 0;
    for (; cuadro < 30 * 400 && !gestor->todos_terminaron(); ++cuadro) {
        // Urging every half second: in rhythm on the straight race, a pace step on the ovals.
        if (cuadro % 15 == 0) {
            j.app.input().action_press("arreo");
        } else if (cuadro % 15 == 1) {
            j.app.input().action_release("arreo");
        }
        j.cuadros(1);
        for (engine::PathFollow3D* r : enrutadores) {
            const std::string donde = r->name() + " at " + std::to_string(cuadro / 30.0) + " s";
            if (r->h_offset() < mas_adentro.valor) {
                mas_adentro = {r->h_offset(), donde};
            }
            if (r->h_offset() > mas_afuera.valor) {
                mas_afuera = {r->h_offset(), donde};
            }
        }
    }
    EXPECT_TRUE(gestor->todos_terminaron()) << "after " << cuadro / 30 << " s";
    EXPECT_GE(mas_adentro.valor, 0.0) << "in the infield: " << mas_adentro.donde;
    EXPECT_LE(mas_afuera.valor, exterior) << "past the outer rail: " << mas_afuera.donde;
}

INSTANTIATE_TEST_SUITE_P(Carreras, CarrilesEscena,
                         ::testing::Values(Carrera{"800m", false}, Carrera{"1600m", false},
                                           Carrera{"1100m", true}),
                         [](const auto& info) {
                             std::string metros = info.param.etiqueta;
                             metros.pop_back();  // the "m"
                             return std::string(info.param.arena ? "Arena" : "Grama") + metros;
                         });

}  // namespace
