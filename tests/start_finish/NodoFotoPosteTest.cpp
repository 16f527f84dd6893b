// The photo finish and the finish post through a real scene tree: a whole straight race run
// headless, the freeze, the panel and its close, and the post's move to the real finish.
#include "BancoSalidaMeta.h"

#include "engine/render/SubViewport.h"
#include "engine/scene3d/Camera3D.h"
#include "engine/ui/Button.h"
#include "engine/ui/ColorRect.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"

#include <gtest/gtest.h>

namespace zrv {
namespace {

using prueba_sm::Banco;

void preparar_recta(Banco& b) {
    for (const FilaCarrera& fila : CARRERAS) {
        if (std::string(fila.etiqueta) == "800m") {
            b.config().aplicar_carrera(fila);
        }
    }
}

TEST(NodoFoto, FreezesAtTheLineShowsThePanelAndClosingKeepsTheEndButtons) {
    Banco b("foto_carrera");
    preparar_recta(b);
    b.opciones.ajustar_foto = [](FotoFinish& f) { f.mostrar_orden = true; };
    b.cargar();
    FotoFinish* foto = b.foto();
    ASSERT_NE(foto, nullptr);
    EXPECT_EQ(foto->layer, 6);
    ASSERT_NE(foto->_rastreador(), nullptr);
    EXPECT_EQ(foto->_rastreador()->parent(), b.pista());
    EXPECT_EQ(foto->_viewport()->update_mode, engine::UpdateMode::Disabled);
    EXPECT_FALSE(foto->_panel()->is_visible());

    GestorNivel& g = b.gestor();
    // The picture is taken no later than the frame the winner becomes known.
    ASSERT_TRUE(b.driver.run_until([&] { return foto->_congelada; }, 16 * 120));
    EXPECT_TRUE(foto->_encendida);
    EXPECT_EQ(foto->_viewport()->update_mode, engine::UpdateMode::Once);
    EXPECT_TRUE(foto->_hay_punto_meta);
    // Taken in the last frame before the leader passes the line at its pace.
    EXPECT_GT(g.obtener_distancia_lider_hasta_meta(), 0.0);

    // Camera: across the line from the middle of the field, 115 m out and 30 m up.
    engine::Camera3D* cam = foto->_camara();
    const engine::Vector3 punto = foto->_punto_meta;
    engine::Vector3 horizontal = cam->global_position() - punto;
    EXPECT_NEAR(horizontal.y, 30.0f, 1e-3);
    horizontal.y = 0;
    EXPECT_GT(glm::length(horizontal), 114.0f);
    EXPECT_TRUE(cam->is_current());


    // Panel: after 1.5 s of frames with a winner known (no director: the player counts as
    // done), counted from the frame the winner appeared.
    double espera_previa = 0.0;
    ASSERT_TRUE(b.driver.run_until(
        [&] {
            if (!foto->_cartel_mostrado) {
                espera_previa = foto->_espera_cartel;
            }
            return foto->_cartel_mostrado;
        },
        16 * 60));
    EXPECT_LT(espera_previa, 1.5);
    EXPECT_GE(foto->_espera_cartel, 1.5);
    EXPECT_NEAR(foto->_espera_cartel - espera_previa, 1.0 / 16.0, 1e-9);
    engine::ui::Panel* panel = foto->_panel();
    EXPECT_TRUE(panel->is_visible());
    EXPECT_FLOAT_EQ(panel->get_position().x, 16.0f);
    EXPECT_FLOAT_EQ(panel->get_position().y, 15.0f);
    EXPECT_FLOAT_EQ(panel->get_size().x, 896.0f);
    EXPECT_NEAR(foto->_marco()->get_size().y, 876.0 * 420 / 1200, 1e-3);
    // The stripe stands where the finish projects: the middle column, turned camera or not.
    const float raya = foto->_raya()->get_position().x + 1.5f;
    EXPECT_NEAR(raya / foto->_marco()->get_size().x, 0.5, 0.02);
    EXPECT_NE(foto->_lista()->text().find("<-- TU"), std::string::npos);

    // Zoom buttons: clamped at 4 and at 1.
    for (int i = 0; i < 10; ++i) {
        foto->_boton_acercar()->activate();
    }
    EXPECT_DOUBLE_EQ(foto->_zoom(), 4.0);
    for (int i = 0; i < 10; ++i) {
        foto->_boton_alejar()->activate();
    }
    EXPECT_DOUBLE_EQ(foto->_zoom(), 1.0);
    EXPECT_FLOAT_EQ(foto->_foto()->get_position().x, 0.0f);

    // The director's end button hangs under the panel; closing must not take it away.
    auto& fin = panel->add_child(std::make_unique<engine::ui::Button>("BotonOtraVez", "JUGAR OTRA VEZ"));
    fin.set_size({280, 64});
    fin.set_position({(panel->get_size().x - 280) / 2, panel->get_size().y + 14});
    const engine::Vector2 antes = fin.get_global_position();
    int avisos = 0;
    foto->cartel_cerrado.connect([&] { ++avisos; });
    foto->_boton()->activate();
    EXPECT_EQ(avisos, 1);
    EXPECT_FALSE(panel->is_visible());
    EXPECT_EQ(fin.parent(), foto);
    EXPECT_TRUE(fin.is_visible_in_tree());
    EXPECT_FLOAT_EQ(fin.get_global_position().x, antes.x);
    EXPECT_FLOAT_EQ(fin.get_global_position().y, antes.y);
    b.driver.step(30);
    EXPECT_FALSE(panel->is_visible());  // closed for the rest of the scene
}

TEST(NodoFoto, ClosingOnAShortScreenKeepsTheButtonsOnScreen) {
    Banco b("foto_corta");
    b.cargar();
    engine::ui::UiSystem* ui = b.app.tree().service<engine::ui::UiSystem>();
    ASSERT_NE(ui, nullptr);
    ui->set_visible_size({1280, 300});
    FotoFinish* foto = b.foto();
    engine::ui::Panel* panel = foto->_panel();
    auto& fin = panel->add_child(std::make_unique<engine::ui::Button>("BotonOtraVez", "JUGAR OTRA VEZ"));
    fin.set_size({280, 64});
    panel->set_size({896, 240});
    fin.set_position({300, 240 + 92});  // would end below a 300-pixel screen
    panel->show();
    foto->_cerrar();
    EXPECT_EQ(fin.parent(), foto);
    EXPECT_LE(fin.get_global_position().y + 64, 300 - 8 + 1e-3);
    EXPECT_GE(fin.get_global_position().y, 8.0f);
}

TEST(NodoFoto, ASecondFreezeTakesThePictureAgain) {
    Banco b("foto_doble");
    b.cargar();
    FotoFinish* foto = b.foto();
    foto->_congelar_imagen(3.0);
    EXPECT_TRUE(foto->_congelada);
    foto->_viewport()->update_mode = engine::UpdateMode::Disabled;  // as after the draw
    b.driver.step(10);
    foto->_congelar_imagen(-0.2);
    EXPECT_EQ(foto->_viewport()->update_mode, engine::UpdateMode::Once);
    EXPECT_TRUE(foto->_congelada);
}

TEST(NodoPoste, MovesToTheRealFinishBesideTheTrack) {
    struct Caso {
        const char* what;
        bool recta;
        double giro;
        bool invertir;
    };
    const Caso casos[] = {
        {"oval", false, 0.0, false},
        {"straight race", true, 0.0, false},
        {"turned course", false, 30.0, false},
        {"turned course, right side", false, 30.0, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.what);
        Banco b(std::string("poste_") + std::to_string(c.recta) + std::to_string(c.invertir));
        if (c.recta) {
            preparar_recta(b);
        }
        b.opciones.giro_pista = c.giro;
        b.opciones.con_foto = false;
        b.cargar();
        auto* poste = b.pista()->get_node_as<PosteMeta>("PosteMeta");
        ASSERT_NE(poste, nullptr);
        if (c.invertir) {
            poste->invertir_lado = true;
            poste->_reubicar();
        }
        GestorNivel& g = b.gestor();
        EXPECT_EQ(g.modo_recta, c.recta);
        engine::PathFollow3D* meta = g.meta_actual();
        ASSERT_NE(meta, nullptr);
        EXPECT_EQ(meta->name(), c.recta ? "Meta_Recta" : "Meta_LLegada");
        const engine::Vector3 P = meta->global_position();
        const engine::Vector3 lado = meta->right_of_travel();
        const engine::Vector3 esperado = P - lado * (c.invertir ? -20.0f : 20.0f);
        EXPECT_NEAR(glm::length(poste->global_position() - esperado), 0.0f, 0.05f);
        EXPECT_TRUE(poste->is_visible());
        // The coin's face looks back at the track, whatever the course's turn.
        auto* moneda = dynamic_cast<engine::Node3D*>(poste->find_child_by_name("PosteMeta_MonedaZRV"));
        ASSERT_NE(moneda, nullptr);
        const engine::Basis gb = moneda->global_transform().basis;
        const engine::Vector3 hacia = c.invertir ? -lado : lado;
        EXPECT_NEAR(glm::dot(glm::normalize(gb[2]), hacia), 1.0f, 1e-3);
        EXPECT_NEAR(glm::normalize(gb[1]).y, 1.0f, 1e-4);
        EXPECT_NE(poste->find_child_by_name("PosteMeta_BrazoMoneda"), nullptr);
        EXPECT_NE(moneda->find_child_by_name("Moneda_Logo"), nullptr);
    }
}

TEST(NodoPoste, SandRaceUsesItsLogoAndMissingLogosGiveTheRingCoin) {
    prueba_sm::CapturaLog log;
    Banco b("poste_arena");
    b.config().pista_arena = true;  // no sand logo among the test pictures
    b.opciones.con_foto = false;
    b.cargar();
    auto* poste = b.pista()->get_node_as<PosteMeta>("PosteMeta");
    ASSERT_NE(poste, nullptr);
    EXPECT_EQ(poste->ruta_logo_de_carrera(), "Caballos/Logo_Moneda_Morvanel.png");
    EXPECT_TRUE(log.contiene("[ZRV-PosteMeta] AVISO: no se pudo cargar el logo en "
                             "Caballos/Logo_Moneda_Morvanel.png. Se usa la moneda de anillos como "
                             "respaldo."));
    auto* moneda = poste->find_child_by_name("PosteMeta_MonedaZRV");
    EXPECT_NE(moneda->find_child_by_name("Moneda_AroVino"), nullptr);
    EXPECT_EQ(moneda->find_child_by_name("Moneda_Logo"), nullptr);
}

}  // namespace
}  // namespace zrv
