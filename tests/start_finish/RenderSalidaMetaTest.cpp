// Offscreen frames of the start and the finish (SDL's offscreen driver on Mesa's software
// renderer): the gate holding the horses with the countdown digit on screen, and the photo
// panel after a close finish, whose picture must stay as it was while the horses run on. The
// frames are written as PNGs next to the build for people to look at; the checks read a few
// pixels with tolerance.
#include "BancoSalidaMeta.h"

#include "engine/app/WindowDriver.h"
#include "engine/render/Renderer.h"
#include "engine/render/SubViewport.h"
#include "engine/render/gl/GLRenderer.h"
#include "engine/resources/PrimitiveMeshes.h"
#include "engine/resources/StandardMaterial3D.h"
#include "engine/scene3d/Camera3D.h"
#include "engine/scene3d/DirectionalLight3D.h"
#include "engine/scene3d/MeshInstance3D.h"
#include "engine/scene3d/WorldEnvironment.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace zrv {
namespace {

using prueba_sm::Banco;

constexpr glm::ivec2 TAMANO{960, 540};

std::string carpeta_salida() {
    const std::string dir = std::string(ZRV_ASSET_BUILD_DIR) + "/../capturas_salida_meta";
    std::filesystem::create_directories(dir);
    return dir;
}

std::vector<std::string> raices_generadas() {
    const std::string dir = ZRV_ASSET_BUILD_DIR;
    if (std::filesystem::exists(dir + "/Aparato_Numeros.png")) {
        return {dir};
    }
    return {};
}

// A visible brown box per horse, a sky and a sun, so the frames show something.
void vestir_escena(engine::Node& raiz) {
    auto entorno = std::make_unique<engine::WorldEnvironment>("Entorno");
    entorno->environment->background_color = engine::Color(0.55f, 0.75f, 0.95f);
    entorno->environment->ambient_light_color = engine::Color(0.6f, 0.6f, 0.6f);
    raiz.add_child(std::move(entorno));
    auto sol = std::make_unique<engine::DirectionalLight3D>("Sol");
    sol->set_rotation_degrees({-50.0f, 30.0f, 0.0f});
    raiz.add_child(std::move(sol));
    auto suelo = std::make_unique<engine::MeshInstance3D>("Suelo");
    suelo->set_mesh(engine::primitives::plane({3000, 3000}));
    suelo->set_material_override(engine::StandardMaterial3D::create(engine::Color(0.25f, 0.55f, 0.25f)));
    suelo->set_position({0, -0.05f, 0});
    raiz.add_child(std::move(suelo));
    engine::Node* pista = raiz.find_child_by_name("TrackPath");
    for (engine::Node* e : pista->children_with_prefix("Enrutador_Caballo")) {
        auto caballo = std::make_unique<engine::MeshInstance3D>("CuerpoVisible");
        caballo->set_mesh(engine::primitives::box({1.0f, 5.5f, 3.0f}));  // tall enough to show over the panels
        caballo->set_material_override(engine::StandardMaterial3D::create(engine::Color(0.45f, 0.25f, 0.1f)));
        caballo->set_position({0, 2.75f, 0});
        e->add_child(std::move(caballo));
    }
}

// Stands each router in its stall, as the director's gate squaring does before the count.
void meter_en_casillas(Banco& b) {
    AparatoPartida* gate = b.gate();
    const ParametrosGatera p = gate->parametros();
    for (int n = 1; n <= 10; ++n) {
        EnrutadorCaballo* e = b.enrutador(n);
        const engine::Vector3 destino = gate->to_global(
            {static_cast<float>(x_centro_casilla(n - 1, 10, p.ancho_casilla, p.corrimiento_lateral)), 0.0f,
             0.0f});
        const double corrida = glm::dot(destino - e->global_position(), e->right_of_travel());
        e->set_h_offset(e->h_offset() + corrida);
    }
}

class RenderSalidaMeta : public ::testing::Test {
protected:
    Banco& banco(const std::string& etiqueta) {
        banco_ = std::make_unique<Banco>(etiqueta, 1.0 / 16.0, 5, raices_generadas());
        return *banco_;
    }
    void abrir(Banco& b) {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        ventana = std::make_unique<engine::WindowDriver>(b.app);
        engine::WindowOptions w;
        w.size = TAMANO;
        if (!ventana->open(w)) {
            GTEST_SKIP() << "no GL context: " << ventana->window().error();
        }
        if (auto* ui = b.app.tree().service<engine::ui::UiSystem>()) {
            ui->set_visible_size({static_cast<float>(TAMANO.x), static_cast<float>(TAMANO.y)});
        }
    }
    // One frame of exactly `dt`, then a draw of every view.
    void cuadro(Banco& b, double dt = 1.0 / 16.0) {
        b.app.tree().frame(dt);
        engine::GLRenderer* r = ventana->renderer();
        r->settings.canvas_size = {static_cast<float>(TAMANO.x), static_cast<float>(TAMANO.y)};
        r->render_frame(b.app.tree(), TAMANO);
    }
    void TearDown() override {
        ventana.reset();  // before the application it renders
        banco_.reset();
    }

    std::unique_ptr<engine::WindowDriver> ventana;
    std::unique_ptr<Banco> banco_;
};

int pixeles_parecidos(const engine::Image& img, const engine::Color& c, float tol, int x0, int y0,
                      int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const engine::Color p = img.get_pixel(x, y);
            n += std::abs(p.r - c.r) < tol && std::abs(p.g - c.g) < tol && std::abs(p.b - c.b) < tol;
        }
    }
    return n;
}

TEST_F(RenderSalidaMeta, GateHoldsTheHorsesUnderTheCountdownDigit) {
    Banco& b = banco("render_gate");
    b.opciones.ajustar_escena = vestir_escena;
    abrir(b);
    if (IsSkipped()) {
        return;
    }
    b.cargar();
    AparatoPartida* gate = b.gate();
    meter_en_casillas(b);
    // Seen from in front of the stalls (the gate's -z), a little above the plates.
    auto& cam = b.raiz().add_child(std::make_unique<engine::Camera3D>("CamaraPrueba"));
    cam.fov = 50.0f;
    cam.look_at_from_position(gate->to_global({4.0f, 9.0f, -42.0f}), gate->to_global({0.0f, 6.0f, 0.0f}));
    cam.make_current();
    for (int i = 0; i < 20; ++i) {  // 1.25 s into the count: "2"
        cuadro(b);
    }
    ASSERT_EQ(gate->etiqueta_conteo()->text(), "2");
    EXPECT_FALSE(b.enrutador(1)->is_processing());
    const engine::Image img = engine::capture(engine::main_viewport(b.app.tree()));
    ASSERT_FALSE(img.is_empty());
    img.save_png(carpeta_salida() + "/gate_conteo.png");
    // The digit's colour (1, 0.9, 0.35) in the middle of the screen over the gate, whose green
    // fills a good part of the frame.
    EXPECT_GT(pixeles_parecidos(img, engine::Color(1.0f, 0.9f, 0.35f), 0.1f, 380, 170, 580, 370), 500);
    EXPECT_GT(pixeles_parecidos(img, *engine::Color::from_hex("0b7a4b"), 0.12f, 0, 0, TAMANO.x, TAMANO.y), 500);
}

TEST_F(RenderSalidaMeta, PhotoKeepsItsPictureWhileTheHorsesRunOn) {
    Banco& b = banco("render_foto");
    for (const FilaCarrera& fila : CARRERAS) {
        if (std::string(fila.etiqueta) == "800m") {
            b.config().aplicar_carrera(fila);
        }
    }
    b.opciones.ajustar_escena = vestir_escena;
    b.opciones.ajustar_foto = [](FotoFinish& f) {
        f.mostrar_orden = true;
        f.ancho_foto = 600;
        f.alto_foto = 210;
    };
    abrir(b);
    if (IsSkipped()) {
        return;
    }
    b.cargar();
    FotoFinish* foto = b.foto();
    // The race itself needs no pictures: run it headless until the live view switches on.
    ASSERT_TRUE(b.driver.run_until([&] { return foto->_encendida; }, 16 * 120));
    int cuadros = 0;
    while (!foto->_congelada && cuadros++ < 16 * 30) {
        cuadro(b);
    }
    ASSERT_TRUE(foto->_congelada);
    cuadro(b);  // the frame after the freeze: the target keeps the picture drawn at the freeze
    const engine::Image primera = engine::capture(*foto->_viewport());
    ASSERT_FALSE(primera.is_empty());
    for (int i = 0; i < 16; ++i) {
        cuadro(b);  // a second of racing past the line
    }
    const engine::Image despues = engine::capture(*foto->_viewport());
    ASSERT_EQ(despues.width(), primera.width());
    EXPECT_EQ(despues.data(), primera.data());

    // The horses are in the picture: their brown stands out of the turf.
    EXPECT_GT(pixeles_parecidos(primera, engine::Color(0.45f, 0.25f, 0.1f), 0.15f, 0, 0, primera.width(),
                                primera.height()),
              20);
    primera.save_png(carpeta_salida() + "/foto_congelada.png");

    // The panel after the finish, seen from the grandstand side of the line.
    ASSERT_TRUE(b.driver.run_until([&] { return foto->_cartel_mostrado; }, 16 * 60));
    auto& cam = b.raiz().add_child(std::make_unique<engine::Camera3D>("CamaraTribuna"));
    cam.fov = 55.0f;
    cam.look_at_from_position(foto->_punto_meta + engine::Vector3(0, 25, 0) -
                                  glm::normalize(foto->_camara()->global_position() - foto->_punto_meta) * 90.0f,
                              foto->_punto_meta);
    cam.make_current();
    cuadro(b);
    const engine::Image pantalla = engine::capture(engine::main_viewport(b.app.tree()));
    pantalla.save_png(carpeta_salida() + "/foto_llegada.png");
    // The panel's gold border and the finish stripe's red inside it.
    const engine::Vector2 p = foto->_panel()->get_global_position();
    const engine::Vector2 t = foto->_panel()->get_size();
    const int x0 = static_cast<int>(p.x), y0 = static_cast<int>(p.y);
    const int x1 = static_cast<int>(p.x + t.x), y1 = static_cast<int>(p.y + t.y);
    EXPECT_GT(pixeles_parecidos(pantalla, engine::Color(0.82f, 0.66f, 0.26f), 0.1f, x0, y0, x1, y1), 500);
    EXPECT_GT(pixeles_parecidos(pantalla, engine::Color(0.95f, 0.2f, 0.2f), 0.15f, x0, y0, x1, y1), 200);
}

}  // namespace
}  // namespace zrv
