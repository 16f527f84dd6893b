// The account manager against the identity emulator and the companion server: signing up and
// in, the player document, the refresh at a new launch, the password reset, signing out, the
// service's error codes, and one operation at a time.
#include "tests/cuentas/BancoCuentas.h"

#include "engine/os/FileSecretStore.h"
#include "engine/storage/ConfigFile.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/LineEdit.h"

namespace zrv::prueba {
namespace {

// Adds the common start of most tests here: an account that exists on both servers before the
// manager meets it.
struct Cuentas : BancoCuentas {
    // An account made at the emulator with its document at the companion, signed in through
    // the manager; its user id.
    std::string entrar_con_documento(const std::string& seudonimo, bool confirmado) {
        const std::string correo = correo_nuevo();
        const std::string uid = emulador().crear(correo, "secreto1")["localId"];
        // The document has to be in place before the sign-in, because the manager reads it
        // straight afterwards and decides from it whether to ask for a pseudonym.
        servidor->documento(uid, seudonimo, confirmado);
        lanzar();
        gestor->iniciar_sesion(correo, "secreto1");
        // An EXPECT and not an ASSERT, since the ASSERT macros return without a value and this
        // function has to give back the user id.
        EXPECT_TRUE(esperar_libre());
        return uid;
    }
};

// Reads the session file from disk, not through the manager, so it shows what a next launch would
// find. After a sign-out the result is expected to be empty.
std::string uid_guardado(const std::string& dir) {
    engine::ConfigFile f;
    f.load(dir + "/" + GestorCuentas::ARCHIVO_SESION);
    return f.get_value("sesion", "uid").as_string();
}

TEST_F(Cuentas, SignUpAsksForAPseudonymThenTheSessionIsReady) {
    // Expands to a skip that returns from the enclosing function, so it has to stand in the test
    // body itself and ahead of any use of the emulator.
    ZRV_CON_EMULADOR();
    lanzar();
    ASSERT_TRUE(ventana().abierta());  // no session and an account is required
    ventana().seleccionar_pestana(true);
    const std::string correo = correo_nuevo();
    // The spaces must be trimmed before the address is sent: further down, the emulator's codes
    // are matched against the bare address.
    ventana().campo_correo()->set_text("  " + correo + " ");
    ventana().campo_contrasena()->set_text("secreto1");
    ventana().boton_principal()->activate();
    // Checked with no frame in between, so the busy text has to be set within the activation
    // itself.
    EXPECT_EQ(ventana().boton_principal()->text(), "UN MOMENTO...");
    ASSERT_TRUE(esperar_libre());

    // A new account has no document yet: the pseudonym panel, empty.
    EXPECT_TRUE(ventana().panel_seudonimo_visible());
    EXPECT_EQ(ventana().campo_seudonimo()->text(), "");
    EXPECT_TRUE(ventana().boton_confirmar()->is_disabled());
    EXPECT_FALSE(gestor->sesion_activa);
    const std::string uid = gestor->uid;
    // The session is saved as soon as the account exists, although it is not active until a
    // pseudonym has been accepted.
    EXPECT_EQ(uid_guardado(dir), uid);

    // The outer spaces are dropped and the inner run of three becomes one, giving "Jinete Ñandú"
    // in the manager, in the event and at the server.
    teclear(*ventana().campo_seudonimo(), "  Jinete   Ñandú ");
    ASSERT_FALSE(ventana().boton_confirmar()->is_disabled());
    ventana().boton_confirmar()->activate();
    ASSERT_TRUE(esperar([&] { return gestor->sesion_activa; }));
    EXPECT_EQ(gestor->seudonimo, "Jinete Ñandú");
    EXPECT_EQ(ultimo_evento(), "iniciada " + uid + " Jinete Ñandú");
    EXPECT_FALSE(ventana().abierta());
    EXPECT_TRUE(existe(GestorCuentas::ARCHIVO_VENTANA));
    EXPECT_EQ(ventana().campo_contrasena()->text(), "");
    EXPECT_EQ(servidor->documento_de(uid)["seudonimo"], "Jinete Ñandú");

    // The server said the account is new and its address unchecked: the check is asked for.
    ASSERT_TRUE(esperar(
        [&] {
            // The emulator serves the whole suite and lists codes from other tests too, so both
            // the address and the kind of request have to match.
            for (const auto& c : emulador().codigos()) {
                if (c["email"] == correo && c["requestType"] == "VERIFY_EMAIL") {
                    return true;
                }
            }
            return false;
        },
        5.0));
    // Signed up, the password went to the identity service only.
    for (const auto& p : servidor->registro()) {
        EXPECT_EQ(p["cuerpo"].get<std::string>().find("secreto1"), std::string::npos) << p["ruta"];
    }
}

TEST_F(Cuentas, SignInWithAConfirmedPseudonymIsReadyAtOnce) {
    ZRV_CON_EMULADOR();
    const std::string uid = entrar_con_documento("Ana Luz", true);
    EXPECT_EQ(ultimo_evento(), "iniciada " + uid + " Ana Luz");
    EXPECT_FALSE(ventana().panel_seudonimo_visible());
    // One document read with the session's bearer token, no pseudonym request.
    const auto registro = servidor->registro();
    // Must be fatal, because the next lines index the second request. The first one, "/", is the
    // wake-up sent at launch.
    ASSERT_EQ(servidor->rutas(),
              (std::vector<std::string>{
                  "/", "/v1/projects/zorventa/databases/(default)/documents/jugadores/" + uid}));
    // rfind with position 0 is a prefix test. An identity token begins with an encoded JSON
    // header, and the characters {" encode to "ey".
    EXPECT_EQ(registro[1]["autorizacion"].get<std::string>().rfind("Bearer ey", 0), 0u);
    EXPECT_EQ(registro[1]["tipo"], "application/json");
}

TEST_F(Cuentas, AStoredButUnconfirmedPseudonymIsSentAgainWithoutAsking) {
    ZRV_CON_EMULADOR();
    const std::string uid = entrar_con_documento("Ana Luz", false);
    EXPECT_EQ(ultimo_evento(), "iniciada " + uid + " Ana Luz");
    const auto registro = servidor->registro();
    // Wake-up, document read, then the pseudonym: three requests, which makes the last one index
    // 2. A shorter list has to stop the test before it is indexed.
    ASSERT_EQ(registro.size(), 3u);
    EXPECT_EQ(registro[2]["ruta"], "/seudonimo");
    // Compared as parsed JSON, so spacing and escapes in the body do not matter, while an extra
    // field would.
    EXPECT_EQ(nlohmann::json::parse(registro[2]["cuerpo"].get<std::string>()),
              (nlohmann::json{{"seudonimo", "Ana Luz"}}));
    EXPECT_FALSE(ventana().panel_seudonimo_visible());
}

TEST_F(Cuentas, ANewLaunchRefreshesTheStoredSessionWithoutTheWindow) {
    ZRV_CON_EMULADOR();
    const std::string uid = entrar_con_documento("Ana Luz", true);
    ASSERT_TRUE(gestor->sesion_activa);
    // The recorder belongs to the fixture and outlives the application, so the first launch's
    // events have to be cleared to see those of the second alone.
    eventos.clear();

    // Replaces the application but keeps the user folder, where the session file and the secret
    // were left by the first launch.
    lanzar();  // the game starts again
    EXPECT_FALSE(ventana().abierta());
    ASSERT_TRUE(esperar_libre());
    // Comparing the whole list also rules out an error or a sign-out on the way to the restored
    // session.
    EXPECT_EQ(eventos, (std::vector<std::string>{"iniciada " + uid + " Ana Luz"}));
    EXPECT_FALSE(ventana().abierta());
}

TEST_F(Cuentas, PasswordResetIsRequestedForTheTypedAddress) {
    ZRV_CON_EMULADOR();
    const std::string correo = correo_nuevo();
    emulador().crear(correo, "secreto1");
    lanzar();
    // Counts instead of answering yes or no, so a request sent twice would show as 2.
    auto restablecidos = [&] {
        int n = 0;
        for (const auto& c : emulador().codigos()) {
            n += c["email"] == correo && c["requestType"] == "PASSWORD_RESET";
        }
        return n;
    };

    // Nothing typed: the link asks for the address and sends nothing.
    ventana().enlace_olvido()->activate();
    EXPECT_EQ(ventana().mensaje_entrar()->text(), "Escribe tu correo y vuelve a pulsar aquí.");
    EXPECT_FALSE(gestor->ocupado);

    ventana().campo_correo()->set_text(" " + correo + "  ");
    ventana().enlace_olvido()->activate();
    // The link is disabled while the request is under way, so a second press cannot ask for
    // another message; it must be usable again after the answer.
    EXPECT_TRUE(ventana().enlace_olvido()->is_disabled());
    ASSERT_TRUE(esperar_libre());
    EXPECT_EQ(ultimo_evento(), "correo");
    EXPECT_EQ(restablecidos(), 1);
    EXPECT_EQ(ventana().mensaje_entrar()->text(),
              "Si ese correo tiene cuenta, te llegará un enlace para cambiar la contraseña.");
    // The same label also shows errors, and the colour is what marks this text as a success.
    EXPECT_EQ(ventana().mensaje_entrar()->font_color, engine::Color::hex(gestor->color_exito));
    EXPECT_FALSE(ventana().enlace_olvido()->is_disabled());
}

TEST_F(Cuentas, SigningOutDeletesTheSessionAndReopensTheWindow) {
    ZRV_CON_EMULADOR();
    // An empty pseudonym leaves the sign-in halfway: the session is already stored, but the panel
    // that holds the link to use another account is showing.
    entrar_con_documento("", false);
    ASSERT_TRUE(ventana().panel_seudonimo_visible());
    ASSERT_TRUE(existe(GestorCuentas::ARCHIVO_SESION));
    // A second store opened on the same folder reads what was really written, independently of the
    // manager's own copy.
    ASSERT_TRUE(engine::FileSecretStore(dir).get(SesionCuenta::SECRETO).has_value());

    ventana().enlace_otra_cuenta()->activate();  // USAR OTRA CUENTA
    // No frames are stepped after the press: the event, the deleted file and secret, and the
    // reopened window are all due before the activation returns.
    EXPECT_EQ(ultimo_evento(), "cerrada");
    EXPECT_FALSE(existe(GestorCuentas::ARCHIVO_SESION));
    EXPECT_FALSE(engine::FileSecretStore(dir).get(SesionCuenta::SECRETO).has_value());
    EXPECT_TRUE(gestor->uid.empty());
    EXPECT_FALSE(gestor->hay_renovacion());
    EXPECT_TRUE(ventana().abierta());
    EXPECT_FALSE(ventana().panel_seudonimo_visible());

    lanzar();  // nothing is restored at the next launch
    // With no stored token there is nothing to refresh, so the manager must be idle right after
    // the launch.
    EXPECT_FALSE(gestor->ocupado);
    EXPECT_TRUE(ventana().abierta());
    EXPECT_TRUE(uid_guardado(dir).empty());
}

TEST_F(Cuentas, TheServiceErrorCodesShowTheirTexts) {
    ZRV_CON_EMULADOR();
    const std::string existente = correo_nuevo();
    emulador().crear(existente, "secreto1");
    const std::string desactivado = correo_nuevo();
    // The new account's id is taken from the creation reply and used at once to disable it, so the
    // correct password is still refused.
    emulador().desactivar(emulador().crear(desactivado, "secreto1")["localId"]);
    lanzar();
    struct Caso {
        const char* que;
        bool crear;
        std::string correo, contrasena;
        const char* texto;
    };
    // A wrong password and an unknown address share one text, so the message does not reveal which
    // addresses have an account.
    const Caso casos[] = {
        {"EMAIL_EXISTS", true, existente, "secreto1", "Ese correo ya tiene una cuenta."},
        {"INVALID_EMAIL", true, "no-es-un-correo", "secreto1", "Revisa el correo: no es válido."},
        {"WEAK_PASSWORD", true, correo_nuevo(), "123",
         "La contraseña debe tener al menos 6 caracteres."},
        {"INVALID_PASSWORD", false, existente, "otra-clave", "Correo o contraseña incorrectos."},
        {"EMAIL_NOT_FOUND", false, correo_nuevo(), "secreto1", "Correo o contraseña incorrectos."},
        {"USER_DISABLED", false, desactivado, "secreto1", "Esta cuenta está desactivada."},
    };
    // The cases share one launch, so each also shows that the failure before it left the form
    // ready for another try.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        ventana().seleccionar_pestana(c.crear);
        ventana().campo_correo()->set_text(c.correo);
        ventana().campo_contrasena()->set_text(c.contrasena);
        ventana().boton_principal()->activate();
        ASSERT_TRUE(esperar_libre());
        EXPECT_EQ(ultimo_evento(), std::string("error ") + c.texto);
        EXPECT_EQ(ventana().mensaje_entrar()->text(), c.texto);
        EXPECT_TRUE(ventana().mensaje_entrar()->is_visible());
        EXPECT_FALSE(ventana().boton_principal()->is_disabled());
        EXPECT_FALSE(existe(GestorCuentas::ARCHIVO_SESION));
    }
}

TEST_F(Cuentas, ARefusedRefreshAtLaunchEndsTheSession) {
    ZRV_CON_EMULADOR();
    struct Caso {
        const char* que;
        bool borrar;
    };
    for (const Caso c :
         {Caso{"INVALID_REFRESH_TOKEN: account deleted", true}, Caso{"USER_DISABLED", false}}) {
        SCOPED_TRACE(c.que);
        const std::string uid = entrar_con_documento("Ana", true);
        ASSERT_TRUE(gestor->sesion_activa);
        // Ended at the service after the session was stored, so the manager learns of it only when
        // it tries to refresh at the next launch.
        c.borrar ? emulador().borrar(uid) : emulador().desactivar(uid);
        eventos.clear();

        lanzar();
        ASSERT_TRUE(esperar_libre());
        // The order matters: the sign-out comes first and the reason after it, so the text ends up
        // in the window that the sign-out has opened.
        EXPECT_EQ(eventos, (std::vector<std::string>{
                               "cerrada", "error Tu sesión terminó. Vuelve a iniciar sesión."}));
        EXPECT_FALSE(existe(GestorCuentas::ARCHIVO_SESION));
        // An account is required: the sign-out opened the window, with the reason.
        EXPECT_TRUE(ventana().abierta());
        EXPECT_EQ(ventana().mensaje_entrar()->text(),
                  "Tu sesión terminó. Vuelve a iniciar sesión.");
    }
}

TEST_F(Cuentas, OneOperationAtATime) {
    // The sign-in never gets an answer: every other operation is ignored meanwhile.
    lanzar([&](GestorCuentas& g) { g.url_identidad = servidor->url(); });
    // Silenced before the call, so the operation stays pending for as long as the test needs.
    servidor->modo("/v1/accounts:signInWithPassword", "silencio");
    gestor->iniciar_sesion("a@b.com", "secreto1");
    ASSERT_TRUE(gestor->ocupado);
    gestor->registrar("c@d.com", "secreto1");
    gestor->iniciar_sesion("e@f.com", "secreto1");
    gestor->recuperar_contrasena("a@b.com");
    gestor->elegir_seudonimo("Ana Luz");
    // Half a second of game time, giving any operation that was wrongly queued or started a chance
    // to show itself as a request or an event.
    cuadros(30);
    EXPECT_TRUE(gestor->ocupado);
    EXPECT_TRUE(eventos.empty());  // ignored without a message
    EXPECT_EQ(servidor->rutas(),
              (std::vector<std::string>{"/", "/v1/accounts:signInWithPassword"}));

    gestor->cerrar_sesion();  // always works, and drops what was under way
    EXPECT_FALSE(gestor->ocupado);
    // The abandoned sign-in must leave no error behind: the sign-out is the single event of the
    // whole test.
    EXPECT_EQ(eventos, (std::vector<std::string>{"cerrada"}));
}

TEST_F(Cuentas, FaultsOfTheIdentityServiceEndTheBusyStateWithAText) {
    lanzar([&](GestorCuentas& g) {
        g.url_identidad = servidor->url();
        // Shortened so that the silent case ends well within the 10 s of real time that the loop
        // below allows.
        g.tiempo_espera = 1.0;
    });
    const std::string ruta = "/v1/accounts:signInWithPassword";
    // Has the user id and the token but no refresh token, so the session could not be renewed
    // later and the reply has to count as a failure.
    const nlohmann::json sin_renovacion = {
        {"localId", "u1"}, {"idToken", "t"}, {"expiresIn", "3600"}};
    struct Caso {
        const char* que;
        std::function<void()> preparar;
        const char* texto;
    };
    // Two families of text: a reply that arrives but cannot be used gives "No se pudo completar",
    // and no reply at all gives "No se pudo conectar". The first case adds words after the code,
    // so the code has to be recognised with a tail behind it.
    const Caso casos[] = {
        {"TOO_MANY_ATTEMPTS_TRY_LATER",
         [&] {
             servidor->guion(
                 ruta, 400,
                 {{"error", {{"code", 400}, {"message", "TOO_MANY_ATTEMPTS_TRY_LATER : later"}}}});
         },
         "Demasiados intentos. Espera un momento."},
        {"a success without the refresh token", [&] { servidor->guion(ruta, 200, sin_renovacion); },
         "No se pudo completar. Intenta de nuevo."},
        {"a success that is not JSON", [&] { servidor->guion(ruta, 200, "<html>hola</html>"); },
         "No se pudo completar. Intenta de nuevo."},
        {"an error whose body is an array",
         [&] {
             servidor->guion(ruta, 400, nlohmann::json::array({1, 2}));
         },
         "No se pudo completar. Intenta de nuevo."},
        {"a reply far too large", [&] { servidor->modo(ruta, "enorme"); },
         "No se pudo completar. Intenta de nuevo."},
        {"no answer before the time-out", [&] { servidor->modo(ruta, "silencio"); },
         "No se pudo conectar. Revisa tu internet."},
        {"the connection closed without an answer", [&] { servidor->modo(ruta, "cortar"); },
         "No se pudo conectar. Revisa tu internet."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        // Changes what the same path answers, and so must come before the sign-in that will meet
        // it.
        c.preparar();
        gestor->iniciar_sesion("a@b.com", "secreto1");
        ASSERT_TRUE(esperar_libre(10.0));
        EXPECT_EQ(ultimo_evento(), std::string("error ") + c.texto);
        EXPECT_FALSE(gestor->sesion_activa);
        // Matters most for the success without a refresh token: it did carry a user id, and none
        // of it may be kept.
        EXPECT_TRUE(gestor->uid.empty());
        EXPECT_FALSE(existe(GestorCuentas::ARCHIVO_SESION));
    }
    // Nobody listening at the address.
    gestor->url_identidad = "http://127.0.0.1:" + std::to_string(puerto_tcp_libre());
    // The address was changed on a manager already running, so this also relies on it being read
    // again for each request.
    gestor->iniciar_sesion("a@b.com", "secreto1");
    ASSERT_TRUE(esperar_libre());
    EXPECT_EQ(ultimo_evento(), "error No se pudo conectar. Revisa tu internet.");
}

TEST_F(Cuentas, WithoutAnApiKeyNothingIsSentAndTheWindowStaysShut) {
    lanzar([&](GestorCuentas& g) {
        // Cleared in the adjusting step, which runs before the manager enters the tree, so it
        // starts up without a key.
        g.api_key.clear();
        g.url_identidad = servidor->url();
    });
    // The window would normally open when there is no session, but without a key no sign-in could
    // succeed, so it must not block the game.
    EXPECT_FALSE(ventana().abierta());
    gestor->iniciar_sesion("a@b.com", "secreto1");
    // The failure still arrives as an event and the busy state still ends, although no request
    // goes out.
    ASSERT_TRUE(esperar_libre());
    EXPECT_EQ(ultimo_evento(), "error No se pudo conectar. Revisa tu internet.");
    EXPECT_EQ(servidor->rutas(), (std::vector<std::string>{"/"}));  // the wake-up only
}

}  // namespace
}  // namespace zrv::prueba
