/*
 * Holds the challenge's rules as free functions that work only on their arguments: horse
 * numbering, room codes, server addresses, screen texts and button placement. None keeps state
 * between calls; the one outside effect is that `sortear_codigo` advances the generator it is
 * given. Codes are drawn from `LETRAS_CODIGO` and `codigo_escrito` checks typed ones against the
 * same letters.
 */
#include "online/ReglasDesafio.h"

#include "engine/core/Random.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cmath>
#include <netinet/in.h>

namespace zrv {

// Swaps 1 and `mi_numero` and leaves the rest alone. With `mi_numero` 3, 3 becomes 1, 1 becomes 3
// and 2 stays 2. The swap is its own inverse, so the same call translates back.
int numero_local(int numero, int mi_numero) {
    if (mi_numero == 1) {
        return numero;
    }
    if (numero == mi_numero) {
        return 1;
    }
    if (numero == 1) {
        return mi_numero;
    }
    return numero;
}

// Fewer than two horses count as two, and the player limit is applied last: a limit of 4 gives 4
// for ten horses and 2 for one horse.
int capacidad_carrera(int maximo_jugadores, int caballos) {
    return std::min(maximo_jugadores, std::max(caballos, 2));
}

// Gives the lowest number not taken, starting at 2, since 1 is never handed out. With 2 and 4
// taken and a capacity of 4 the answer is 3; 0 means the race is full.
int numero_libre(std::span<const int> ocupados, int maximo_jugadores, int caballos) {
    const int tope = capacidad_carrera(maximo_jugadores, caballos);
    for (int n = 2; n <= tope; ++n) {
        if (std::find(ocupados.begin(), ocupados.end(), n) == ocupados.end()) {
            return n;
        }
    }
    return 0;
}

// Brings a difference along a closed lap of length `L` to the shortest signed one, between -L/2
// and L/2. With `L` 400, 390 becomes -10 and -250 becomes 150.
double envolver(double d, double L) {
    // Written as a negation so that a NaN length, like zero or a negative one, returns `d`
    // unchanged.
    if (!(L > 0.0)) {
        return d;
    }
    double r = std::fmod(d + L / 2.0, L);
    // `fmod` keeps the sign of its dividend, so a negative remainder is moved up by one lap.
    if (r < 0.0) {
        r += L;
    }
    return r - L / 2.0;
}

std::string texto_anuncio(int version) { return "ZRV1VS1|" + std::to_string(version); }

std::string texto_mis_ips(std::span<const std::string> direcciones) {
    std::string texto;
    for (const std::string& d : direcciones) {
        // A colon marks an IPv6 address, which is left out of the text.
        if (d.find(':') != std::string::npos) {
            continue;
        }
        if (d.starts_with("192.168.") || d.starts_with("10.") || d.starts_with("172.")) {
            texto += (texto.empty() ? "" : "  /  ") + d;
        }
    }
    return texto.empty() ? "(SIN WIFI)" : texto;
}

// `inet_pton` accepts numeric addresses only and looks nothing up, so a host name gives false. It
// returns 1 on success and 0 or -1 otherwise, hence the comparison with 1.
bool es_direccion_ip(const std::string& texto) {
    in_addr v4;
    in6_addr v6;
    return ::inet_pton(AF_INET, texto.c_str(), &v4) == 1 ||
           ::inet_pton(AF_INET6, texto.c_str(), &v6) == 1;
}

std::string sortear_codigo(engine::Random& azar, int letras) {
    // A code has at least three letters, whatever smaller, zero or negative length is asked for.
    const int n = std::max(letras, 3);
    std::string codigo;
    codigo.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        codigo.push_back(LETRAS_CODIGO[static_cast<size_t>(
            azar.randi_range(0, static_cast<int>(LETRAS_CODIGO.size()) - 1))]);
    }
    return codigo;
}

std::optional<std::string> codigo_escrito(std::string_view texto, int letras) {
    // Trimming and upper-casing come before the checks, so spaces around the code or small letters
    // do not reject it, and the caller gets the normalised form.
    std::string codigo = engine::ui::to_upper(engine::ui::strip_edges(texto));
    if (static_cast<int>(codigo.size()) != letras) {
        return std::nullopt;
    }
    for (char c : codigo) {
        if (LETRAS_CODIGO.find(c) == std::string_view::npos) {
            return std::nullopt;
        }
    }
    return codigo;
}

DireccionesServidor direcciones_servidor(const std::string& servidor, const std::string& codigo,
                                         bool anfitrion) {
    // The host alone decides: "localhost.example" or "127.0.0.10" are other machines.
    std::string host = servidor.substr(0, servidor.find('/'));
    // Cuts a port only when there is exactly one colon: "localhost:8080" becomes "localhost",
    // while a host with several colons, as in IPv6, stays whole.
    if (const size_t dos_puntos = host.rfind(':');
        dos_puntos != std::string::npos && host.find(':') == dos_puntos) {
        host = host.substr(0, dos_puntos);
    }
    DireccionesServidor d;
    d.cifrado = !(host == "localhost" || host == "127.0.0.1");
    // The addresses use `servidor` as given, port included; the trimmed `host` serves only to
    // choose between the plain and the encrypted schemes.
    d.despertar = std::string(d.cifrado ? "https" : "http") + "://" + servidor + "/";
    d.sala = std::string(d.cifrado ? "wss" : "ws") + "://" + servidor + "/sala/" + codigo +
             (anfitrion ? "?anfitrion=1" : "");
    return d;
}

// A known reason wins over the role. Any other reason, the empty one included, falls through to
// the general texts, where `estaba_conectado` matters only for a guest.
std::string mensaje_de_cierre(const std::string& motivo, bool anfitrion, bool estaba_conectado) {
    if (motivo == "no_existe") {
        return "ESE CÓDIGO NO EXISTE. REVÍSALO Y VUELVE A INTENTAR";
    }
    if (motivo == "llena") {
        return "ESA CARRERA YA ESTÁ LLENA";
    }
    if (motivo == "codigo_ocupado") {
        return "NO SE PUDO CREAR LA CARRERA. INTÉNTALO DE NUEVO";
    }
    if (motivo == "anfitrion_salio") {
        return "EL QUE CREÓ LA CARRERA SE DESCONECTÓ";
    }
    if (anfitrion) {
        return "SE PERDIÓ LA CONEXIÓN CON EL SERVIDOR";
    }
    return estaba_conectado ? "SE PERDIÓ LA CONEXIÓN CON LA CARRERA"
                            : "NO SE PUDO CONECTAR CON EL SERVIDOR. REVISA TU INTERNET";
}

// Cuts by characters and not bytes, so a multi-byte letter is never split; 120 characters can take
// up to 480 bytes.
std::string texto_rechazo(std::string_view motivo) {
    constexpr size_t MAXIMO = 120;  // characters
    std::string texto;
    size_t caracteres = 0;
    for (size_t i = 0; i < motivo.size() && caracteres < MAXIMO;) {
        const auto c = static_cast<unsigned char>(motivo[i]);
        // The high bits of the first byte give the sequence length: 0xC3 shifted by 5 is 0x6, so
        // two bytes. A stray continuation byte matches none and gets 0.
        size_t largo = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        // The length is checked against the end first, so the loop below cannot read past a
        // sequence cut short.
        bool valido = largo > 0 && i + largo <= motivo.size();
        for (size_t k = 1; valido && k < largo; ++k) {
            valido = (static_cast<unsigned char>(motivo[i + k]) & 0xC0) == 0x80;
        }
        if (!valido) {
            ++i;  // a broken sequence is skipped, never shown
            continue;
        }
        // Control characters, line breaks among them, become a space, and each still counts
        // towards the limit.
        if (largo == 1 && (c < 0x20 || c == 0x7F)) {
            texto.push_back(' ');
        } else {
            texto.append(motivo.substr(i, largo));
        }
        i += largo;
        ++caracteres;
    }
    return texto;
}

// Replaces the first "%d" by plain search and not by formatting, so other percent signs in the
// template stay as they are and a template without "%d" comes back unchanged.
std::string con_numero(std::string_view plantilla, int numero) {
    std::string texto(plantilla);
    if (const size_t p = texto.find("%d"); p != std::string::npos) {
        texto.replace(p, 2, std::to_string(numero));
    }
    return texto;
}

std::string texto_estado(const EstadoDesafio& e) {
    constexpr int ANFITRION = 1;
    constexpr int INVITADO = 2;
    // Tested before the role, so the waking server hides every other state.
    if (e.internet && e.despertando) {
        return "DESPERTANDO EL SERVIDOR (PUEDE TARDAR UN MINUTO)...";
    }
    const std::string ia = e.con_ia ? e.texto_con_ia : e.texto_sin_ia;
    if (e.rol == ANFITRION) {
        if (e.internet && !e.internet_listo) {
            return "CONECTANDO CON EL SERVIDOR...";
        }
        // The local address is of use only on the same network, so it is left out of a race over
        // the internet.
        const std::string direccion = e.internet ? "" : "   TU DIRECCIÓN: " + e.mis_ips;
        if (e.invitados == 0) {
            return "ESPERANDO JUGADORES..." + direccion;
        }
        const std::string modo = "   (" + ia + ")";
        if (e.invitados_cargando > 0) {
            return "JUGADORES: " + std::to_string(e.personas) + "   CARGANDO: " +
                   std::to_string(e.invitados_cargando) + "..." + modo + direccion;
        }
        return "JUGADORES: " + std::to_string(e.personas) + "   TODOS LISTOS. PULSA CORRER" + modo +
               direccion;
    }
    if (e.rol == INVITADO) {
        if (!e.conectado) {
            return "CONECTANDO...";
        }
        if (!e.con_configuracion) {
            return "CONECTADO. ESPERANDO LA CARRERA...";
        }
        return "JUGADORES: " + std::to_string(e.personas) + " (" + ia +
               "). ESPERANDO QUE EL QUE CREÓ LA CARRERA PULSE CORRER";
    }
    return "";
}

// Puts the challenge button under the list, with the other to its right or, lacking room, below.
// Take a list at x 100 and 200 wide, minimum 300, text margin 12, right limit 380 and gap 10: the
// room is 270, so the button shrinks to 270 with its text at 246 / 276, about 0.89, and the other
// button goes below.
BotonesBajoLista colocar_bajo_lista(const engine::ui::Rect2& lista, float ancho_minimo_boton,
                                    float margen_texto, float limite_derecho,
                                    float separacion_debajo, float separacion_ia) {
    BotonesBajoLista b;
    const engine::Vector2 tamano{lista.size.x, 48.0f};
    const engine::Vector2 lugar{lista.position.x, lista.position.y + lista.size.y + separacion_debajo};
    // The room up to the control beside, but never less than the list's own width.
    const float sitio = std::max(tamano.x, limite_derecho - separacion_ia - lugar.x);
    float ancho = std::max(tamano.x, ancho_minimo_boton);
    if (ancho > sitio) {
        // The floor of 1 keeps the division below defined when the margins use up the whole width.
        const float texto = std::max(ancho - 2.0f * margen_texto, 1.0f);
        b.escala_texto = std::clamp((sitio - 2.0f * margen_texto) / texto, 0.5f, 1.0f);
        ancho = sitio;
    }
    b.posicion_boton = lugar;
    b.tamano_boton = {ancho, tamano.y};
    b.tamano_ia = tamano;
    const float derecha_ia = lugar.x + ancho + separacion_ia;
    // Beside only if a gap also remains before the right limit.
    if (derecha_ia + tamano.x + separacion_ia <= limite_derecho) {
        b.posicion_ia = {derecha_ia, lugar.y};
    } else {
        b.posicion_ia = {lugar.x, lugar.y + tamano.y + separacion_ia};
    }
    return b;
}

std::string color_de_pelaje(std::int64_t indice, std::span<const char* const> colores) {
    // The range is checked in 64 bits before the cast, so a negative or huge index gives white
    // instead of wrapping to a wrong entry.
    if (indice >= 0 && indice < static_cast<std::int64_t>(colores.size())) {
        return colores[static_cast<size_t>(indice)];
    }
    return "ffffff";
}

}  // namespace zrv
