// Choosing a pseudonym, through each reply of the game server's table, the waking-server notice,
// the server's faults, and the refresh before a pseudonym when the ID token is about to expire
// (with the manager's clock set by the test).
#include "tests/cuentas/BancoCuentas.h"

#include "engine/core/Application.h"
#include "engine/net/HttpClient.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/LineEdit.h"

namespace zrv::prueba {
namespace {

// The helpers go through the window, as a player would, except for the sign-up, which calls the
// manager directly.
struct Seudonimos : BancoCuentas {
    // A signed-up account on the empty pseudonym panel.
    std::string uid_nuevo() {
        // A new address each time, so the sign-up does not meet an account made by an earlier
        // round of a loop.
        const std::string correo = correo_nuevo();
        gestor->registrar(correo, "secreto1");
        // EXPECT and not ASSERT: a fatal assertion returns without a value, which does not compile
        // in a function that returns a string.
        EXPECT_TRUE(esperar_libre());
        EXPECT_TRUE(ventana().panel_seudonimo_visible());
        // Kept so that a test can later count the email checks of this same account.
        ultimo_correo = correo;
        return gestor->uid;
    }
    void confirmar(const std::string& texto) {
        teclear(*ventana().campo_seudonimo(), texto);
        ventana().boton_confirmar()->activate();
    }
    int verificaciones(const std::string& correo) {
        int n = 0;
        for (const auto& c : emulador().codigos()) {
            // The comparison adds 1 or 0. Filtering by address matters because the emulator's list
            // also holds the codes of accounts signed up in earlier rounds.
            n += c["email"] == correo && c["requestType"] == "VERIFY_EMAIL";
        }
        return n;
    }
    std::string ultimo_correo;
};

// All the rows share one launch. Each round signs up a new account, scripts the reply, sends the
// same pseudonym and ends by signing out, so a round must leave the window ready for the next
// sign-up.
TEST_F(Seudonimos, EachReplyOfTheServer) {
    ZRV_CON_EMULADOR();
    lanzar();
    struct Caso {
        const char* que;
        nlohmann::json guion;  // null: the companion's own answer
        // Not used when guion is null, which is why the first row has 0.
        int estado;
        bool lista;             // the session is ready
        const char* seudonimo;  // when ready
        const char* mensaje;    // on the panel otherwise
        int verificaciones;     // address checks asked for
    };
    // Both ya_tiene replies lead to a ready session, even with status 409: the account has a
    // pseudonym, so there is nothing left to choose. An unknown reason and a body that is not an
    // object show the same "server does not answer" text, while the known reasons have their own.
    const Caso casos[] = {
        {"accepted, new and unverified", nullptr, 0, true, "Ana Luz", "", 1},
        {"accepted, address verified",
         {{"ok", true}, {"seudonimo", "Ana Luz"}, {"nuevo", true}, {"correo_verificado", true}},
         200,
         true,
         "Ana Luz",
         "",
         0},
        {"ya_tiene names the account's",
         {{"error", "ya_tiene"}, {"seudonimo", "Viejo"}},
         409,
         true,
         "Viejo",
         "",
         0},
        {"ya_tiene without one keeps the text sent",
         {{"error", "ya_tiene"}},
         409,
         true,
         "Ana Luz",
         "",
         0},
        {"bloqueado",
         {{"error", "bloqueado"}},
         400,
         false,
         "",
         "Ese seudónimo no está permitido. Prueba con otro.",
         0},
        {"ocupado",
         {{"error", "ocupado"}},
         409,
         false,
         "",
         "Ese seudónimo ya está ocupado. Prueba con otro.",
         0},
        {"tope_ip",
         {{"error", "tope_ip"}},
         429,
         false,
         "",
         "Desde esta conexión ya se crearon muchos seudónimos hoy. Intenta mañana.",
         0},
        {"muchos_intentos",
         {{"error", "muchos_intentos"}},
         429,
         false,
         "",
         "Demasiados intentos. Espera un momento.",
         0},
        {"caracteres",
         {{"error", "caracteres"}},
         400,
         false,
         "",
         "Usa solo letras, números y espacios.",
         0},
        {"an unknown reason",
         {{"error", "mantenimiento"}},
         503,
         false,
         "",
         "El servidor no responde. Vuelve a pulsar CONFIRMAR en un momento.",
         0},
        {"no reason at all", "Bad Gateway", 502, false, "",
         "El servidor no responde. Vuelve a pulsar CONFIRMAR en un momento.", 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        const std::string uid = uid_nuevo();
        if (!c.guion.is_null()) {
            servidor->guion("/seudonimo", c.estado, c.guion);
        }
        // Typed with extra blanks on purpose: the request and the field afterwards must both hold
        // the cleaned "Ana Luz".
        confirmar("  Ana   Luz ");
        // Checked before any waiting, while the request is still out: the button shows that it is
        // busy and the field is locked, so the text cannot change under the request.
        EXPECT_EQ(ventana().boton_confirmar()->text(), "UN MOMENTO...");
        EXPECT_FALSE(ventana().campo_seudonimo()->editable);
        ASSERT_TRUE(esperar_libre());
        // This takes the last request the companion recorded, so nothing else may reach the
        // companion after the pseudonym.
        const nlohmann::json enviado =
            nlohmann::json::parse(servidor->registro().back()["cuerpo"].get<std::string>());
        // The whole body is compared, so an extra field in the request would fail here too.
        EXPECT_EQ(enviado, (nlohmann::json{{"seudonimo", "Ana Luz"}}));
        EXPECT_EQ(gestor->sesion_activa, c.lista);
        if (c.lista) {
            EXPECT_EQ(ultimo_evento(), "iniciada " + uid + " " + c.seudonimo);
            EXPECT_FALSE(ventana().abierta());
            // The address check, when one was asked for, has been answered.
            ASSERT_TRUE(
                esperar([&] { return engine::HttpClient::of(tree()).pending_count() == 0; }));
            // Counted after the wait, because a check still on its way to the emulator would be
            // missed.
            EXPECT_EQ(verificaciones(ultimo_correo), c.verificaciones);
        } else {
            EXPECT_TRUE(ventana().panel_seudonimo_visible());
            EXPECT_EQ(ventana().campo_seudonimo()->text(),
                      "Ana Luz");  // the text sent, to try again
            EXPECT_EQ(ventana().mensaje_seudonimo()->text(), c.mensaje);
            // The button must work again, or the player could not retry with the text that was
            // kept.
            EXPECT_FALSE(ventana().boton_confirmar()->is_disabled());
        }
        // Signing out and opening the window again takes the next round back to the start, with no
        // pseudonym or session left over.
        gestor->cerrar_sesion();
        ventana().abrir();
    }
}

TEST_F(Seudonimos, SinCuentaEndsTheSession) {
    ZRV_CON_EMULADOR();
    lanzar();
    uid_nuevo();
    servidor->guion("/seudonimo", 404, {{"error", "sin_cuenta"}});
    confirmar("Ana Luz");
    ASSERT_TRUE(esperar_libre());
    // The full list is compared, so the order counts: the session is closed first and the error is
    // told afterwards. It also shows that the sign-up itself had raised no event.
    EXPECT_EQ(eventos, (std::vector<std::string>{
                           "cerrada", "error Tu sesión terminó. Vuelve a iniciar sesión."}));
    EXPECT_FALSE(existe(GestorCuentas::ARCHIVO_SESION));
    EXPECT_FALSE(ventana().panel_seudonimo_visible());
    // The message is on the sign-in panel, because the pseudonym panel is hidden once the session
    // has ended.
    EXPECT_EQ(ventana().mensaje_entrar()->text(), "Tu sesión terminó. Vuelve a iniciar sesión.");
}

TEST_F(Seudonimos, ASlowServerShowsTheWakingNoticeAndItsFaultsLeadBackToThePanel) {
    ZRV_CON_EMULADOR();
    // A short time-out keeps the test quick. It does not run on game time: the frames below add up
    // to 4.1 s of game time and the request is still pending.
    lanzar([](GestorCuentas& g) { g.tiempo_espera_servidor = 3.0; });
    uid_nuevo();
    const std::string no_responde =
        "El servidor no responde. Vuelve a pulsar CONFIRMAR en un momento.";

    // Pending for 4 s of game time: the notice in silver. Then the time-out replaces it.
    servidor->modo("/seudonimo", "silencio");
    confirmar("Ana Luz");
    // 38 frames of 0.1 s make 3.8 s, just short of the notice; the 3 frames after them reach 4.1
    // s, just past it.
    cuadros(38, 0.1);
    EXPECT_FALSE(ventana().mensaje_seudonimo()->is_visible());
    cuadros(3, 0.1);
    EXPECT_EQ(ventana().mensaje_seudonimo()->text(),
              "Despertando el servidor. Puede tardar hasta un minuto.");
    // The notice and the error share one label, so the colour has to change along with the text.
    EXPECT_EQ(ventana().mensaje_seudonimo()->font_color, engine::Color::hex(gestor->color_plata));
    // The limit of 10 s leaves room for the 3 s time-out to come first.
    ASSERT_TRUE(esperar_libre(10.0));
    EXPECT_EQ(ventana().mensaje_seudonimo()->text(), no_responde);
    EXPECT_EQ(ventana().mensaje_seudonimo()->font_color, engine::Color::hex(gestor->color_error));

    for (const char* modo : {"cortar", "enorme"}) {
        SCOPED_TRACE(modo);
        servidor->control({{"olvidar", true}});
        servidor->modo("/seudonimo", modo, 0.0,
                       2);  // twice: the HTTP client may retry a dropped reuse
        // Pressed without typing again: the text kept in the field after the failure is what gets
        // sent.
        ventana().boton_confirmar()->activate();
        ASSERT_TRUE(esperar_libre());
        EXPECT_TRUE(ventana().panel_seudonimo_visible());
        EXPECT_EQ(ventana().campo_seudonimo()->text(), "Ana Luz");
        EXPECT_EQ(ventana().mensaje_seudonimo()->text(), no_responde);
    }

    // A reply that comes after the notice and before the time-out replaces it too.
    servidor->control({{"olvidar", true}});
    // The delay of 2 s is below the 3 s time-out, so this send ends with a reply and not with a
    // fault.
    servidor->control({{"guion",
                        {{"ruta", "/seudonimo"},
                         {"estado", 409},
                         {"cuerpo", {{"error", "ocupado"}}},
                         {"retraso", 2.0}}}});
    ventana().boton_confirmar()->activate();
    // 4.1 s of game time bring up the notice. The frames must take less than the 2 s delay to run,
    // or the reply would already have replaced it.
    cuadros(41, 0.1);
    EXPECT_EQ(ventana().mensaje_seudonimo()->text(),
              "Despertando el servidor. Puede tardar hasta un minuto.");
    ASSERT_TRUE(esperar_libre());
    EXPECT_EQ(ventana().mensaje_seudonimo()->text(),
              "Ese seudónimo ya está ocupado. Prueba con otro.");
    // A late notice of that send does nothing now.
    cuadros(50, 0.1);
    // Another 5 s of game time is longer than the notice's 4 s, so a notice still waiting from
    // that send would have overwritten the reply's text by now.
    EXPECT_EQ(ventana().mensaje_seudonimo()->text(),
              "Ese seudónimo ya está ocupado. Prueba con otro.");
}

TEST_F(Seudonimos, TheTokenIsRefreshedFirstWhenItExpiresWithinAMinute) {
    ZRV_CON_EMULADOR();
    // A fixed time makes the seconds left on the token exact, which the cases at 60 and 61 need.
    constexpr double AHORA = 2'000'000'000.0;
    struct Caso {
        double antes_de_vencer;  // s left on the token when the pseudonym is sent
        bool renueva;
    };
    // The limit is inclusive: with 61 s left the token is used as it is, with 60 s it is refreshed
    // first. The negative case is a token that expired 10 s ago.
    for (const Caso c : {Caso{61.0, false}, Caso{60.0, true}, Caso{-10.0, true}}) {
        SCOPED_TRACE(c.antes_de_vencer);
        std::filesystem::remove_all(dir);  // a first launch each time
        std::filesystem::create_directories(dir);
        servidor->control({{"olvidar", true}});
        // Sign-in from the emulator; refreshes from the companion, so they can be seen.
        lanzar([&](GestorCuentas& g) { g.url_token = servidor->url(); });
        // Set before the sign-up, because the token's expiry is counted from this clock.
        app->clock().set_unix_time(AHORA);
        const std::string correo = correo_nuevo();
        gestor->registrar(correo, "secreto1");
        ASSERT_TRUE(esperar_libre(15.0, 0.0));  // frames of no game time: the clock stays put
        const std::string uid = gestor->uid;
        const std::string renovado = token_sin_firma(uid, 4e9);
        // The scripted reply carries a token the test knows, so the header of the pseudonym
        // request can be compared with it.
        servidor->guion("/v1/token", 200,
                        {{"user_id", uid},
                         {"id_token", renovado},
                         {"refresh_token", "r2"},
                         {"expires_in", "3600"}});

        // The token lasts 3600 s from AHORA. For the first case the clock moves to AHORA + 3539,
        // which leaves 61 s.
        app->clock().set_unix_time(AHORA + 3600.0 - c.antes_de_vencer);
        // A different pseudonym for each case: "Jinete 161", "Jinete 160" and "Jinete 90". Adding
        // 100 keeps the number positive, since a minus sign would break the character rule.
        gestor->elegir_seudonimo("Jinete " +
                                 std::to_string(static_cast<int>(c.antes_de_vencer + 100)));
        ASSERT_TRUE(esperar_libre(15.0, 0.0));
        EXPECT_TRUE(gestor->sesion_activa);
        const auto registro = servidor->registro();
        std::vector<std::string> rutas;
        for (const auto& p : registro) {
            rutas.push_back(p["ruta"]);
        }
        const std::string doc =
            "/v1/projects/zorventa/databases/(default)/documents/jugadores/" + uid;
        if (c.renueva) {
            // The refresh must come before the pseudonym, not beside it. ASSERT stops the test
            // when the list differs, because the lines below read the entries by position.
            ASSERT_EQ(rutas, (std::vector<std::string>{"/", doc, "/v1/token", "/seudonimo"}));
            EXPECT_EQ(registro[2]["tipo"], "application/x-www-form-urlencoded");
            EXPECT_EQ(registro[2]["consulta"], "key=clave-de-prueba");
            // rfind with position 0 checks only the start of the body; the token that follows is
            // not compared.
            EXPECT_EQ(registro[2]["cuerpo"].get<std::string>().rfind(
                          "grant_type=refresh_token&refresh_token=", 0),
                      0u);
            // The pseudonym goes out with the refreshed token, not with the one from the sign-up.
            EXPECT_EQ(registro[3]["autorizacion"], "Bearer " + renovado);
        } else {
            ASSERT_EQ(rutas, (std::vector<std::string>{"/", doc, "/seudonimo"}));
            // With no refresh, the pseudonym uses the same token as the document read before it.
            EXPECT_EQ(registro[2]["autorizacion"], registro[1]["autorizacion"]);
        }
    }
}

TEST_F(Seudonimos, ARefreshForAPseudonymThatFindsNoServiceLeadsBackToThePanel) {
    ZRV_CON_EMULADOR();
    // Only the refresh goes to the companion, so it can be cut off while the sign-up still works
    // against the emulator.
    lanzar([&](GestorCuentas& g) { g.url_token = servidor->url(); });
    uid_nuevo();
    app->clock().set_unix_time(app->clock().unix_time() + 7200.0);  // the token has expired
    servidor->modo("/v1/token", "cortar", 0.0, 2);
    confirmar("Ana Luz");
    ASSERT_TRUE(esperar_libre());
    EXPECT_TRUE(ventana().panel_seudonimo_visible());
    EXPECT_EQ(ventana().campo_seudonimo()->text(), "Ana Luz");
    EXPECT_EQ(ventana().mensaje_seudonimo()->text(),
              "El servidor no responde. Vuelve a pulsar CONFIRMAR en un momento.");
    EXPECT_EQ(servidor->rutas().back(), "/v1/token");  // the pseudonym itself never went out
}

TEST_F(Seudonimos, ThePseudonymRuleIsCheckedBeforeAnythingIsSent) {
    lanzar();
    // Called on the manager without the window, to show that it checks for a session itself.
    gestor->elegir_seudonimo("Ana Luz");  // no session
    EXPECT_EQ(ultimo_evento(), "error Primero debes iniciar sesión.");

    // The panel is opened directly, with nobody signed in, so the typing below exercises only the
    // window's own check.
    ventana().mostrar_panel_seudonimo({}, {});
    engine::ui::LineEdit& campo = *ventana().campo_seudonimo();
    struct Caso {
        const char* texto;
        bool desactivado;
        const char* mensaje;
    };
    // The button follows the same rule as the manager, applied to the cleaned text: "  Ana  " is
    // accepted as 3 characters. An empty field breaks the length rule too, but it shows no
    // message.
    const Caso casos[] = {
        {"ab", true, "Debe tener de 3 a 16 caracteres."},
        {"", true, ""},  // emptied: no message, still disabled
        {"ana_luz", true, "Usa solo letras, números y espacios."},
        {"  Ana  ", false, ""},
        {"ÁÉÍÓÚ ñ ü", false, ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        teclear(campo, c.texto);
        EXPECT_EQ(ventana().boton_confirmar()->is_disabled(), c.desactivado);
        EXPECT_EQ(ventana().mensaje_seudonimo()->text(), c.mensaje);
        // The label is hidden when there is nothing to say, not merely left with an empty text.
        EXPECT_EQ(ventana().mensaje_seudonimo()->is_visible(), *c.mensaje != '\0');
    }
    // The companion has recorded nothing but the "/" request, so neither the call without a
    // session nor the typing sent anything to it.
    EXPECT_EQ(servidor->rutas(), (std::vector<std::string>{"/"}));
}

}  // namespace
}  // namespace zrv::prueba
