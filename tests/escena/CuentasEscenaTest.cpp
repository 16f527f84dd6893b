// The account manager in the game as it boots, on the shipped scene, its services set in the
// player's servicios_zrv.cfg and pointed at the companion server: with no session the window
// stands over the start screen and nothing under it can be pressed; with a stored session the
// game signs in by itself at launch and the window never shows.
#include "online/ArchivoServicios.h"
#include "online/GestorCuentas.h"
#include "online/VentanaCuenta.h"
#include "tests/fixtures/Juego.h"
#include "tests/fixtures/ParesCuenta.h"

#include "engine/os/FileSecretStore.h"
#include "engine/os/OS.h"
#include "engine/storage/ConfigFile.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiSystem.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using zrv::prueba::Juego;
using zrv::prueba::ServidorCuentasPrueba;

// The player's service settings, and the encrypted-file store in the game's user folder.
void preparar(Juego& j, const ServidorCuentasPrueba& servidor) {
    engine::ConfigFile f;
    f.set_value("cuentas", "api_key", engine::Variant("clave-de-prueba"));
    f.set_value("cuentas", "url_identidad",
                engine::Variant("http://127.0.0.1:" + std::to_string(zrv::prueba::puerto_tcp_libre())));
    f.set_value("cuentas", "url_token", engine::Variant(servidor.url()));
    f.set_value("cuentas", "url_base_datos", engine::Variant(servidor.url()));
    f.set_value("cuentas", "url_servidor", engine::Variant(servidor.url()));
    f.save(j.app.user_path(zrv::ARCHIVO_SERVICIOS));
    engine::OS::of(j.app.tree())
        .set_secrets(std::make_unique<engine::FileSecretStore>(j.usuario.ruta));
    engine::OS::of(j.app.tree()).set_locale("es_AR");
}

zrv::GestorCuentas* gestor(Juego& j) {
    return j.app.tree().root().get_node_as<zrv::GestorCuentas>("GestorCuentas");
}

bool esperar(Juego& j, const std::function<bool()>& listo) {
    const auto fin = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < fin && !listo()) {
        j.cuadros(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return listo();
}

void pulsar(Juego& j, engine::ui::Button& boton) {
    auto* ui = engine::ui::UiSystem::of(j.app.tree());
    const engine::ui::Rect2 r = boton.get_global_rect();
    const engine::Vector2 centro = r.position + r.size * 0.5f;
    ui->handle_input(engine::InputEvent::mouse_button(engine::mouse::Left, true, centro));
    ui->handle_input(engine::InputEvent::mouse_button(engine::mouse::Left, false, centro));
}

TEST(CuentasEscena, WithoutASessionTheWindowStandsOverTheStartScreen) {
    ServidorCuentasPrueba servidor;
    ASSERT_TRUE(servidor.listo());
    Juego j("cuentas_sin_sesion");
    preparar(j, servidor);
    j.arrancar();
    j.cuadros(2);
    zrv::GestorCuentas* g = gestor(j);
    ASSERT_NE(g, nullptr);
    ASSERT_NE(g->ventana(), nullptr);
    EXPECT_TRUE(g->ventana()->abierta());
    EXPECT_EQ(g->ventana()->boton_principal()->text(), "ENTRAR");
    ASSERT_NE(j.pantalla(), nullptr);
    ASSERT_TRUE(j.app.tree().paused());

    // What lies under the start button's middle belongs to the window (its veil or, there,
    // its main button): the press never reaches the start screen.
    engine::ui::Button* partida = j.pantalla()->boton_partida.get();
    ASSERT_NE(partida, nullptr);
    const engine::ui::Rect2 r = partida->get_global_rect();
    engine::ui::Control* arriba =
        engine::ui::UiSystem::of(j.app.tree())->control_at(r.position + r.size * 0.5f);
    ASSERT_NE(arriba, nullptr);
    EXPECT_TRUE(g->ventana()->is_ancestor_of(*arriba)) << arriba->get_path();
    pulsar(j, *partida);
    ASSERT_TRUE(esperar(j, [&] { return !g->ocupado; }));
    EXPECT_TRUE(j.app.tree().paused());
    EXPECT_TRUE(esperar(j, [&] { return !servidor.rutas().empty(); }));
    EXPECT_EQ(servidor.rutas(), (std::vector<std::string>{"/"}));  // the wake-up, at start

    // The window keeps working while the game is paused: a failed sign-in shows its text.
    g->ventana()->campo_correo()->set_text("a@b.com");
    g->ventana()->campo_contrasena()->set_text("secreto1");
    pulsar(j, *g->ventana()->boton_principal());
    ASSERT_TRUE(esperar(j, [&] { return !g->ocupado; }));
    EXPECT_EQ(g->ventana()->mensaje_entrar()->text(), "No se pudo conectar. Revisa tu internet.");
}

TEST(CuentasEscena, AStoredSessionSignsInAtLaunchAndLeavesTheStartScreenFree) {
    ServidorCuentasPrueba servidor;
    ASSERT_TRUE(servidor.listo());
    Juego j("cuentas_con_sesion");
    preparar(j, servidor);
    engine::ConfigFile sesion;
    sesion.set_value("sesion", "uid", engine::Variant("u1"));
    sesion.save(j.app.user_path(zrv::GestorCuentas::ARCHIVO_SESION));
    engine::FileSecretStore(j.usuario.ruta).put(zrv::SesionCuenta::SECRETO, "r1");
    servidor.guion("/v1/token", 200,
                   {{"user_id", "u1"},
                    {"id_token", zrv::prueba::token_sin_firma("u1", 4e9)},
                    {"refresh_token", "r2"},
                    {"expires_in", "3600"}});
    servidor.documento("u1", "Ana Luz", true);
    j.arrancar();
    zrv::GestorCuentas* g = gestor(j);
    ASSERT_NE(g, nullptr);
    EXPECT_FALSE(g->ventana()->abierta());
    ASSERT_TRUE(esperar(j, [&] { return g->sesion_activa; }));
    EXPECT_EQ(g->seudonimo, "Ana Luz");
    EXPECT_FALSE(g->ventana()->abierta());

    ASSERT_NE(j.pantalla(), nullptr);
    pulsar(j, *j.pantalla()->boton_partida.get());
    EXPECT_FALSE(j.app.tree().paused());  // the race starts
}

}  // namespace
