// What the scene suite shares: starting the race as the player does, switching to another
// distance as the selector does, and drawing the shipped scene offscreen to look at it.
#pragma once

#include "tests/fixtures/Juego.h"
#include "tests/fixtures/Ventana.h"

#include "menus/SelectorDistancias.h"
#include "race/ConfiguracionCarrera.h"

#include "engine/app/WindowDriver.h"
#include "engine/core/Ref.h"
#include "engine/render/Viewport.h"
#include "engine/render/gl/GLRenderer.h"
#include "engine/resources/Image.h"
#include "engine/storage/ConfigFile.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasLayer.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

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

// A race as the distance selector's button names it.
struct Carrera {
    const char* etiqueta;
    bool arena;
};
inline void PrintTo(const Carrera& c, std::ostream* os) {
    *os << c.etiqueta << (c.arena ? " sand" : " turf");
}
// A test name for the race: "Grama800", "Arena1100".
inline std::string nombre_de_carrera(const Carrera& c) {
    std::string metros = c.etiqueta;
    metros.pop_back();  // the "m"
    return std::string(c.arena ? "Arena" : "Grama") + metros;
}

// Boots a player far enough on to open the short distances and the head of the middle ones,
// who picks the race on the start screen's selector; the start screen is up again after the
// reload it asks for.
inline ::testing::AssertionResult elegir_carrera(Juego& j, const char* etiqueta) {
    engine::ConfigFile progreso;
    for (const char* clave : {"grama_800", "arena_765", "grama_1600"}) {
        progreso.set_value(clave, "nivel", 25);
        progreso.set_value(clave, "completada", true);
    }
    if (!progreso.save(j.app.user_path("progreso_zrv.cfg"))) {
        return ::testing::AssertionFailure() << "progress file not written";
    }
    j.arrancar();
    j.cuadros(2);
    auto* selector = j.escena().get_node_as<zrv::SelectorDistancias>("SelectorDistancias");
    if (selector == nullptr) {
        return ::testing::AssertionFailure() << "no distance selector";
    }
    engine::ui::Button* boton = nullptr;
    for (const auto& b : selector->botones) {
        if (b.get() != nullptr && b.get()->text() == etiqueta) {
            boton = b.get();
        }
    }
    if (boton == nullptr) {
        return ::testing::AssertionFailure() << "no button " << etiqueta;
    }
    boton->activate();
    j.cuadros(2);
    if (j.pantalla() == nullptr) {
        return ::testing::AssertionFailure() << "no start screen after the reload";
    }
    return ::testing::AssertionSuccess();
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

    // Every shown 2D layer of the tree hidden, so a picture shows the 3D scene alone, or those
    // shown again (a layer that was hidden, such as a closed window's, stays hidden).
    void interfaz(bool visible) {
        if (!visible) {
            ocultas.clear();
            capas(j.app.tree().root(), ocultas);
            return;
        }
        for (const auto& capa : ocultas) {
            if (auto* c = capa.get()) {
                c->set_visible(true);
            }
        }
        ocultas.clear();
    }

    engine::Image dibujar() { return prueba::dibujar(*ventana, j.app, {ANCHO, ALTO}); }

    // Saves a picture for people to look at, under the build tree.
    static void guardar(const engine::Image& img, const std::string& archivo) {
        prueba::guardar_captura(img, "capturas_escena", archivo);
    }

private:
    std::vector<engine::Ref<engine::ui::CanvasLayer>> ocultas;

    static void capas(engine::Node& n, std::vector<engine::Ref<engine::ui::CanvasLayer>>& ocultas) {
        if (auto* c = dynamic_cast<engine::ui::CanvasLayer*>(&n); c != nullptr && c->is_visible()) {
            c->set_visible(false);
            ocultas.emplace_back(*c);
        }
        for (const auto& h : n.children()) {
            capas(*h, ocultas);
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
