// What the scene suite shares: starting the race as the player does, switching to another
// distance as the selector does, and drawing the shipped scene offscreen to look at it.
#pragma once

#include "tests/fixtures/Juego.h"

#include "race/ConfiguracionCarrera.h"

#include "engine/app/WindowDriver.h"
#include "engine/render/Viewport.h"
#include "engine/render/gl/GLRenderer.h"
#include "engine/resources/Image.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasLayer.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace zrv::prueba {

// Presses PARTIDA on the start screen.
inline bool partir(Juego& j) {
    zrv::PantallaInicio* p = j.pantalla();
    if (p == nullptr || p->boton_partida.get() == nullptr) {
        return false;
    }
    p->boton_partida.get()->activate();
    return true;
}

// The first sand distance, as the distance selector writes it, then the reload it asks for;
// three wins on the 800 m open it.
inline void carrera_de_arena(Juego& j) {
    {
        std::ofstream progreso(j.app.user_path("progreso_zrv.cfg"));
        progreso << "[grama_800]\nnivel=4\nnivel_alcanzado=4\n";
    }
    auto* cfg = j.app.tree().root().get_node_as<zrv::ConfiguracionCarrera>("ConfiguracionCarrera");
    cfg->pista_arena = true;
    cfg->distancia_metros = 764.5;
    cfg->distancia_elegida = true;
    cfg->modo_recta = false;
    cfg->modo_vuelta_completa = false;
    cfg->arreo_limite = 60;
    cfg->estamina_base = 100.0;
    j.app.tree().reload_current_scene();
    j.cuadros(2);
}

// The game drawn through the software renderer into an offscreen window.
struct Vista {
    static constexpr int ANCHO = 1280, ALTO = 720;
    Juego j;
    std::unique_ptr<engine::WindowDriver> ventana;
    bool abierta = false;

    explicit Vista(const std::string& etiqueta) : j(etiqueta, false) {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("LP_NUM_THREADS", "4", 0);
        ventana = std::make_unique<engine::WindowDriver>(j.app);
        engine::WindowOptions w;
        w.size = {ANCHO, ALTO};
        abierta = ventana->open(w);
    }
    ~Vista() { ventana.reset(); }  // before the application it draws

    // Every 2D layer of the tree hidden or shown again, so a picture shows the 3D scene alone.
    void interfaz(bool visible) { capas(j.app.tree().root(), visible); }

    engine::Image dibujar() {
        ventana->renderer()->render_frame(j.app.tree(), {ANCHO, ALTO});
        return engine::capture(engine::main_viewport(j.app.tree()));
    }

    // Saves a picture for people to look at, under the build tree.
    static void guardar(const engine::Image& img, const std::string& archivo) {
        const std::string dir = ZRV_ASSET_BUILD_DIR "/../capturas_escena";
        std::filesystem::create_directories(dir);
        img.save_png(dir + "/" + archivo);
    }

private:
    static void capas(engine::Node& n, bool visible) {
        if (auto* c = dynamic_cast<engine::ui::CanvasLayer*>(&n)) {
            c->set_visible(visible);
        }
        for (const auto& h : n.children()) {
            capas(*h, visible);
        }
    }
};

// Mean brightness of a block of the picture, rows y0..y1 and columns x0..x1 (exclusive).
inline float brillo(const engine::Image& img, int x0, int y0, int x1, int y1) {
    double s = 0;
    int n = 0;
    for (int y = y0; y < y1; y += 2) {
        for (int x = x0; x < x1; x += 2) {
            const engine::Color c = img.get_pixel(x, y);
            s += 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b;
            ++n;
        }
    }
    return n > 0 ? float(s / n) : 0.0f;
}

}  // namespace zrv::prueba
