// The shipped scene's controls as the player meets them, at every shape of window the settings
// allow: the start screen, the pause row during a race, and the result board with the photo
// panel after a finish. No two visible controls overlap, and each lies inside the screen.
// Every stretch mode lays the interface out on the base size widened along the window's longer
// side, so the window shapes below cover what a player can see.
#include "tests/fixtures/Juego.h"

#include "director/Jockey.h"
#include "menus/ControlVolumen.h"
#include "engine/app/WindowDriver.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/HSlider.h"
#include "engine/ui/LineEdit.h"
#include "engine/ui/UiSystem.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using engine::Vector2;
using engine::ui::Control;
using engine::ui::Rect2;
using zrv::prueba::Juego;

// Window shapes: 16:9 (any size), 16:10, 4:3, 5:4 and an ultrawide 21:9.
const glm::ivec2 VENTANAS[] = {{1280, 720}, {1920, 1200}, {1024, 768}, {1280, 1024}, {2560, 1080}};

Vector2 visible_de(glm::ivec2 ventana) {
    return engine::expanded_size({1280, 720}, ventana);
}

// Panels the player reads that nothing may cover.
bool es_panel_con_nombre(const Control& c) {
    return c.name() == "PanelTabla" || c.name() == "Cartel" || c.name() == "CajaPaneles";
}

bool es_interactivo(const Control& c) {
    return dynamic_cast<const engine::ui::Button*>(&c) != nullptr ||
           dynamic_cast<const engine::ui::HSlider*>(&c) != nullptr ||
           dynamic_cast<const engine::ui::LineEdit*>(&c) != nullptr;
}

// Opacity as drawn: every canvas item's modulate up the tree.
float opacidad(const engine::ui::CanvasItem& item) {
    float a = item.modulate.a * item.self_modulate.a;
    for (const engine::ui::CanvasItem* p = item.get_parent_item(); p != nullptr; p = p->get_parent_item()) {
        a *= p->modulate.a;
    }
    return a;
}

// The visible controls a player can press or must read, in canvas pixels.
std::vector<Control*> controles_visibles(engine::Node& raiz) {
    std::vector<Control*> out;
    std::vector<engine::Node*> pila{&raiz};
    while (!pila.empty()) {
        engine::Node* n = pila.back();
        pila.pop_back();
        if (auto* c = dynamic_cast<Control*>(n); c != nullptr && c->is_visible_in_tree()) {
            const bool pulsable = es_interactivo(*c) && c->mouse_filter != engine::ui::MouseFilter::Ignore;
            const Rect2 r = c->get_global_rect();
            if ((pulsable || es_panel_con_nombre(*c)) && opacidad(*c) > 0.0f && r.size.x > 0.0f &&
                r.size.y > 0.0f) {
                out.push_back(c);
            }
        }
        for (const auto& hijo : n->children()) {
            pila.push_back(hijo.get());
        }
    }
    return out;
}

bool contiene(const Rect2& fuera, const Rect2& dentro) {
    constexpr float T = 0.5f;
    return dentro.position.x >= fuera.position.x - T && dentro.position.y >= fuera.position.y - T &&
           dentro.end().x <= fuera.end().x + T && dentro.end().y <= fuera.end().y + T;
}

bool se_cruzan(const Rect2& a, const Rect2& b) {
    constexpr float T = 0.5f;  // touching edges are fine
    return a.position.x < b.end().x - T && b.position.x < a.end().x - T &&
           a.position.y < b.end().y - T && b.position.y < a.end().y - T;
}

std::string describir(const Control& c) {
    const Rect2 r = c.get_global_rect();
    std::ostringstream s;
    s << c.get_path() << " [" << r.position.x << ", " << r.position.y << " " << r.size.x << "x"
      << r.size.y << "]";
    return s.str();
}

// Every pair of the listed controls is apart, except a control and one of its own that sits
// inside it (the photo panel's zoom buttons, a button's inner parts); a child hanging outside
// its parent (the end buttons under the photo panel) is compared with it too. `minimo` guards
// against a walk that found nothing.
void sin_solapes(engine::SceneTree& tree, std::size_t minimo) {
    const Vector2 pantalla = engine::ui::UiSystem::of(tree)->visible_size();
    const Rect2 visible{Vector2(0.0f), pantalla};
    const std::vector<Control*> cs = controles_visibles(tree.root());
    EXPECT_GE(cs.size(), minimo);
    if (std::getenv("ZRV_VER_CONTROLES") != nullptr) {
        for (const Control* c : cs) {
            std::printf("%s\n", describir(*c).c_str());
        }
    }
    for (std::size_t i = 0; i < cs.size(); ++i) {
        EXPECT_TRUE(contiene(visible, cs[i]->get_global_rect())) << "off screen: " << describir(*cs[i]);
        for (std::size_t k = i + 1; k < cs.size(); ++k) {
            Control* a = cs[i];
            Control* b = cs[k];
            if (a->is_ancestor_of(*b) && contiene(a->get_global_rect(), b->get_global_rect())) {
                continue;
            }
            if (b->is_ancestor_of(*a) && contiene(b->get_global_rect(), a->get_global_rect())) {
                continue;
            }
            EXPECT_FALSE(se_cruzan(a->get_global_rect(), b->get_global_rect()))
                << describir(*a) << "\n overlaps " << describir(*b);
        }
    }
}

struct JuegoEnVentana : Juego {
    JuegoEnVentana(const std::string& etiqueta, glm::ivec2 ventana) : Juego(etiqueta) {
        engine::ui::UiSystem::of(app.tree())->set_visible_size(visible_de(ventana));
        arrancar();
        cuadros(3);  // a fresh install switches to the open 800 m and reloads
    }
    zrv::Jockey* jockey() {
        return escena().get_node_as<zrv::Jockey>("TrackPath/Enrutador_Caballo1/Jockey");
    }
};

std::string nombre(glm::ivec2 v) { return std::to_string(v.x) + "x" + std::to_string(v.y); }

TEST(ControlesEnPantalla, StartScreenControlsStandApart) {
    for (glm::ivec2 v : VENTANAS) {
        SCOPED_TRACE(nombre(v));
        JuegoEnVentana j("inicio_" + nombre(v), v);
        ASSERT_NE(j.pantalla(), nullptr);
        // PARTIDA, the share button, the gear, nine distances, the level block, UNIFORME.
        sin_solapes(j.app.tree(), 16);
    }
}

TEST(ControlesEnPantalla, PauseRowStandsClearOfTheGearWhilePaused) {
    for (glm::ivec2 v : VENTANAS) {
        SCOPED_TRACE(nombre(v));
        JuegoEnVentana j("pausa_" + nombre(v), v);
        j.pantalla()->_iniciar_cuenta();
        j.cuadros(30 * 4);
        // P pauses: the gear shows beside the row, whose button now reads REANUDAR.
        j.app.input().push_event(engine::InputEvent::key_event(engine::key::P, true));
        j.app.input().push_event(engine::InputEvent::key_event(engine::key::P, false));
        j.cuadros(2);
        ASSERT_TRUE(j.app.tree().paused());
        auto* pausa = dynamic_cast<engine::ui::Button*>(j.jockey()->_boton_pausa.get());
        ASSERT_NE(pausa, nullptr);
        EXPECT_EQ(pausa->text(), "REANUDAR");
        sin_solapes(j.app.tree(), 3);  // PAUSAR, REINICIAR, the gear
    }
}

}  // namespace

namespace {

// Runs the race to the player's finish and on until the result board shows.
void hasta_la_tabla(JuegoEnVentana& j) {
    zrv::Jockey* jockey = j.jockey();
    ASSERT_NE(jockey, nullptr);
    for (int i = 0; i < 30 * 120 && !jockey->carrera_terminada; ++i) {
        j.cuadros(1);
    }
    ASSERT_TRUE(jockey->carrera_terminada);
    j.cuadros(30 * 5);  // 2 s to the board, the photo panel 1.5 s after the finish
}

TEST(ControlesEnPantalla, ResultBoardPhotoPanelAndEndButtonsStandApart) {
    JuegoEnVentana j("tabla", VENTANAS[0]);
    j.pantalla()->_iniciar_cuenta();
    hasta_la_tabla(j);
    engine::Node* foto = j.escena().find_child_by_name("FotoFinish");
    ASSERT_NE(foto, nullptr);
    auto* cartel = dynamic_cast<Control*>(engine::Object::from_id(foto->get("_panel").as_object_id()));
    ASSERT_NE(cartel, nullptr);
    ASSERT_TRUE(cartel->is_visible_in_tree());
    for (glm::ivec2 v : VENTANAS) {
        SCOPED_TRACE(nombre(v));
        engine::ui::UiSystem::of(j.app.tree())->set_visible_size(visible_de(v));
        j.cuadros(2);
        // The board, the photo panel with its zoom and close buttons, the two end buttons, the
        // right-side panels.
        sin_solapes(j.app.tree(), 7);
    }
    // The board's first button holds the focus; closing the photo panel brings both end
    // buttons back under the board, still apart from everything.
    auto* otra = dynamic_cast<engine::ui::Button*>(j.escena().find_descendant("BotonOtraVez"));
    ASSERT_NE(otra, nullptr);
    EXPECT_TRUE(otra->has_focus());
    auto* cerrar = dynamic_cast<engine::ui::Button*>(cartel->find_descendant("BotonCerrar"));
    ASSERT_NE(cerrar, nullptr);
    cerrar->activate();
    j.cuadros(2);
    ASSERT_FALSE(cartel->is_visible_in_tree());
    for (glm::ivec2 v : VENTANAS) {
        SCOPED_TRACE(std::string("closed photo, ") + nombre(v));
        engine::ui::UiSystem::of(j.app.tree())->set_visible_size(visible_de(v));
        j.cuadros(2);
        EXPECT_TRUE(otra->is_visible_in_tree());
        sin_solapes(j.app.tree(), 4);  // the board, the two end buttons, the right-side panels
    }
    // Enter on the focused button plays again: the countdown starts with no start screen.
    EXPECT_TRUE(otra->has_focus());
    j.app.input().push_event(engine::InputEvent::key_event(engine::key::Enter, true));
    j.app.input().push_event(engine::InputEvent::key_event(engine::key::Enter, false));
    j.cuadros(3);
    EXPECT_EQ(j.pantalla(), nullptr);
    EXPECT_FALSE(j.app.tree().paused());
    ASSERT_NE(j.jockey(), nullptr);
    EXPECT_FALSE(j.jockey()->carrera_terminada);
}

TEST(ControlesEnPantalla, EnterSpaceOrAGamepadButtonStartTheRaceFromTheStartScreen) {
    struct Caso {
        const char* what;
        engine::InputEvent down, up;
    };
    const Caso casos[] = {
        {"Enter", engine::InputEvent::key_event(engine::key::Enter, true),
         engine::InputEvent::key_event(engine::key::Enter, false)},
        {"Space", engine::InputEvent::key_event(engine::key::Space, true),
         engine::InputEvent::key_event(engine::key::Space, false)},
        {"gamepad A", engine::InputEvent::joy_button(engine::joy::A, true),
         engine::InputEvent::joy_button(engine::joy::A, false)},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.what);
        JuegoEnVentana j(std::string("tecla_") + (c.what[0] == 'g' ? "A" : c.what), VENTANAS[0]);
        ASSERT_NE(j.pantalla(), nullptr);
        engine::ui::Button* partida = j.pantalla()->boton_partida.get();
        ASSERT_NE(partida, nullptr);
        EXPECT_TRUE(partida->has_focus());
        j.app.input().push_event(c.down);
        j.cuadros(1);
        // The press started the race and was not also a whip or an urge during the countdown.
        EXPECT_FALSE(j.app.tree().input().is_action_just_pressed("latigazo_derecho"));
        EXPECT_FALSE(j.app.tree().input().is_action_just_pressed("arreo"));
        j.app.input().push_event(c.up);
        j.cuadros(2);
        EXPECT_EQ(j.pantalla(), nullptr);
        EXPECT_FALSE(j.app.tree().paused());
    }
}

TEST(ControlesEnPantalla, DuringTheRideNoControlHoldsTheFocusAndRidingKeysPressNoButton) {
    JuegoEnVentana j("sin_foco", VENTANAS[0]);
    j.pantalla()->_iniciar_cuenta();
    j.cuadros(30 * 5);  // the countdown, then the first metres
    engine::ui::UiSystem* ui = engine::ui::UiSystem::of(j.app.tree());
    auto* pausa = dynamic_cast<engine::ui::Button*>(j.jockey()->_boton_pausa.get());
    ASSERT_NE(pausa, nullptr);
    ASSERT_TRUE(pausa->is_visible_in_tree());
    EXPECT_TRUE(ui->focusable_controls().empty());
    using engine::InputEvent;
    namespace k = engine::key;
    namespace p = engine::joy;
    for (const InputEvent& e :
         {InputEvent::key_event(k::Space, true), InputEvent::key_event(k::Enter, true),
          InputEvent::key_event(k::Up, true), InputEvent::key_event(k::Left, true),
          InputEvent::joy_button(p::A, true), InputEvent::joy_button(p::DpadRight, true)}) {
        InputEvent up = e;
        up.pressed = false;
        j.app.input().push_event(e);
        j.app.input().push_event(up);
        j.cuadros(1);
        EXPECT_EQ(ui->focus_owner(), nullptr);
    }
    EXPECT_FALSE(j.app.tree().paused());
    EXPECT_EQ(pausa->text(), "PAUSAR");
    EXPECT_NE(j.escena().get_node_or_null("TrackPath/Enrutador_Caballo1/Jockey"), nullptr);
}

}  // namespace

namespace {

void tecla(Juego& j, std::int32_t codigo) {
    j.app.input().push_event(engine::InputEvent::key_event(codigo, true));
    j.app.input().push_event(engine::InputEvent::key_event(codigo, false));
    j.cuadros(1);
}

bool bajo(const engine::Node* n, const std::string& nombre) {
    for (; n != nullptr; n = n->parent()) {
        if (n->name() == nombre) {
            return true;
        }
    }
    return false;
}

TEST(ControlesEnPantalla, ArrowsWalkTheStartScreenAndIntoTheSettingsWindow) {
    JuegoEnVentana j("caminar", VENTANAS[0]);
    engine::ui::UiSystem* ui = engine::ui::UiSystem::of(j.app.tree());
    engine::ui::Button* partida = j.pantalla()->boton_partida.get();
    ASSERT_TRUE(partida->has_focus());
    tecla(j, engine::key::Left);  // to the distance list
    EXPECT_TRUE(bajo(ui->focus_owner(), "SelectorDistancias"));
    tecla(j, engine::key::Right);
    EXPECT_TRUE(partida->has_focus());
    // Up to the top-right corner and right to the gear; Enter opens the settings.
    auto* volumen = j.app.tree().root().get_node_as<zrv::ControlVolumen>("ControlVolumen");
    ASSERT_NE(volumen, nullptr);
    const Control* engranaje = zrv::engranaje_de_ajustes(j.escena());
    ASSERT_NE(engranaje, nullptr);
    tecla(j, engine::key::Up);
    for (int i = 0; i < 3 && ui->focus_owner() != engranaje; ++i) {
        tecla(j, engine::key::Right);
    }
    ASSERT_EQ(ui->focus_owner(), engranaje);
    tecla(j, engine::key::Enter);
    ASSERT_TRUE(volumen->ventana_abierta());
    // Down goes into the window; from there Enter never reaches PARTIDA under its veil.
    tecla(j, engine::key::Down);
    EXPECT_TRUE(bajo(ui->focus_owner(), "ControlVolumen"));
    EXPECT_NE(ui->focus_owner(), engranaje);
    for (int i = 0; i < 12; ++i) {
        tecla(j, engine::key::Down);
        EXPECT_TRUE(bajo(ui->focus_owner(), "ControlVolumen"));
    }
    tecla(j, engine::key::Enter);  // the last control down is CERRAR
    EXPECT_FALSE(volumen->ventana_abierta());
    EXPECT_NE(j.pantalla(), nullptr);
    EXPECT_TRUE(j.app.tree().paused());
}

}  // namespace
