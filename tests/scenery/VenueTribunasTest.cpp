// Grandstands: layout sizes that follow the box, the clock-tower rule per side of the track,
// the gathered surfaces and the flags.
#include "BancoVenue.h"

#include "scenery/venue/RepartoTorres.h"
#include "scenery/venue/Tribunas.h"

#include <gtest/gtest.h>

namespace zrv {
namespace {

using engine::Vector3;
using prueba::agregar_caja;
using prueba::BancoEscenografia;

// Tests Tribunas on two levels. Some tests call diseno and repartir_torres directly, with no
// scene, and compare the numbers that come back. The others set the bench's armar callback to
// place boxes and a Tribunas node, call cargar and one driver step, and then read the meshes under
// Tribunas/_Vestido_ plus the box name. The order matters, because the checks look at children the
// node makes itself.
TEST(VenueTribunas, DefaultLayoutHeights) {
    Tribunas t;
    const DisenoTribuna d = t.diseno(200.0f, 40.0f);
    EXPECT_FLOAT_EQ(d.mx, 100.0f);
    // z0 is minus half the 40 m depth plus 60, which gives 40; zf below is then 40 + 72 - 66 = 46.
    EXPECT_FLOAT_EQ(d.z0, -20.0f + 60.0f);
    EXPECT_FLOAT_EQ(d.y_gradas, 21.0f);
    EXPECT_FLOAT_EQ(d.y_techo, 73.0f);
    EXPECT_FLOAT_EQ(d.y_tope, 76.0f);
    EXPECT_FLOAT_EQ(d.zf, d.z0 + 72.0f - 66.0f);
    EXPECT_EQ(d.secciones, 5);
    EXPECT_FLOAT_EQ(d.ancho_seccion, 40.0f);
    EXPECT_EQ(redondear(12.5), 13);  // halves go up: 13 boxes on a 200 m stand
    EXPECT_EQ(redondear(2.49), 2);
    // Zero steps and zero box floors are accepted input: the layout still reports n as 1.
    t.escalones = 0;
    t.pisos_de_palcos = 0;
    const DisenoTribuna uno = t.diseno(200.0f, 40.0f);
    EXPECT_EQ(uno.n, 1);
    EXPECT_FLOAT_EQ(uno.y_techo, uno.y_gradas);  // no boxes: the roof sits on the back block
}

// Derives centre and width from the two x ends: -100 and 150 give an origin at x = 25 and a width
// of 250. The frame shares that origin, so tower offsets are measured from the box's centre.
CajaTorre caja_torre(const char* nombre, float x0, float x1, float z) {
    CajaTorre c;
    c.nombre = nombre;
    c.origen = Vector3((x0 + x1) / 2, 0, z);
    c.ancho = x1 - x0;
    c.marco.origin = c.origen;
    // Boxes at negative z get a half turn about y, which flips their local x and z. An offset
    // along global +x therefore reads as negative in their own frame.
    if (z < 0) {
        c.marco.basis = engine::Basis(Vector3(-1, 0, 0), Vector3(0, 1, 0), Vector3(0, 0, -1));
    }
    return c;
}

TEST(VenueTribunas, OneTowerPerSideOnTheStandSpanningTheMiddle) {
    // At z = 200 the stands run from -300 to 300, so the middle is x = 0, inside Tribuna_2. On the
    // negative side they run from -60 to 50, middle -5. That point lies inside both boxes, 5 m
    // from either centre, yet one tower is expected.
    const std::vector<CajaTorre> cajas = {
        caja_torre("Tribuna_1", -300, -100, 200), caja_torre("Tribuna_2", -100, 150, 200),
        caja_torre("Tribuna_3", 150, 300, 200),   caja_torre("Tribuna_4", -50, 50, -200),
        caja_torre("Tribuna_5", -60, 40, -250)};
    const auto torres = repartir_torres(cajas, {});
    ASSERT_EQ(torres.size(), 5u);
    EXPECT_FALSE(torres[0]);
    ASSERT_TRUE(torres[1]);
    EXPECT_NEAR(*torres[1], -25.0f, 1e-4f);  // global x = 0, 25 m off its centre
    EXPECT_FALSE(torres[2]);
    ASSERT_TRUE(torres[3]);  // the far side gets its own, the second stand there none
    EXPECT_NEAR(*torres[3], 5.0f, 1e-4f);  // middle x = -5, seen from the turned frame
    EXPECT_FALSE(torres[4]);

    // With the first option set and an empty name list, the rule about the middle is dropped and
    // each box has a tower at its own centre. The names passed further down narrow this to the
    // listed boxes.
    const auto todas = repartir_torres(cajas, {true, false, ""});
    for (const auto& t : todas) {
        ASSERT_TRUE(t);
        EXPECT_FLOAT_EQ(*t, 0.0f);
    }
    const auto solo = repartir_torres(cajas, {true, false, "Tribuna_3,Tribuna_5"});
    EXPECT_FALSE(solo[0]);
    EXPECT_TRUE(solo[2]);
    EXPECT_TRUE(solo[4]);
    // The second option takes the tower away even from Tribuna_2, which had one under the default
    // options.
    EXPECT_FALSE(repartir_torres(cajas, {false, true, ""})[1]);
}

std::vector<std::string> nombres_hijos(const engine::Node& n) {
    std::vector<std::string> r;
    for (const auto& h : n.children()) {
        r.push_back(h->name());
    }
    return r;
}

TEST(VenueTribunas, GatheredSurfacesOrOneMeshPerKey) {
    for (bool unir : {true, false}) {
        SCOPED_TRACE(unir);
        BancoEscenografia banco(unir ? "venue_join" : "venue_split");
        prueba::registrar_venue();
        banco.armar = [unir](engine::Node3D& raiz) {
            agregar_caja(raiz, {"Tribuna_1", {0, 0, 200}, 200, 40});
            auto t = std::make_unique<Tribunas>();
            t->unir_en_una_pieza = unir;
            raiz.add_child(std::move(t));
        };
        banco.cargar();
        banco.driver.step();
        const auto& s = banco.nodo<engine::Node3D>("Tribunas/_Vestido_Tribuna_1");
        const auto nombres = nombres_hijos(s);
        if (unir) {
            // Comparing whole vectors also fails on an extra child or a changed order, which the
            // lookups by name in the other branch would let pass.
            const std::vector<std::string> esperado = {"todo", "dorado", "vidrio", "publico",
                                                       "banderas_0", "banderas_1", "banderas_2", "banderas_3"};
            EXPECT_EQ(nombres, esperado);
            auto* todo = dynamic_cast<engine::MeshInstance3D*>(s.find_child_by_name("todo"));
            ASSERT_NE(todo, nullptr);
            EXPECT_TRUE(todo->static_merge);
            const auto& datos = todo->mesh()->surface(0).arrays;
            EXPECT_EQ(datos.colors.size(), datos.positions.size());
        } else {
            for (const char* clave : {"concreto", "explanada", "fachada", "columnas", "asientos", "vidrio", "techo",
                                      "frente_techo", "bajo_techo", "franja", "torre", "cupula", "reloj",
                                      "manecillas", "mastil", "dorado", "publico"}) {
                EXPECT_NE(s.find_child_by_name(clave), nullptr) << clave;
            }
            EXPECT_EQ(s.find_child_by_name("todo"), nullptr);
        }
        // A stand stays modest for the software renderer.
        size_t total = 0;
        for (const auto& h : s.children()) {
            // The crowd is left out of the total, so the limit of 20000 triangles covers the
            // building and its flags in both modes.
            if (h->name() != "publico") {
                total += prueba::triangulos(*h);
            }
        }
        EXPECT_LT(total, 20000u);
    }
}

TEST(VenueTribunas, FlagsOfOneColourShareAMeshAndSkipTheTower) {
    BancoEscenografia banco("venue_flags");
    prueba::registrar_venue();
    banco.armar = [](engine::Node3D& raiz) {
        agregar_caja(raiz, {"Tribuna_1", {0, 0, 200}, 200, 40});
        agregar_caja(raiz, {"Tribuna_2", {0, 0, -200}, 200, 40});
        auto t = std::make_unique<Tribunas>();
        t->torre_solo_en = "Tribuna_1";
        raiz.add_child(std::move(t));
    };
    banco.cargar();
    banco.driver.step();
    // 9 masts 22.2 m apart: the middle one stands at the tower and is left out.
    auto contar = [&](const std::string& soporte) {
        size_t tiras = 0;
        const auto& s = banco.nodo<engine::Node3D>("Tribunas/" + soporte);
        for (int c = 0; c < 4; ++c) {
            auto* m = dynamic_cast<engine::MeshInstance3D*>(s.find_child_by_name("banderas_" + std::to_string(c)));
            if (m != nullptr) {
                EXPECT_FALSE(m->cast_shadow);
                EXPECT_FLOAT_EQ(m->extra_cull_margin, 3.4f);
                tiras += m->mesh()->triangle_count();
            }
        }
        // tiras holds triangles by now: 128 for eight flags, 144 for nine.
        return tiras / 16;  // 8 strips of two triangles per flag
    };
    EXPECT_EQ(contar("_Vestido_Tribuna_1"), 8u);
    EXPECT_EQ(contar("_Vestido_Tribuna_2"), 9u);
}

TEST(VenueTribunas, EmptyFlagColoursLeaveBareMasts) {
    BancoEscenografia banco("venue_bare");
    prueba::registrar_venue();
    banco.armar = [](engine::Node3D& raiz) {
        agregar_caja(raiz, {"Tribuna_1", {0, 0, 200}, 200, 40});
        auto t = std::make_unique<Tribunas>();
        // Two entries that hold nothing but blanks: the list is not an empty string, yet it must
        // yield no colour.
        t->colores_banderas = " , ";
        raiz.add_child(std::move(t));
    };
    banco.cargar();
    banco.driver.step();
    const auto& s = banco.nodo<engine::Node3D>("Tribunas/_Vestido_Tribuna_1");
    EXPECT_EQ(prueba::hijos_con(s, "banderas_").size(), 0u);
    EXPECT_NE(s.find_child_by_name("todo"), nullptr);
}

TEST(VenueTribunas, StandSizeFollowsTheBox) {
    BancoEscenografia banco("venue_sizes");
    prueba::registrar_venue();
    banco.armar = [](engine::Node3D& raiz) {
        agregar_caja(raiz, {"Tribuna_1", {0, 0, 200}, 80, 40});
        agregar_caja(raiz, {"Tribuna_2", {0, 0, 600}, 320, 40});
        raiz.add_child(std::make_unique<Tribunas>());
    };
    banco.cargar();
    banco.driver.step();
    auto ancho = [&](const char* s) {
        auto* m = banco.raiz().get_node_as<engine::MeshInstance3D>(std::string("Tribunas/") + s + "/todo");
        // A missing mesh gives width 0, so the checks below fail with a number and do not crash.
        return m ? m->mesh()->aabb().size.x : 0.0f;
    };
    // The end columns' bases stand 2.1 m out on each side.
    EXPECT_NEAR(ancho("_Vestido_Tribuna_1"), 84.2f, 0.01f);
    // 320 + 2 * 2.1 = 324.2: the overhang stays the same while the box is four times as wide.
    EXPECT_NEAR(ancho("_Vestido_Tribuna_2"), 324.2f, 0.01f);
}

}  // namespace
}  // namespace zrv
