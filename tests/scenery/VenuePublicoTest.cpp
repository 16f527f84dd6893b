// The crowd: rows and seats from the terrace layout, the same spectators at every load, the
// palette, and the race-time updates that stop while the tree is paused.
#include "BancoVenue.h"

#include "scenery/venue/PublicoTribuna.h"
#include "scenery/venue/Tribunas.h"

#include <gtest/gtest.h>

#include <set>

namespace zrv {
namespace {

using engine::Vector3;
using prueba::agregar_caja;
using prueba::BancoEscenografia;

// A stand 200 m wide: five sections of 40 m, reaching 100 m to each side. Its 18 steps share 72 m
// of depth, 4 m each. The tests change single fields of this base; occupancy stays at the struct's
// default unless a test sets it.
FilasPublico filas_por_defecto() {
    FilasPublico f;
    f.mx = 100.0f;
    f.z0 = 40.0f;
    f.escalones = 18;
    f.huella = 72.0f / 18.0f;
    f.secciones = 5;
    f.ancho_seccion = 40.0f;
    f.zf = 46.0f;
    f.semilla = 99;
    return f;
}

TEST(VenuePublico, SeventeenRowsOnEighteenStepsAndNoneOnOne) {
    FilasPublico f = filas_por_defecto();
    // Full occupancy leaves no row empty by chance, so counting distinct heights counts the rows.
    f.ocupacion = 1.0;
    engine::SurfaceArrays s;
    ASSERT_TRUE(llenar_publico(f, s));
    std::set<float> alturas;
    for (const Vector3& p : s.positions) {
        alturas.insert(p.y);
    }
    // The set works on exact floats, so all cards of a row must share one height. 17 rows at 1 m
    // per step run from 4 to 4 + 16 = 20.
    EXPECT_EQ(alturas.size(), 17u);
    EXPECT_FLOAT_EQ(*alturas.begin(), 4.0f);   // the first tread top
    EXPECT_FLOAT_EQ(*alturas.rbegin(), 20.0f);  // the top step stays empty
    // Four vertices per card at one anchor, corners in order, two triangles each.
    ASSERT_EQ(s.positions.size() % 4, 0u);
    EXPECT_EQ(s.indices.size(), s.positions.size() / 4 * 6);
    // With all four vertices on one point, only the uvs tell the corners apart.
    EXPECT_EQ(s.positions[0], s.positions[3]);
    EXPECT_EQ(s.uvs[2], engine::Vector2(1, 1));
    // The second uv set holds the spectator's own values, so it must be equal across the card's
    // vertices.
    EXPECT_EQ(s.uv2s[0], s.uv2s[3]);
    const std::vector<uint32_t> primeros(s.indices.begin(), s.indices.begin() + 6);
    EXPECT_EQ(primeros, (std::vector<uint32_t>{0, 1, 2, 0, 2, 3}));
    // Under the roof the cards are darker.
    for (size_t i = 0; i < s.positions.size(); i += 4) {
        EXPECT_FLOAT_EQ(s.colors[i].r, s.positions[i].z > f.zf ? 0.8f : 1.0f);
    }

    // The top step takes nobody, so a single step has no row left and the fill returns false. Zero
    // occupancy below gives the same result.
    f.escalones = 1;
    engine::SurfaceArrays nada;
    EXPECT_FALSE(llenar_publico(f, nada));
    f = filas_por_defecto();
    f.ocupacion = 0.0;
    EXPECT_FALSE(llenar_publico(f, nada));
}

TEST(VenuePublico, SameSeedSameCrowdOtherNameOtherCrowd) {
    FilasPublico f = filas_por_defecto();
    // The stand's name goes into the seed, so two stands of equal shape still get different
    // crowds.
    f.semilla = hash_nombre("Tribuna_Norte") + 7;
    engine::SurfaceArrays a, b, c;
    ASSERT_TRUE(llenar_publico(f, a));
    ASSERT_TRUE(llenar_publico(f, b));
    EXPECT_EQ(a.positions, b.positions);
    EXPECT_EQ(a.uv2s, b.uv2s);
    f.semilla = hash_nombre("Tribuna_Sur") + 7;
    ASSERT_TRUE(llenar_publico(f, c));
    EXPECT_NE(a.uv2s, c.uv2s);
    // About nine in ten slots are taken.
    FilasPublico lleno = filas_por_defecto();
    lleno.ocupacion = 1.0;
    engine::SurfaceArrays todos;
    llenar_publico(lleno, todos);
    // Both counts have four vertices per card, so their ratio is the share of taken slots. The
    // margin of 0.03 allows for the random draw.
    const double parte = double(a.positions.size()) / double(todos.positions.size());
    EXPECT_NEAR(parte, 0.9, 0.03);
}

TEST(VenuePublico, PaletteRowsRepeatShortListsAndFallBack) {
    // Each list fills one row of 16 pixels. Two colours alternate, so the odd column 15 is green.
    // The empty list takes its fallback colour, and in the third the blanks and empty entries are
    // dropped, leaving blue in every column.
    auto img = imagen_paleta("ff0000,00ff00", "", " 0000ff ,,");
    ASSERT_EQ(img->width(), 16);
    ASSERT_EQ(img->height(), 3);
    EXPECT_FLOAT_EQ(img->get_pixel(0, 0).r, 1.0f);
    EXPECT_FLOAT_EQ(img->get_pixel(1, 0).g, 1.0f);
    EXPECT_FLOAT_EQ(img->get_pixel(15, 0).g, 1.0f);
    EXPECT_NEAR(img->get_pixel(7, 1).r, 0x1c / 255.0f, 1e-3f);  // trousers fallback
    EXPECT_FLOAT_EQ(img->get_pixel(9, 2).b, 1.0f);
}

TEST(VenuePublico, ExcitementFromTheLeadersDistance) {
    struct Caso {
        double d, esperado;
    };
    // The target falls in a straight line with distance: 1 - 125 / 250 = 0.5. Beyond the range it
    // stays at 0, and a negative or NaN distance also gives 0 instead of spreading into the
    // shader.
    for (const Caso c : {Caso{500, 0}, {250, 0}, {125, 0.5}, {0, 1}, {-1, 0}, {std::nan(""), 0}}) {
        EXPECT_DOUBLE_EQ(fiebre_objetivo(c.d, 250.0), c.esperado) << c.d;
    }
    EXPECT_DOUBLE_EQ(fiebre_objetivo(0.5, 0.0), 0.5);  // below 1 m counts as 1 m
    double e = 0.0;
    for (int i = 0; i < 30; ++i) {
        // Each call starts from the last result, so the gap shrinks by a share of what remains:
        // half a second covers about 64 % of the way and never overshoots.
        e = suavizar_fiebre(e, 1.0, 1.0 / 60.0);
    }
    EXPECT_NEAR(e, 0.64, 0.01);
    // The sheet's cell is 1024 / 8 = 128 by 1024 / 4 = 256 pixels, so a card 2.7 m high is 1.35 m
    // wide. In the next case the zeros count as 1: 10 / 1 x 2.7 = 27.
    EXPECT_NEAR(ancho_carta(1024, 1024, 8, 4), 1.35, 1e-9);
    EXPECT_NEAR(ancho_carta(10, 0, 0, 0), 27.0, 1e-9);  // degenerate sheets stay finite
}

// A scene with one stand box, loaded and stepped once. The box is added ahead of Tribunas, and
// armar is set before cargar, which needs it to fill the scene.
struct BancoPublico {
    BancoEscenografia banco{"venue_crowd"};
    BancoPublico() {
        prueba::registrar_venue();
        banco.armar = [](engine::Node3D& raiz) {
            agregar_caja(raiz, {"Tribuna_1", {0, 0, 200}, 120, 40});
            raiz.add_child(std::make_unique<Tribunas>());
        };
        banco.cargar();
        banco.driver.step();
    }
    Tribunas& tribunas() { return banco.nodo<Tribunas>("Tribunas"); }
};

TEST(VenuePublico, OneCrowdMeshPerStandWithTheSharedMaterial) {
    // Has to exist before the scene, since the line checked below is written while the stands are
    // built.
    prueba::LineasLog log;
    BancoPublico b;
    auto& t = b.tribunas();
    ASSERT_NE(t.material_publico(), nullptr);
    auto* publico = b.banco.raiz().get_node_as<engine::MeshInstance3D>("Tribunas/_Vestido_Tribuna_1/publico");
    ASSERT_NE(publico, nullptr);
    EXPECT_EQ(publico->material_override(), t.material_publico());
    EXPECT_FALSE(publico->cast_shadow);
    // The mesh's bounds cover only the anchor points, not the cards drawn around them; the margin
    // keeps a crowd at the screen's edge from being culled.
    EXPECT_FLOAT_EQ(publico->extra_cull_margin, 15.0f);
    EXPECT_NE(t.material_publico()->get_texture_parameter("lamina"), nullptr);
    EXPECT_EQ(log.con("[Tribunas] Publico listo con Publico_Tribunas.png").size(), 1u);
    const engine::Variant ola = t.material_publico()->get_parameter("ola_pos");
    // No routers in this scene, so the wave stays parked far from every stand.
    EXPECT_FLOAT_EQ(ola.as_vector3().x, 99999.0f);
}

TEST(VenuePublico, MissingSheetBuildsStandsWithoutCrowd) {
    prueba::LineasLog log;
    // An asset root of its own, without the sheet, so the scan finds nothing either.
    engine::ApplicationOptions o = prueba::opciones_escenografia("venue_nosheet");
    o.asset_roots = {o.user_dir};
    engine::Application app(o);
    engine::HeadlessDriver driver(app);
    agregar_singletons_carrera(app);
    prueba::registrar_venue();
    // The factory and the singletons must be in place before start, which loads the scene through
    // them.
    app.tree().set_scene_factory([](const std::string&) {
        auto raiz = std::make_unique<engine::Node3D>("PistaDeCarrera");
        agregar_caja(*raiz, {"Tribuna_1", {0, 0, 200}, 120, 40});
        raiz->add_child(std::make_unique<Tribunas>());
        return raiz;
    });
    app.start("PistaDeCarrera");
    driver.step();
    const auto* s = app.tree().current_scene()->get_node_as<engine::Node3D>("Tribunas/_Vestido_Tribuna_1");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->find_child_by_name("publico"), nullptr);
    EXPECT_NE(s->find_child_by_name("todo"), nullptr);
    EXPECT_EQ(log.con("[Tribunas] FALTA LA LAMINA DEL PUBLICO: guarda Publico_Tribunas.png dentro de la carpeta "
                      "del proyecto.")
                  .size(),
              1u);
}

TEST(VenuePublico, WaveFollowsTheRoutersAndStopsWhilePaused) {
    BancoPublico b;
    auto& t = b.tribunas();
    auto& pista = b.banco.pista();
    auto r1 = std::make_unique<engine::Node3D>("Enrutador_Caballo1");
    r1->set_position({10, 0, 20});
    auto r2 = std::make_unique<engine::Node3D>("Enrutador_Caballo2");
    r2->set_position({30, 0, 40});
    engine::Node3D& a = pista.add_child(std::move(r1));
    pista.add_child(std::move(r2));
    // Taken from global positions, so the expected midpoint holds even if the track itself is
    // moved.
    const Vector3 centro = (a.global_position() + pista.get_node_as<engine::Node3D>("Enrutador_Caballo2")->global_position()) / 2.0f;
    b.banco.driver.step(4);  // past 0.05 s
    Vector3 ola = t.material_publico()->get_parameter("ola_pos").as_vector3();
    EXPECT_NEAR(glm::distance(ola, centro), 0.0f, 1e-3f);

    b.banco.arbol().set_paused(true);
    a.set_position({500, 0, 500});
    // Far more steps than the four that were enough for an update above, so an unmoved wave can
    // only come from the pause.
    b.banco.driver.step(30);
    ola = t.material_publico()->get_parameter("ola_pos").as_vector3();
    EXPECT_NEAR(glm::distance(ola, centro), 0.0f, 1e-3f) << "the wave moved while paused";
    b.banco.arbol().set_paused(false);
    b.banco.driver.step(4);
    ola = t.material_publico()->get_parameter("ola_pos").as_vector3();
    // With one router at 500, 500 the midpoint shifts by about 343 m, well clear of the 100 m
    // limit.
    EXPECT_GT(glm::distance(ola, centro), 100.0f);
}

TEST(VenuePublico, ExcitementEasesEveryFrameAndHoldsWhilePaused) {
    BancoPublico b;
    auto& t = b.tribunas();
    // No runner registered: the race manager has no distance, so the crowd stays seated.
    b.banco.driver.step(60);
    EXPECT_DOUBLE_EQ(t.fiebre_meta(), 0.0);
    EXPECT_DOUBLE_EQ(t.material_publico()->get_parameter("fiebre").as_real(), 0.0);
    const double antes = t.fiebre();
    b.banco.arbol().set_paused(true);
    b.banco.driver.step(60);
    EXPECT_DOUBLE_EQ(t.fiebre(), antes);
}

TEST(VenuePublico, EditorCelebrationShowsFullExcitementWithoutRebuilding) {
    BancoEscenografia banco("venue_celebrate");
    prueba::registrar_venue();
    // Set before loading, so the stands are built in editor mode from the start.
    banco.arbol().set_editor(true);
    banco.armar = [](engine::Node3D& raiz) {
        agregar_caja(raiz, {"Tribuna_1", {0, 0, 200}, 120, 40});
        raiz.add_child(std::make_unique<Tribunas>());
    };
    banco.cargar();
    banco.driver.step();
    auto& t = banco.nodo<Tribunas>("Tribunas");
    auto mat = t.material_publico();
    ASSERT_NE(mat, nullptr);
    t.celebrar_en_editor = true;
    banco.driver.step(40);
    EXPECT_EQ(t.material_publico(), mat);  // not rebuilt
    // Exactly 1, not nearly: easing at the pace tested above would reach only about 0.74 in 40
    // frames, so the celebration has to set the value directly.
    EXPECT_DOUBLE_EQ(mat->get_parameter("fiebre").as_real(), 1.0);
}

}  // namespace
}  // namespace zrv
