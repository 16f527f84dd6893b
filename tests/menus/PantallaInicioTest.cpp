/*
 * Checks the start screen, which pauses the tree as soon as the scene is built and holds it until
 * the start button is pressed or its own countdown ends. Each test calls with(), which builds the
 * scene with one screen in it and starts the app, then drives it by button or frames. The screen
 * removes itself once done, so tests look it up again rather than keep a pointer.
 */
#include "MenusFixture.h"

#include "menus/PantallaInicio.h"

using test::MenusFixture;
using zrv::PantallaInicio;

namespace {

struct Inicio : MenusFixture {
    // Gives null both without a scene and after the screen has been deleted, which the tests use
    // as the sign that it is gone.
    PantallaInicio* pantalla() const {
        engine::Node* s = tree.current_scene();
        return s != nullptr ? s->get_node_as<PantallaInicio>("PantallaInicio") : nullptr;
    }
    // The tuning runs before the screen joins the tree, so flags and file names are in place when
    // it starts up.
    void with(std::function<void(PantallaInicio&)> tune = {}) {
        poblar = [tune](engine::Node& root) {
            auto p = std::make_unique<PantallaInicio>();
            if (tune) {
                tune(*p);
            }
            root.add_child(std::move(p));
        };
        start();
    }
};

}  // namespace

TEST_F(Inicio, PausesAtOnceAndThePressStartsTheRace) {
    with();
    ASSERT_NE(pantalla(), nullptr);
    EXPECT_TRUE(tree.paused());
    frames(3);
    EXPECT_TRUE(tree.paused());  // never lifts the pause by itself
    engine::ui::Button* b = pantalla()->boton_partida.get();
    ASSERT_NE(b, nullptr);
    b->activate();
    EXPECT_FALSE(tree.paused());
    // The press only queues the deletion; the node is gone after the next frame.
    EXPECT_TRUE(pantalla()->is_queued_for_deletion());
    frames(1);
    EXPECT_EQ(pantalla(), nullptr);
}

TEST_F(Inicio, OwnCountKeepsThePauseForThreeSeconds) {
    with([](PantallaInicio& p) { p.hacer_cuenta_aca = true; });
    pantalla()->_iniciar_cuenta();
    frames(1);
    ASSERT_NE(pantalla(), nullptr);
    EXPECT_TRUE(pantalla()->contando);
    EXPECT_EQ(pantalla()->boton_partida.get(), nullptr);
    auto* cuenta = pantalla()->find_child_by_name("Cuenta");
    ASSERT_NE(cuenta, nullptr);
    std::vector<std::string> shown;
    // At 0.05 s a frame, 200 frames allow 10 s, so a countdown that hangs ends the loop instead of
    // blocking the test. Only changes of the text are recorded.
    for (int i = 0; i < 200 && pantalla() != nullptr; ++i) {
        EXPECT_TRUE(tree.paused());
        auto* l = dynamic_cast<engine::ui::Label*>(pantalla()->find_child_by_name("Cuenta"));
        if (shown.empty() || shown.back() != l->text()) {
            shown.push_back(l->text());
        }
        frames(1, 0.05);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"3", "2", "1"}));
    EXPECT_FALSE(tree.paused());
}

TEST_F(Inicio, MissingFontAndLogoAreReportedAndTheScreenStillWorks) {
    with([](PantallaInicio& p) {
        p.archivo_fuente = "NoHay.ttf";
        p.archivo_logo = "NoHay.png";
    });
    EXPECT_TRUE(logged("PantallaInicio: NO encontre la fuente en NoHay.ttf - uso la interna estirada."));
    EXPECT_TRUE(logged("PantallaInicio: NO encontre el logo en NoHay.png"));
    EXPECT_NE(pantalla()->boton_partida.get(), nullptr);
}

TEST_F(Inicio, VeilStopsThePointerBelow) {
    with();
    auto* ui = engine::ui::UiSystem::of(tree);
    engine::ui::Control* hit = ui->control_at({30, 400});
    ASSERT_NE(hit, nullptr);
    // The veil being the topmost control at this point keeps a click from reaching what lies
    // below.
    EXPECT_EQ(hit->name(), "Velo");
}
