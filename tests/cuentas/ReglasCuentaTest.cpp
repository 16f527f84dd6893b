// The account manager's rules without a scene: the pseudonym rule, the identity error codes and
// their texts in the three languages, the choice of language, the strict reading of replies,
// the addresses credentials may go to, and the window's fit to the screen.
#include "online/GestorCuentasReglas.h"
#include "online/GestorCuentasTextos.h"
#include "online/VentanaCuenta.h"

#include <gtest/gtest.h>

#include <set>

namespace zrv {
namespace {

using nlohmann::json;

// Each row is cleaned first and then judged, so the length and character rules see the cleaned
// text: "  ana   luz  " becomes "ana luz" and counts as 7 characters. Cleaning changes blanks and
// rejects nothing; a forbidden character comes out of it unchanged and is refused by the second
// step.
TEST(ReglasCuenta, PseudonymCleaningAndRule) {
    struct Caso {
        const char* escrito;
        const char* limpio;
        // The reason key that motivo_seudonimo must return; an empty one means the pseudonym is
        // accepted.
        const char* motivo;
    };
    // The rows sit on both sides of each limit: 2 characters fail and 3 pass, 16 pass and 17 fail.
    // A tab or line break at the ends is trimmed, but a tab between letters stays and makes the
    // text fail. The byte that is not UTF-8 must give a reason like any other bad character,
    // without breaking the cleaning.
    const Caso casos[] = {
        {"  ana   luz  ", "ana luz", ""},  // blanks around, three spaces inside
        {"\t Ana\n", "Ana", ""},
        {"ab", "ab", "largo"},
        {"abcdefghijklmnop", "abcdefghijklmnop", ""},  // 16
        {"abcdefghijklmnopq", "abcdefghijklmnopq", "largo"},
        {"ñandú ëlla", "ñandú ëlla", ""},  // accented Latin letters, counted as one each
        {"ÑÑÑ", "ÑÑÑ", ""},
        {"ana_luz", "ana_luz", "caracteres"},
        {"dos×tres", "dos×tres", "caracteres"},  // 215 is left out of the accented range
        {"uno÷dos", "uno÷dos", "caracteres"},    // 247 too
        {"a\tb c", "a\tb c", "caracteres"},
        {"jinete\xff", "jinete\xff", "caracteres"},  // not UTF-8
        {"Ω mega", "Ω mega", "caracteres"},
        {"", "", "largo"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.escrito);
        const std::string limpio = limpiar_seudonimo(c.escrito);
        EXPECT_EQ(limpio, c.limpio);
        EXPECT_EQ(motivo_seudonimo(limpio, 3, 16), c.motivo);
    }
    // The limits in the sentence come from the arguments, so the text follows whatever range the
    // caller applies instead of repeating a fixed 3 and 16.
    EXPECT_EQ(texto_largo("es", 3, 16), "Debe tener de 3 a 16 caracteres.");
    EXPECT_EQ(texto_largo("pt", 4, 12), "Deve ter de 4 a 12 caracteres.");
    EXPECT_EQ(clave_de_motivo("tope_ip"), "tope_ip");
    EXPECT_EQ(clave_de_motivo("muchos_intentos"), "muchos_intentos");
    // A reason outside the known ones, or an empty one, becomes "no_disponible", so a word the
    // client does not know is not used as a text key.
    EXPECT_EQ(clave_de_motivo("lo_que_sea"), "no_disponible");
    EXPECT_EQ(clave_de_motivo(""), "no_disponible");
}

// The path has two steps: clave_de_codigo turns the service's code into a text key, and
// texto_cuenta turns that key into a sentence for one language. Several codes may share a key.
TEST(ReglasCuenta, EveryIdentityErrorCodeShowsItsTextInEachLanguage) {
    struct Caso {
        const char* codigo;
        const char* es;
        const char* en;
        const char* pt;
    };
    // An unknown email and a wrong password give the same sentence, so the message does not tell
    // which of the two was wrong. QUOTA_EXCEEDED and the empty code both end in the general "try
    // again" text.
    const Caso casos[] = {
        {"EMAIL_EXISTS", "Ese correo ya tiene una cuenta.", "That email already has an account.",
         "Esse e-mail já tem uma conta."},
        {"INVALID_EMAIL", "Revisa el correo: no es válido.", "Check the email: it isn't valid.",
         "Verifique o e-mail: ele não é válido."},
        {"MISSING_EMAIL", "Revisa el correo: no es válido.", "Check the email: it isn't valid.",
         "Verifique o e-mail: ele não é válido."},
        {"WEAK_PASSWORD", "La contraseña debe tener al menos 6 caracteres.",
         "The password must have at least 6 characters.",
         "A senha deve ter pelo menos 6 caracteres."},
        {"MISSING_PASSWORD", "La contraseña debe tener al menos 6 caracteres.",
         "The password must have at least 6 characters.",
         "A senha deve ter pelo menos 6 caracteres."},
        {"INVALID_LOGIN_CREDENTIALS", "Correo o contraseña incorrectos.",
         "Incorrect email or password.", "E-mail ou senha incorretos."},
        {"EMAIL_NOT_FOUND", "Correo o contraseña incorrectos.", "Incorrect email or password.",
         "E-mail ou senha incorretos."},
        {"INVALID_PASSWORD", "Correo o contraseña incorrectos.", "Incorrect email or password.",
         "E-mail ou senha incorretos."},
        {"USER_DISABLED", "Esta cuenta está desactivada.", "This account is disabled.",
         "Esta conta está desativada."},
        {"TOO_MANY_ATTEMPTS_TRY_LATER", "Demasiados intentos. Espera un momento.",
         "Too many attempts. Please wait a moment.", "Muitas tentativas. Aguarde um momento."},
        {"QUOTA_EXCEEDED", "No se pudo completar. Intenta de nuevo.",
         "Could not complete that. Please try again.",
         "Não foi possível concluir. Tente novamente."},
        {"", "No se pudo completar. Intenta de nuevo.",
         "Could not complete that. Please try again.",
         "Não foi possível concluir. Tente novamente."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.codigo);
        // The key does not depend on the language, so one lookup serves the three comparisons
        // below.
        const std::string clave = clave_de_codigo(c.codigo);
        EXPECT_EQ(texto_cuenta("es", clave), c.es);
        EXPECT_EQ(texto_cuenta("en", clave), c.en);
        EXPECT_EQ(texto_cuenta("pt", clave), c.pt);
    }
    // The code is the first word of error.message, whatever follows it.
    EXPECT_EQ(codigo_de_error(json{
                  {"error",
                   {{"code", 400},
                    {"message", "WEAK_PASSWORD : Password should be at least 6 characters"}}}}),
              "WEAK_PASSWORD");
    // The code ends at the first space, with or without the colon that the previous reply has.
    EXPECT_EQ(codigo_de_error(json{{"error", {{"message", "INVALID_PASSWORD more words"}}}}),
              "INVALID_PASSWORD");
    EXPECT_EQ(codigo_de_error(json{{"error", "INVALID_PASSWORD"}}), "");  // not an object
    // A message that is not text and a body with no error both give an empty code instead of
    // throwing. The empty code then leads to the general text, as the last row of the table above
    // shows.
    EXPECT_EQ(codigo_de_error(json{{"error", {{"message", 7}}}}), "");
    EXPECT_EQ(codigo_de_error(json::object()), "");
    // These codes mean that the session cannot go on. USER_DISABLED is also in the table above, so
    // the same code both has its own text and ends the session.
    for (const char* fin :
         {"INVALID_REFRESH_TOKEN", "TOKEN_EXPIRED", "USER_NOT_FOUND", "USER_DISABLED"}) {
        EXPECT_TRUE(codigo_termina_sesion(fin)) << fin;
    }
    // Too many attempts is a passing state and must not sign the player out.
    EXPECT_FALSE(codigo_termina_sesion("TOO_MANY_ATTEMPTS_TRY_LATER"));
}

TEST(ReglasCuenta, LanguageTableAndChoice) {
    // The set drops repeated keys, so its size equals the table's only when every key is
    // different.
    std::set<std::string> claves;
    for (const TextoCuenta& t : textos_cuenta()) {
        claves.insert(t.clave);
        // Reading the first character checks that each text is not empty, so a translation left
        // blank fails here with its key in the message.
        EXPECT_TRUE(*t.es && *t.en && *t.pt) << t.clave;
    }
    EXPECT_EQ(claves.size(), textos_cuenta().size());  // no key twice
    // The exact count has to be changed together with the table whenever a text is added or
    // removed.
    EXPECT_EQ(claves.size(), 36u);
    struct Caso {
        const char* forzado;
        const char* locale;
        const char* idioma;
    };
    // A forced language wins over the locale, and case is ignored in both. A forced value that is
    // not one of the three does not fall back to the locale: "x" with "es_AR" gives "en", not
    // "es". A locale in another language, or none at all, gives English too.
    const Caso casos[] = {
        {"", "pt_BR", "pt"}, {"", "fr_FR", "en"}, {"es", "pt_BR", "es"}, {"", "ES_es", "es"},
        {"", "en", "en"},    {"", "", "en"},      {"PT", "de_DE", "pt"}, {"x", "es_AR", "en"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.forzado) + "/" + c.locale);
        EXPECT_EQ(elegir_idioma(c.forzado, c.locale), c.idioma);
    }
    EXPECT_EQ(texto_cuenta("pt", "crear_cuenta"), "CRIAR CONTA");
    EXPECT_EQ(texto_cuenta("es", "no_hay_tal"), "no_hay_tal");  // a missing key shows itself
}

TEST(ReglasCuenta, RepliesAreReadStrictly) {
    // Whatever is not a complete JSON object comes back empty: an array, no text, a web page, a
    // reply cut short. The readers below can then look fields up by name without checking the kind
    // of body first.
    EXPECT_TRUE(leer_cuerpo("[1,2]").empty());
    EXPECT_TRUE(leer_cuerpo("").empty());
    EXPECT_TRUE(leer_cuerpo("<html>").empty());
    EXPECT_TRUE(leer_cuerpo("{\"a\":").empty());
    EXPECT_EQ(leer_cuerpo("{\"a\":1}")["a"], 1);

    // The sign-in form of a grant, with the lifetime sent as text. It is also the good reply that
    // each bad case below starts from.
    const json entrar = {
        {"localId", "u-1_A"}, {"idToken", "t"}, {"refreshToken", "r"}, {"expiresIn", "3600"}};
    // The second argument chooses the field names: false for this form, true for the refresh form
    // with user_id and id_token.
    auto c = leer_concesion(entrar, false);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->uid, "u-1_A");
    EXPECT_EQ(c->segundos, 3600);
    // The lifetime is a number here and text in the sign-in reply; both are accepted.
    const json renovar = {
        {"user_id", "u"}, {"id_token", "t"}, {"refresh_token", "r"}, {"expires_in", 3600}};
    EXPECT_TRUE(leer_concesion(renovar, true));
    EXPECT_FALSE(leer_concesion(renovar, false));  // the other step's field names
    struct Caso {
        const char* que;
        json cambio;
    };
    // Each row spoils one field of a good reply, so a failure points to that field alone. The user
    // id becomes part of a document path, which is why "u-1_A" passes and one with a slash does
    // not. The lifetime must be above zero, whether it arrives as text or as a number.
    const Caso malos[] = {
        {"no user id", {{"localId", nullptr}}},
        {"user id that would leave the document path", {{"localId", "../x"}}},
        {"empty token", {{"idToken", ""}}},
        {"token not a string", {{"refreshToken", 5}}},
        {"lifetime not a number", {{"expiresIn", "una hora"}}},
        {"lifetime zero", {{"expiresIn", "0"}}},
        {"lifetime negative", {{"expiresIn", -5}}},
    };
    for (const Caso& m : malos) {
        SCOPED_TRACE(m.que);
        // A fresh copy for each row, so that one row's damage does not carry into the next.
        // update() overwrites the field, so the null user id is present with a null value, not
        // absent.
        json r = entrar;
        r.update(m.cambio);
        EXPECT_FALSE(leer_concesion(r, false));
    }

    // In this document each value is wrapped under the name of its type, and the reader has to
    // find the type it expects.
    const json doc = {{"fields",
                       {{"seudonimo", {{"stringValue", "Ana"}}},
                        {"seudonimo_confirmado", {{"booleanValue", true}}}}}};
    EXPECT_EQ(leer_documento(doc).seudonimo, "Ana");
    EXPECT_TRUE(leer_documento(doc).confirmado);
    // With the wrong type the document is still read, but the field takes its empty value: a
    // numeric pseudonym gives "" and the text "true" does not count as confirmed.
    const json raro = {{"fields",
                        {{"seudonimo", {{"stringValue", 3}}},
                         {"seudonimo_confirmado", {{"stringValue", "true"}}}}}};
    EXPECT_EQ(leer_documento(raro).seudonimo, "");
    EXPECT_FALSE(leer_documento(raro).confirmado);
}

TEST(ReglasCuenta, PseudonymReplyTable) {
    using T = RespuestaSeudonimo::Tipo;
    struct Caso {
        const char* que;
        long estado;
        json cuerpo;
        T tipo;
        const char* seudonimo;
        // True when an email check must be asked for: the pseudonym is new and the reply does not
        // say that the address is verified.
        bool verificar;
        const char* motivo;
    };
    // Acceptance needs both a success status and ok as a real boolean, so status 500 with ok true
    // and status 200 with "true" as text are both rejected. An account that already has a
    // pseudonym is not a rejection and carries no reason. A rejection without a usable reason gets
    // "no_disponible".
    const Caso casos[] = {
        {"accepted, new, unverified",
         200,
         {{"ok", true}, {"seudonimo", "Ana Luz"}, {"nuevo", true}},
         T::Aceptado,
         "Ana Luz",
         true,
         ""},
        {"accepted, new, verified",
         200,
         {{"ok", true}, {"nuevo", true}, {"correo_verificado", true}},
         T::Aceptado,
         "enviado",
         false,
         ""},
        {"accepted, not new",
         201,
         {{"ok", true}, {"nuevo", false}},
         T::Aceptado,
         "enviado",
         false,
         ""},
        {"ok but an error status", 500, {{"ok", true}}, T::Rechazado, "", false, "no_disponible"},
        {"ok as text", 200, {{"ok", "true"}}, T::Rechazado, "", false, "no_disponible"},
        {"ya_tiene with its pseudonym",
         409,
         {{"error", "ya_tiene"}, {"seudonimo", "Viejo"}},
         T::YaTiene,
         "Viejo",
         false,
         ""},
        {"ya_tiene without one", 409, {{"error", "ya_tiene"}}, T::YaTiene, "enviado", false, ""},
        {"sin_cuenta", 404, {{"error", "sin_cuenta"}}, T::SinCuenta, "", false, ""},
        {"taken", 409, {{"error", "ocupado"}}, T::Rechazado, "", false, "ocupado"},
        {"empty reason", 400, {{"error", ""}}, T::Rechazado, "", false, "no_disponible"},
        {"nothing readable", 502, json::object(), T::Rechazado, "", false, "no_disponible"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        // "enviado" stands for the text that was sent. It is the result when an accepted or
        // ya_tiene reply names no pseudonym; a name in the reply wins over it.
        const RespuestaSeudonimo r = leer_respuesta_seudonimo(c.estado, c.cuerpo, "enviado");
        EXPECT_EQ(r.tipo, c.tipo);
        EXPECT_EQ(r.seudonimo, c.seudonimo);
        EXPECT_EQ(r.verificar, c.verificar);
        EXPECT_EQ(r.motivo, c.motivo);
    }
}

TEST(ReglasCuenta, CredentialsGoOnlyToHttpsOrThisMachine) {
    struct Caso {
        const char* url;
        bool permitida;
    };
    // Plain http passes only for this machine, and the host must match in full. The refused rows
    // include longer hosts that merely begin like a local one, and a local address placed before
    // an @, where the real host is what follows the sign. The scheme is compared without regard to
    // case, and an address with no scheme is refused.
    const Caso casos[] = {
        {"https://identitytoolkit.googleapis.com/v1/accounts:signUp?key=k", true},
        {"HTTPS://servidor.example", true},
        {"http://127.0.0.1:9099/identitytoolkit.googleapis.com", true},
        {"http://localhost:8080/seudonimo", true},
        {"http://[::1]:80/", true},
        {"http://127.0.0.10/", false},
        {"http://localhost.evil.example/", false},
        {"http://127.0.0.1@evil.example/", false},
        {"http://servidor.example/seudonimo", false},
        {"ftp://127.0.0.1/", false},
        {"/seudonimo", false},
        {"", false},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(direccion_permitida(c.url), c.permitida) << c.url;
    }
    // A space becomes %20 and a plus becomes %2B, because a bare plus in a form body would be read
    // back as a space.
    EXPECT_EQ(codificar_url("a+b/c=d&e f"), "a%2Bb%2Fc%3Dd%26e%20f");
}

// The scale is the smallest of 1, 0.96 times the screen width over the panel width, and the same
// for the heights; the scaled panel is then centred.
TEST(ReglasCuenta, WindowFitsNinetySixPercentOfTheScreen) {
    struct Caso {
        engine::Vector2 pantalla, panel;
        float escala;
        engine::Vector2 posicion;
    };
    // At 800x600 the width rules: 768 / 900 = 0.853, since the height would allow 576 / 500 =
    // 1.152. At 1280x720 both ratios are above 1, so the panel keeps its size. At 1280x400 the
    // height rules: 384 / 500 = 0.768, which leaves 8 above and below.
    const Caso casos[] = {
        {{800, 600},
         {900, 500},
         768.0f / 900.0f,
         {16.0f, (600.0f - 500.0f * 768.0f / 900.0f) / 2.0f}},
        {{1280, 720}, {900, 500}, 1.0f, {190.0f, 110.0f}},
        {{1280, 400},
         {900, 500},
         384.0f / 500.0f,
         {(1280.0f - 900.0f * 384.0f / 500.0f) / 2.0f, 8.0f}},
    };
    for (const Caso& c : casos) {
        const AjustePanel a = ajuste_panel(c.pantalla, c.panel, 0.96f);
        EXPECT_NEAR(a.escala, c.escala, 1e-5);
        EXPECT_NEAR(a.posicion.x, c.posicion.x, 1e-3);
        EXPECT_NEAR(a.posicion.y, c.posicion.y, 1e-3);
    }
    // The first case again with its result written as a number: the height is 500 * 0.853 =
    // 426.67, and half of the remaining 173.33 is 86.67. It does not depend on the formula used in
    // the table.
    EXPECT_NEAR(ajuste_panel({800, 600}, {900, 500}, 0.96f).posicion.y, 86.67f, 0.01f);
}

}  // namespace
}  // namespace zrv
