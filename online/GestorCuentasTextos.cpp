/*
 * Holds the account window's texts in a constant table and picks from it by language and key.
 * elegir_idioma settles on a language code, which the lookups take as an argument; nothing here
 * remembers the choice. A lookup scans the table from the top, and texto_largo builds on
 * texto_cuenta by filling in two lengths. Both return new strings, while textos_cuenta gives a
 * view of the table itself.
 */
#include "online/GestorCuentasTextos.h"

#include <array>
#include <cctype>

namespace zrv {

namespace {

// Columns follow the member order of TextoCuenta: key, Spanish, English, Portuguese. Strings in
// the wrong order still compile and show in the wrong language. The array size must equal the
// number of rows: too many fail to compile, but too few leave rows of null pointers at the end,
// and texto_cuenta would compare a key with a null clave. The no_disponible text names the button
// by its label in confirmar, so the two change together in each language.
constexpr std::array<TextoCuenta, 36> TEXTOS{{
    {"entrar", "ENTRAR", "SIGN IN", "ENTRAR"},
    {"crear_cuenta", "CREAR CUENTA", "CREATE ACCOUNT", "CRIAR CONTA"},
    {"correo", "CORREO", "EMAIL", "E-MAIL"},
    {"contrasena", "CONTRASEÑA", "PASSWORD", "SENHA"},
    {"ayuda_correo", "tu@correo.com", "you@email.com", "voce@email.com"},
    {"ayuda_contrasena", "Mínimo 6 caracteres", "At least 6 characters", "Mínimo de 6 caracteres"},
    {"olvido", "¿OLVIDASTE TU CONTRASEÑA?", "FORGOT YOUR PASSWORD?", "ESQUECEU SUA SENHA?"},
    {"un_momento", "UN MOMENTO...", "ONE MOMENT...", "UM MOMENTO..."},
    {"nota_exigida",
     "Necesitas una cuenta para jugar. Tu seudónimo será tu nombre en las carreras.",
     "You need an account to play. Your username will be your name in the races.",
     "Você precisa de uma conta para jogar. Seu apelido será seu nome nas corridas."},
    {"nota_cuenta", "Tu cuenta guarda tu avance, tu seudónimo y tus puntos.",
     "Your account keeps your progress, your username and your points.",
     "Sua conta guarda seu progresso, seu apelido e seus pontos."},
    {"nota_sin_cuenta",
     "Sin cuenta puedes correr, pero no entras al multijugador ni a las competencias.",
     "Without an account you can race, but you can't join multiplayer or competitions.",
     "Sem conta você pode correr, mas não entra no multijogador nem nas competições."},
    {"jugar_sin_cuenta", "JUGAR SIN CUENTA", "PLAY WITHOUT AN ACCOUNT", "JOGAR SEM CONTA"},
    {"elige_seudonimo", "ELIGE TU SEUDÓNIMO", "CHOOSE YOUR USERNAME", "ESCOLHA SEU APELIDO"},
    {"nota_seudonimo",
     "Así te verán en las carreras. Usa letras, números y espacios.\n"
     "Elígelo bien: no se cambia desde el juego.",
     "This is how others will see you in the races. Use letters, numbers and spaces.\n"
     "Choose carefully: it can't be changed from the game.",
     "É assim que verão você nas corridas. Use letras, números e espaços.\n"
     "Escolha bem: ele não pode ser alterado pelo jogo."},
    {"ayuda_seudonimo", "Tu nombre en las carreras", "Your name in the races",
     "Seu nome nas corridas"},
    {"confirmar", "CONFIRMAR", "CONFIRM", "CONFIRMAR"},
    {"otra_cuenta", "USAR OTRA CUENTA", "USE ANOTHER ACCOUNT", "USAR OUTRA CONTA"},
    {"internet", "No se pudo conectar. Revisa tu internet.",
     "Could not connect. Check your internet.",
     "Não foi possível conectar. Verifique sua internet."},
    {"correo_existe", "Ese correo ya tiene una cuenta.", "That email already has an account.",
     "Esse e-mail já tem uma conta."},
    {"correo_invalido", "Revisa el correo: no es válido.", "Check the email: it isn't valid.",
     "Verifique o e-mail: ele não é válido."},
    {"contrasena_debil", "La contraseña debe tener al menos 6 caracteres.",
     "The password must have at least 6 characters.", "A senha deve ter pelo menos 6 caracteres."},
    {"credenciales", "Correo o contraseña incorrectos.", "Incorrect email or password.",
     "E-mail ou senha incorretos."},
    {"desactivada", "Esta cuenta está desactivada.", "This account is disabled.",
     "Esta conta está desativada."},
    {"muchos_intentos", "Demasiados intentos. Espera un momento.",
     "Too many attempts. Please wait a moment.", "Muitas tentativas. Aguarde um momento."},
    {"generico", "No se pudo completar. Intenta de nuevo.",
     "Could not complete that. Please try again.", "Não foi possível concluir. Tente novamente."},
    {"sesion_termino", "Tu sesión terminó. Vuelve a iniciar sesión.",
     "Your session ended. Please sign in again.", "Sua sessão terminou. Entre novamente."},
    {"primero_sesion", "Primero debes iniciar sesión.", "You must sign in first.",
     "Primeiro você deve entrar."},
    {"escribe_correo", "Escribe tu correo y vuelve a pulsar aquí.",
     "Type your email and press here again.", "Digite seu e-mail e toque aqui novamente."},
    {"recuperacion_enviada",
     "Si ese correo tiene cuenta, te llegará un enlace para cambiar la contraseña.",
     "If that email has an account, you'll receive a link to change your password.",
     "Se esse e-mail tiver conta, você receberá um link para alterar a senha."},
    {"largo", "Debe tener de %d a %d caracteres.", "It must have %d to %d characters.",
     "Deve ter de %d a %d caracteres."},
    {"caracteres", "Usa solo letras, números y espacios.", "Use only letters, numbers and spaces.",
     "Use apenas letras, números e espaços."},
    {"bloqueado", "Ese seudónimo no está permitido. Prueba con otro.",
     "That username isn't allowed. Try another one.", "Esse apelido não é permitido. Tente outro."},
    {"ocupado", "Ese seudónimo ya está ocupado. Prueba con otro.",
     "That username is already taken. Try another one.",
     "Esse apelido já está em uso. Tente outro."},
    {"tope_ip", "Desde esta conexión ya se crearon muchos seudónimos hoy. Intenta mañana.",
     "Too many usernames were created from this connection today. Try tomorrow.",
     "Muitos apelidos foram criados nesta conexão hoje. Tente amanhã."},
    {"no_disponible", "El servidor no responde. Vuelve a pulsar CONFIRMAR en un momento.",
     "The server isn't responding. Press CONFIRM again in a moment.",
     "O servidor não está respondendo. Toque em CONFIRMAR novamente em instantes."},
    {"despertando", "Despertando el servidor. Puede tardar hasta un minuto.",
     "Waking up the server. This can take up to a minute.",
     "Acordando o servidor. Isso pode levar até um minuto."},
}};

}  // namespace

std::span<const TextoCuenta> textos_cuenta() {
    // The span points into the constant array, which lives as long as the program, so no row is
    // copied and the view stays valid.
    return TEXTOS;
}

std::string elegir_idioma(std::string_view forzado, std::string_view locale) {
    // The locale counts only when nothing is forced: forced "fr" with locale "es_MX" gives "en",
    // not "es".
    const std::string_view fuente = forzado.empty() ? locale : forzado;
    std::string codigo;
    // substr stops at the end of a shorter text, so an empty source leaves codigo empty and ends
    // in "en", while "PT_br" becomes "pt".
    for (char c : fuente.substr(0, 2)) {
        // std::tolower is undefined for negative values other than EOF, and a plain char can be
        // negative for bytes above 127, hence the cast first.
        codigo += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (codigo == "es" || codigo == "pt") {
        return codigo;
    }
    return "en";
}

std::string texto_cuenta(std::string_view idioma, std::string_view clave) {
    for (const TextoCuenta& t : TEXTOS) {
        // Comparing a string_view with a const char* compares characters, not addresses. The first
        // match wins, so a repeated key would hide the later row.
        if (clave == t.clave) {
            // English serves any code other than "es" and "pt", so an unexpected idioma still gets
            // a real text.
            return idioma == "es" ? t.es : idioma == "pt" ? t.pt : t.en;
        }
    }
    return std::string(clave);
}

std::string texto_largo(std::string_view idioma, int minimo, int maximo) {
    std::string texto = texto_cuenta(idioma, "largo");
    // Each pass replaces the first %d still left, so every translation must name the shortest
    // length first. With 3 and 15, "Debe tener de %d a %d caracteres." becomes "Debe tener de 3 a
    // %d caracteres." and then "Debe tener de 3 a 15 caracteres."
    for (int valor : {minimo, maximo}) {
        const size_t donde = texto.find("%d");
        // A text with fewer than two markers is returned as it stands; calling replace at npos
        // would throw std::out_of_range.
        if (donde == std::string::npos) {
            break;
        }
        texto.replace(donde, 2, std::to_string(valor));
    }
    return texto;
}

}  // namespace zrv
