/*
 * Checks the rider and horse figures without drawing them, by reading pattern values, node
 * transforms, material parameters and colours. The first two tests call the pattern function and
 * the figure builder directly. The others put a SelectorSedas in a paused scene, step one frame so
 * that its figures are filled in, and look them up by type and index. Choices are then made on the
 * selector, and the same figures are read again.
 */
#include "MenusFixture.h"

#include "Caballos/Pelajes.h"
#include "engine/ui/Node2D.h"
#include "menus/FigurasSedas.h"
#include "menus/SelectorSedas.h"

#include <cmath>

namespace {

using engine::Color;
using zrv::FigurasSedas;
using zrv::FiguraJinete;

TEST(PatronVista, DesignsAtTheirEdges) {
    struct Caso {
        int diseno;
        bool manga;
        double u, v, esperado;
    };
    const double r36 = 0.29;  // a radius inside the star's points but outside its notches
    // Half of the 72 degrees between two points of a five-pointed star, so this angle runs through
    // a notch.
    const double notch = engine::TAU / 10.0;
    // Most rows come in pairs that straddle an edge: design 5 changes between u 0.49 and 0.51,
    // sleeve design 2 between 0.84 and 0.86, and sleeve design 3 the other way between 0.21 and
    // 0.23. The star rows use one radius at two angles, so only the outline can explain the
    // different results.
    const Caso casos[] = {
        {9, false, 0.5, 0.72, 1},                                           // the big star's centre
        {9, false, 0.5, 0.3, 0},                                            // off the star
        {9, false, 0.5, 0.72 + r36, 1},                                     // along a point
        {9, false, 0.5 + r36 * std::sin(notch), 0.72 + r36 * std::cos(notch), 0},  // between two points
        {5, false, 0.49, 0.0, 0},
        {5, false, 0.51, 0.0, 1},
        {1, false, 0.3, -0.3, 1},  // fract must be x - floor(x) below the neckline too
        {1, false, 0.3, -0.2, 0},
        {2, true, 0.84, 0.5, 0},
        {2, true, 0.86, 0.5, 1},
        {3, true, 0.21, 0.5, 1},
        {3, true, 0.23, 0.5, 0},
        {7, true, 0.5, 0.5, 0},   // sleeves know only 1..3
        {0, false, 0.5, 0.5, 0},
        {11, false, 0.55, -0.2, 1},
        {11, false, 0.3, 0.8, 1},
        {11, false, 0.3, 0.5, 0},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(zrv::patron_vista(c.diseno, c.manga, c.u, c.v, 5.0), c.esperado)
            << c.diseno << " " << c.manga << " " << c.u << " " << c.v;
    }
}

TEST(FigurasSedas, ARiderWithCapIsScaledAndCentredWithOnScreenOutlines) {
    FigurasSedas fig;
    std::unique_ptr<engine::ui::Control> caja = fig.figura_jinete({140, 140}, true, "vista", 0);
    auto* marco = dynamic_cast<engine::ui::Node2D*>(caja->find_child_by_name("Marco"));
    ASSERT_NE(marco, nullptr);
    // With the cap, 132 frame units must fit in 140 pixels, a scale of about 1.061. The 100-unit
    // width becomes 106.06, which leaves 16.97 on each side, and the frame starts 36 scaled units
    // down to make room for the cap.
    const float s = 140.0f / 132.0f;
    EXPECT_NEAR(marco->scale.x, s, 1e-5);
    EXPECT_NEAR(marco->position.x, 16.97f, 0.01f);
    EXPECT_NEAR(marco->position.y, 36.0f * s, 1e-4);
    const FiguraJinete& f = fig.figuras().back();
    ASSERT_EQ(f.gorra.size(), 2u);
    // Widths are divided by the scale so that lines come out 1.5 pixels wide: 1.414 * 1.061 is
    // 1.5. The cap's lines sit in a group scaled by a further 0.44, so they need about 3.21.
    EXPECT_NEAR(f.lineas.front()->width, 1.5f / s, 1e-5);
    EXPECT_NEAR(f.lineas.back()->width, 1.5f / (0.44f * s), 1e-4);
    auto* grupo = dynamic_cast<engine::ui::Node2D*>(marco->find_child_by_name("GrupoGorra"));
    ASSERT_NE(grupo, nullptr);
    EXPECT_FLOAT_EQ(grupo->scale.x, 0.44f);
    // Each piece has its own material, all from one program.
    EXPECT_NE(f.cuerpo, f.mangas[0]);
    EXPECT_EQ(f.cuerpo->code(), f.mangas[1]->code());
    // The shared program tells sleeve from body by this parameter, so it has to be set per
    // material.
    EXPECT_TRUE(f.mangas[0]->get_parameter("manga").as_bool());
    EXPECT_FALSE(f.cuerpo->get_parameter("manga").as_bool());
}

// Builds a scene with the selector and, on request, a Pelajes node ahead of it. selector() finds
// its node by name in the current scene, so it may only be called after start().
struct FigurasEnPanelTest : test::MenusFixture {
    bool con_pelajes = false;
    void SetUp() override {
        MenusFixture::SetUp();
        // The lambda reads con_pelajes when the scene is built, not here, so a test can still set
        // the flag after SetUp as long as it does so before start().
        poblar = [this](engine::Node& root) {
            if (con_pelajes) {
                root.add_child(std::make_unique<zrv::Pelajes>()).activo = false;
            }
            root.add_child(std::make_unique<zrv::SelectorSedas>());
        };
        tree.set_paused(true);
    }
    zrv::SelectorSedas& selector() {
        return *dynamic_cast<zrv::SelectorSedas*>(tree.current_scene()->find_child_by_name("SelectorSedas"));
    }
    // Returns a pointer into the selector's own list, or null when no figure has that type and
    // index.
    const FiguraJinete* figura(const std::string& tipo, int indice) {
        for (const FiguraJinete& f : selector().figuras().figuras()) {
            if (f.tipo == tipo && f.indice == indice) {
                return &f;
            }
        }
        return nullptr;
    }
    static std::string hex(const std::shared_ptr<engine::ui::CanvasMaterial>& m, const char* p) {
        Color c;
        engine::variant_to(m->get_parameter(p), c);
        return c.to_hex();
    }
};

TEST_F(FigurasEnPanelTest, IconsTakeTheirSamplePairsAndDesigns) {
    start();
    frames(1);
    const FiguraJinete* dibujo3 = figura("dibujo", 3);
    ASSERT_NE(dibujo3, nullptr);
    EXPECT_EQ(hex(dibujo3->cuerpo, "color_1"), "1a1a1a");
    EXPECT_EQ(hex(dibujo3->cuerpo, "color_2"), "ffd100");
    EXPECT_EQ(dibujo3->cuerpo->get_parameter("diseno").as_int(), 3);
    // A jacket sample keeps its sleeves plain, and the sleeve sample below keeps its jacket plain,
    // so each icon shows one design.
    EXPECT_EQ(dibujo3->mangas[0]->get_parameter("diseno").as_int(), 0);
    const FiguraJinete* manga1 = figura("manga", 1);  // the MANGAS tab and the first sleeve button
    ASSERT_NE(manga1, nullptr);
    EXPECT_EQ(hex(manga1->mangas[1], "color_1"), "00a3e0");
    EXPECT_EQ(manga1->mangas[1]->get_parameter("diseno").as_int(), 1);
    EXPECT_EQ(manga1->cuerpo->get_parameter("diseno").as_int(), 0);
    const FiguraJinete* plana = figura("plana", 0);
    ASSERT_NE(plana, nullptr);
    EXPECT_EQ(hex(plana->cuerpo, "color_1"), "0b1f4b");
    // The big rider shows the player's own choice; the button figure is not refreshed at all.
    const FiguraJinete* vista = figura("vista", 0);
    ASSERT_NE(vista, nullptr);
    EXPECT_EQ(hex(vista->cuerpo, "color_1"), "6d1a2a");
    EXPECT_EQ(vista->cuerpo->get_parameter("diseno").as_int(), 9);
    EXPECT_EQ(vista->gorra[0]->color.to_hex(), "6d1a2a");
    EXPECT_DOUBLE_EQ(vista->cuerpo->get_parameter("cantidad").as_real(), 5.0);  // no rider
    int vistas = 0;
    for (const FiguraJinete& f : selector().figuras().figuras()) {
        vistas += f.tipo == "vista" ? 1 : 0;
    }
    EXPECT_EQ(vistas, 1);
    // The figures are read through the pointers obtained earlier, so the new colour must arrive in
    // the existing materials. The sample icon keeps its fixed pair.
    selector()._elegir_color(1, Color::hex("009a44"));
    EXPECT_EQ(hex(vista->cuerpo, "color_1"), "009a44");
    EXPECT_EQ(hex(vista->mangas[0], "color_1"), "009a44");  // sleeves on the jacket colour
    EXPECT_EQ(hex(dibujo3->cuerpo, "color_1"), "1a1a1a");
}

TEST_F(FigurasEnPanelTest, WithoutACoatPainterEveryHorseIsWhite) {
    start();
    frames(1);
    // Without this check an empty list would let the loop pass with nothing tested.
    ASSERT_FALSE(selector().figuras().caballos().empty());
    for (const zrv::FiguraCaballo& c : selector().figuras().caballos()) {
        EXPECT_EQ(c.forma->color.to_hex(), "ffffff") << c.tipo;
    }
}

TEST_F(FigurasEnPanelTest, CoatIconsShowTheirCoatAndTheRestTheChosenOne) {
    con_pelajes = true;
    start();
    frames(1);
    selector()._elegir_pelaje(4);
    for (const zrv::FiguraCaballo& c : selector().figuras().caballos()) {
        // An icon for coat 2 must show coat 2 although 4 is chosen; a horse of another type shows
        // 4.
        const int i = c.tipo == "pelaje" ? c.indice : 4;
        EXPECT_EQ(c.forma->color.to_hex(), zrv::COLORES[static_cast<std::size_t>(i)]) << c.tipo << c.indice;
    }
}

}  // namespace
