// The account manager on a bench: one application with a manual clock, the UI system and the
// encrypted-file secret store in a fresh user folder, the manager pointed at the identity
// emulator (one for the whole suite) and at a companion server of its own, its notifications
// recorded, and bounded frame loops.
#pragma once

#include "online/GestorCuentas.h"
#include "online/VentanaCuenta.h"
#include "tests/fixtures/ParesCuenta.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/SceneTree.h"
#include "engine/input/InputEvent.h"
#include "engine/os/FileSecretStore.h"
#include "engine/os/OS.h"
#include "engine/ui/LineEdit.h"
#include "engine/ui/UiSystem.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace zrv::prueba {

// The suite's emulator, started on first use and ended when the test program exits.
inline EmuladorIdentidad& emulador() {
    static EmuladorIdentidad e;
    static bool contado = false;
    if (!contado) {
        contado = true;
        if (e.listo()) {
            std::printf("[ZRV-Cuentas] identity emulator ready in %.1f s (pid %d)\n",
                        e.segundos_arranque(), static_cast<int>(e.pid()));
        } else {
            std::printf("[ZRV-Cuentas] identity emulator not available: %s\n", e.motivo().c_str());
        }
    }
    return e;
}

inline std::string correo_nuevo() {
    static std::atomic<int> n{0};
    return "jinete" + std::to_string(::getpid()) + "_" + std::to_string(++n) + "@prueba.com";
}

// Types into a field as the keyboard would: Backspace until it is empty, then the text.
inline void teclear(engine::ui::LineEdit& campo, const std::string& texto) {
    campo.grab_keyboard();
    campo.set_caret_column(1000);
    while (!campo.text().empty()) {
        campo._gui_input(engine::InputEvent::key_event(engine::key::Backspace, true));
    }
    campo.insert_text_at_caret(texto);
}

struct BancoCuentas : ::testing::Test {
    std::string dir = [] {
        auto d = std::filesystem::temp_directory_path() /
                 ("zrv_cuentas_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(d);
        std::filesystem::create_directories(d);
        return d.string();
    }();
    std::unique_ptr<ServidorCuentasPrueba> servidor = std::make_unique<ServidorCuentasPrueba>();
    std::unique_ptr<engine::Application> app;
    GestorCuentas* gestor = nullptr;
    std::vector<std::string>
        eventos;  // "iniciada uid seudonimo", "cerrada", "error <text>", "correo"
    std::vector<std::string> lineas;  // every log line
    std::string locale = "es_AR";     // the system's, as the next launch sees it
    std::function<std::unique_ptr<engine::SecretStore>(const std::string&)> secretos =
        [](const std::string& d) {
            return std::make_unique<engine::FileSecretStore>(d);
        };

    void SetUp() override {
        engine::set_log_sink(
            [this](engine::LogLevel, std::string_view l) { lineas.emplace_back(l); });
        ASSERT_TRUE(servidor->listo());
    }
    void TearDown() override {
        app.reset();
        engine::set_log_sink({});
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    // Skips the test, with the reason, when the emulator cannot run here.
    bool sin_emulador() {
        if (emulador().listo()) {
            return false;
        }
        return true;
    }

    engine::SceneTree& tree() { return app->tree(); }
    std::string ruta(const std::string& archivo) const { return dir + "/" + archivo; }
    bool existe(const std::string& archivo) const { return std::filesystem::exists(ruta(archivo)); }

    // A fresh application on the user folder (a new launch) with the manager ready in it.
    GestorCuentas& lanzar(const std::function<void(GestorCuentas&)>& ajustar = {}) {
        gestor = nullptr;
        app.reset();
        engine::ApplicationOptions o;
        o.user_dir = dir;
        o.seed = 7;
        o.manual_clock = true;
        app = std::make_unique<engine::Application>(o);
        engine::ui::UiSystem::install(app->tree());
        engine::OS::of(app->tree()).set_locale(locale);
        engine::OS::of(app->tree()).set_secrets(secretos(dir));
        auto nodo = std::make_unique<GestorCuentas>();
        nodo->api_key = "clave-de-prueba";
        nodo->url_identidad = emulador().listo() ? emulador().url_identidad() : servidor->url();
        nodo->url_token = emulador().listo() ? emulador().url_token() : servidor->url();
        nodo->url_base_datos = servidor->url();
        nodo->url_servidor = servidor->url();
        if (ajustar) {
            ajustar(*nodo);
        }
        const bool despierta = nodo->url_servidor == servidor->url();
        const size_t antes = despierta ? servidor->rutas().size() : 0;
        GestorCuentas& g = static_cast<GestorCuentas&>(app->add_singleton(std::move(nodo)));
        gestor = &g;
        g.sesion_iniciada.connect([this](const std::string& u, const std::string& s) {
            eventos.push_back("iniciada " + u + " " + s);
        });
        g.sesion_cerrada.connect([this] { eventos.push_back("cerrada"); });
        g.error_cuenta.connect([this](const std::string& m) { eventos.push_back("error " + m); });
        g.correo_recuperacion_enviado.connect([this] { eventos.push_back("correo"); });
        if (despierta) {
            // The wake-up has reached the companion: what a test sees there comes after it.
            esperar([&] { return servidor->rutas().size() > antes; }, 5.0, 0.0);
        }
        return g;
    }

    VentanaCuenta& ventana() { return *gestor->ventana(); }

    // Frames (of `dt` seconds of game time) until `listo` holds or `segundos` of real time pass.
    bool esperar(const std::function<bool()>& listo, double segundos = 15.0,
                 double dt = 1.0 / 60.0) {
        const auto fin = std::chrono::steady_clock::now() + std::chrono::duration<double>(segundos);
        while (std::chrono::steady_clock::now() < fin) {
            tree().frame(dt);
            if (listo()) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return listo();
    }
    bool esperar_libre(double segundos = 15.0, double dt = 1.0 / 60.0) {
        return esperar([this] { return !gestor->ocupado; }, segundos, dt);
    }
    void cuadros(int n, double dt = 1.0 / 60.0) {
        for (int i = 0; i < n; ++i) {
            tree().frame(dt);
        }
    }

    // A signed-up account through the manager itself; leaves the pseudonym panel showing.
    std::string registrar_nuevo(const std::string& contrasena = "secreto1") {
        const std::string correo = correo_nuevo();
        gestor->registrar(correo, contrasena);
        EXPECT_TRUE(esperar_libre());
        return correo;
    }

    bool hubo(const std::string& principio) const {
        for (const auto& e : eventos) {
            if (e.rfind(principio, 0) == 0) {
                return true;
            }
        }
        return false;
    }
    std::string ultimo_evento() const { return eventos.empty() ? std::string() : eventos.back(); }
};

#define ZRV_CON_EMULADOR()                                                                         \
    do {                                                                                           \
        if (sin_emulador()) {                                                                      \
            GTEST_SKIP() << "identity emulator not available: " << emulador().motivo();            \
        }                                                                                          \
    } while (0)

}  // namespace zrv::prueba
