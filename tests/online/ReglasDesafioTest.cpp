// The challenge's rules without a scene: numbering, addresses, codes, messages, the status
// line and the place of the buttons.
#include "online/ReglasDesafio.h"

#include "Caballos/TablaPelajes.h"

#include "engine/core/Random.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include <set>

namespace zrv {
namespace {

TEST(ReglasDesafio, GuestsSwapOneWithTheirOwnNumberAndTheSwapUndoesItself) {
    struct Caso {
        int numero, mio, esperado;
    };
    // Each row is the horse's number, this machine's number and the expected router. On machine 3,
    // horse 3 goes to router 1, horse 1 takes router 3, and 2 and 7 stay put. On machine 1 nothing
    // moves, since 1 is swapped with itself.
    const Caso casos[] = {{3, 3, 1}, {1, 3, 3}, {2, 3, 2}, {7, 3, 7}, {1, 1, 1}, {5, 1, 5}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::to_string(c.numero) + " on a machine numbered " + std::to_string(c.mio));
        EXPECT_EQ(numero_local(c.numero, c.mio), c.esperado);
    }
    for (int mio = 1; mio <= 12; ++mio) {
        std::set<int> vistos;
        for (int n = 1; n <= 12; ++n) {
            // One function serves both directions, from shared number to local router and back,
            // which holds only while applying it twice gives the starting number.
            EXPECT_EQ(numero_local(numero_local(n, mio), mio), n);
            vistos.insert(numero_local(n, mio));
        }
        EXPECT_EQ(vistos.size(), 12u);  // a permutation: no two horses on one router
    }
}

TEST(ReglasDesafio, NewcomersGetTheLowestFreeNumberUpToTheCapacity) {
    std::vector<int> ocupados;
    // Numbering starts at 2 because 1 belongs to the host, who is not in the occupied list. Nine
    // guests take 2 to 10 and, with the host, fill the ten places; the two remaining routers do
    // not count.
    for (int esperado = 2; esperado <= 10; ++esperado) {
        const int n = numero_libre(ocupados, 12, 10);
        EXPECT_EQ(n, esperado);
        ocupados.push_back(n);
    }
    EXPECT_EQ(numero_libre(ocupados, 12, 10), 0);  // ten people on ten routers: full
    // std::erase removes the value 4, not the element at index 4, so this stands for guest 4
    // leaving.
    std::erase(ocupados, 4);
    EXPECT_EQ(numero_libre(ocupados, 12, 10), 4);  // a freed number is handed out again
    // The capacity is the smaller of the two arguments but never under 2: 12 and 14 give 12, 3 and
    // 10 give 3, and 12 and 0 give 2.
    EXPECT_EQ(capacidad_carrera(12, 12), 12);
    EXPECT_EQ(capacidad_carrera(12, 14), 12);
    EXPECT_EQ(capacidad_carrera(12, 0), 2);
    EXPECT_EQ(capacidad_carrera(3, 10), 3);
}

TEST(ReglasDesafio, DistancesWrapIntoHalfALapEitherWay) {
    struct Caso {
        double d, L, esperado;
    };
    // Results lie from -L/2 up to but not including L/2, so both 300 and -300 on a 600 m lap give
    // -300. More than one lap also folds: 1250 - 2 * 600 = 50. A length of 0 means there is no lap
    // to wrap on, and the distance comes back as it was.
    const Caso casos[] = {{2.0, 600.0, 2.0},    {-598.0, 600.0, 2.0}, {598.0, 600.0, -2.0},
                          {300.0, 600.0, -300.0}, {-300.0, 600.0, -300.0}, {1250.0, 600.0, 50.0},
                          {7.0, 0.0, 7.0}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::to_string(c.d) + " on " + std::to_string(c.L));
        EXPECT_NEAR(envolver(c.d, c.L), c.esperado, 1e-9);
    }
}

TEST(ReglasDesafio, TheHostShowsOnlyItsLocalNetworkAddresses) {
    struct Caso {
        std::vector<std::string> direcciones;
        const char* esperado;
    };
    // Loopback, IPv6 and public addresses are filtered out, and the rest keep their order, joined
    // by a slash. When nothing is left the player reads a notice instead of an empty label.
    const Caso casos[] = {
        {{"127.0.0.1", "fe80::1", "192.168.0.7"}, "192.168.0.7"},
        {{"10.0.0.2", "192.168.1.20"}, "10.0.0.2  /  192.168.1.20"},
        {{"172.99.1.1"}, "172.99.1.1"},  // any 172. address, not only the private block
        {{"8.8.8.8", "127.0.0.1"}, "(SIN WIFI)"},
        {{}, "(SIN WIFI)"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.esperado);
        EXPECT_EQ(texto_mis_ips(c.direcciones), c.esperado);
    }
    EXPECT_EQ(texto_anuncio(4), "ZRV1VS1|4");
}

TEST(ReglasDesafio, ATypedAddressIsTrimmedAndMustBeAnAddress) {
    struct Caso {
        const char* texto;
        bool valida;
    };
    // Trimming is a separate step that has to come first, as in the call below; the address check
    // then judges the whole text. An IPv6 address passes, three groups do not, and neither does a
    // full address with something after it.
    const Caso casos[] = {{"192.168.0.7 ", true}, {"  10.1.2.3", true}, {"::1", true},
                          {"mi casa", false},     {"192.168.0", false},  {"", false},
                          {"192.168.0.7;rm", false}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(es_direccion_ip(engine::ui::strip_edges(c.texto)), c.valida);
    }
}

TEST(ReglasDesafio, DrawnCodesUseTheAlphabetOnlyAndNeverFewerThanThree) {
    // A fixed seed makes the run repeatable, so the check that every letter turns up cannot fail
    // by chance from one run to the next. With 10000 codes of 5 letters there are 50000 draws.
    engine::Random azar(1234);
    std::set<char> usadas;
    for (int i = 0; i < 10000; ++i) {
        const std::string c = sortear_codigo(azar, 5);
        ASSERT_EQ(c.size(), 5u);
        for (char x : c) {
            ASSERT_NE(LETRAS_CODIGO.find(x), std::string_view::npos);
            usadas.insert(x);
        }
    }
    EXPECT_EQ(usadas.size(), LETRAS_CODIGO.size());  // every letter comes up
    // Asking for a single letter yields three, the minimum length.
    EXPECT_EQ(sortear_codigo(azar, 1).size(), 3u);
}

TEST(ReglasDesafio, ATypedCodeIsTakenInCapitalsOnlyWhenItCanNameARoom) {
    struct Caso {
        const char* texto;
        const char* esperado;  // "" : refused
    };
    // Spaces are trimmed and letters raised before the check, so "  xy2z9 " passes. "ABCD0" and
    // "ABCDI" have the right length but use characters outside the code alphabet; "ab%2e" also has
    // five characters and fails on the percent sign.
    const Caso casos[] = {{"abcde", "ABCDE"}, {"  xy2z9 ", "XY2Z9"}, {"abcd", ""},   {"abcdef", ""},
                          {"AB/DE", ""},      {"AB?DE", ""},         {"ABCD0", ""},  {"ABCDI", ""},
                          {"ab%2e", ""}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(codigo_escrito(c.texto, 5).value_or(""), c.esperado);
    }
}

TEST(ReglasDesafio, PlainTextOnlyForExactlyThisMachine) {
    struct Caso {
        const char* servidor;
        bool anfitrion;
        const char* despertar;
        const char* sala;
    };
    const Caso casos[] = {
        {"localhost:8080", true, "http://localhost:8080/", "ws://localhost:8080/sala/ABCDE?anfitrion=1"},
        {"127.0.0.1", false, "http://127.0.0.1/", "ws://127.0.0.1/sala/ABCDE"},
        {"juego.example", false, "https://juego.example/", "wss://juego.example/sala/ABCDE"},
        {"localhost.evil.example", false, "https://localhost.evil.example/", "wss://localhost.evil.example/sala/ABCDE"},
        {"127.0.0.10:9", false, "https://127.0.0.10:9/", "wss://127.0.0.10:9/sala/ABCDE"},
        {"127.0.0.2:443", true, "https://127.0.0.2:443/", "wss://127.0.0.2:443/sala/ABCDE?anfitrion=1"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.servidor);
        const DireccionesServidor d = direcciones_servidor(c.servidor, "ABCDE", c.anfitrion);
        EXPECT_EQ(d.despertar, c.despertar);
        EXPECT_EQ(d.sala, c.sala);
    }
}

TEST(ReglasDesafio, EveryCloseReasonHasItsMessage) {
    struct Caso {
        const char* motivo;
        bool anfitrion, conectado;
        const char* mensaje;
    };
    // Reasons the game knows have a message of their own. Any other text, including an empty one,
    // falls back on role and state: a host reads that the server was lost, connected or not; a
    // connected guest reads that the race was lost; and a guest who never got in is told to check
    // the connection.
    const Caso casos[] = {
        {"no_existe", false, false, "ESE CÓDIGO NO EXISTE. REVÍSALO Y VUELVE A INTENTAR"},
        {"llena", false, false, "ESA CARRERA YA ESTÁ LLENA"},
        {"codigo_ocupado", true, false, "NO SE PUDO CREAR LA CARRERA. INTÉNTALO DE NUEVO"},
        {"anfitrion_salio", false, true, "EL QUE CREÓ LA CARRERA SE DESCONECTÓ"},
        {"", true, true, "SE PERDIÓ LA CONEXIÓN CON EL SERVIDOR"},
        {"Connection refused", true, false, "SE PERDIÓ LA CONEXIÓN CON EL SERVIDOR"},
        {"", false, true, "SE PERDIÓ LA CONEXIÓN CON LA CARRERA"},
        {"lento", false, false, "NO SE PUDO CONECTAR CON EL SERVIDOR. REVISA TU INTERNET"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.motivo);
        EXPECT_EQ(mensaje_de_cierre(c.motivo, c.anfitrion, c.conectado), c.mensaje);
    }
}

TEST(ReglasDesafio, ARefusalIsShownAsShortPlainText) {
    EXPECT_EQ(texto_rechazo("LA CARRERA YA EMPEZÓ. ESPERA A QUE TERMINE"), "LA CARRERA YA EMPEZÓ. ESPERA A QUE TERMINE");
    // Line breaks and tabs become single spaces, so words stay apart and the label keeps to one
    // line.
    EXPECT_EQ(texto_rechazo("A\nB\tC"), "A B C");
    // The literal is split in two because a hexadecimal escape takes every hex digit that follows:
    // written together, B would become part of the escape.
    EXPECT_EQ(texto_rechazo("A\xff\xfe" "B"), "AB");  // broken bytes never reach the label
    EXPECT_EQ(texto_rechazo(std::string(500, 'X')).size(), 120u);
    // Ñ takes two bytes in UTF-8, so 120 of them fill 240 bytes. Cutting at 120 bytes would keep
    // only 60 letters.
    std::string enies;
    for (int i = 0; i < 200; ++i) {
        enies += "Ñ";
    }
    EXPECT_EQ(texto_rechazo(enies), enies.substr(0, 240));  // 120 characters, not bytes
}

TEST(ReglasDesafio, TheStatusLineTellsEachStateAsWritten) {
    // Each state is a copy of an earlier one with a few fields changed, so the order of these
    // blocks matters: a field set on anfitrion after the copies would not reach them. Fields left
    // alone keep their defaults, which is how cargando gets "(CON IA)" without setting con_ia.
    EstadoDesafio anfitrion;
    anfitrion.rol = 1;
    anfitrion.mis_ips = "192.168.0.7";
    EstadoDesafio sin_invitados = anfitrion;
    EstadoDesafio cargando = anfitrion;
    cargando.invitados = 2;
    cargando.invitados_cargando = 1;
    cargando.personas = 3;
    EstadoDesafio listos = cargando;
    listos.invitados_cargando = 0;
    listos.con_ia = false;
    // Playing through the server drops the local address from the line, since guests join by code.
    // Waking the server takes precedence over connecting, and internet_listo moves on to waiting
    // for players.
    EstadoDesafio internet = anfitrion;
    internet.internet = true;
    EstadoDesafio despertando = internet;
    despertando.despertando = true;
    EstadoDesafio sala = internet;
    sala.internet_listo = true;
    EstadoDesafio invitado;
    invitado.rol = 2;
    EstadoDesafio conectado = invitado;
    conectado.conectado = true;
    EstadoDesafio con_carrera = conectado;
    con_carrera.con_configuracion = true;
    con_carrera.personas = 2;
    struct Caso {
        const EstadoDesafio* e;
        const char* texto;
    };
    const Caso casos[] = {
        {&sin_invitados, "ESPERANDO JUGADORES...   TU DIRECCIÓN: 192.168.0.7"},
        {&cargando, "JUGADORES: 3   CARGANDO: 1...   (CON IA)   TU DIRECCIÓN: 192.168.0.7"},
        {&listos, "JUGADORES: 3   TODOS LISTOS. PULSA CORRER   (SIN IA)   TU DIRECCIÓN: 192.168.0.7"},
        {&despertando, "DESPERTANDO EL SERVIDOR (PUEDE TARDAR UN MINUTO)..."},
        {&internet, "CONECTANDO CON EL SERVIDOR..."},
        {&sala, "ESPERANDO JUGADORES..."},
        {&invitado, "CONECTANDO..."},
        {&conectado, "CONECTADO. ESPERANDO LA CARRERA..."},
        {&con_carrera, "JUGADORES: 2 (CON IA). ESPERANDO QUE EL QUE CREÓ LA CARRERA PULSE CORRER"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(texto_estado(*c.e), c.texto);
    }
    // With no role chosen the line stays empty.
    EXPECT_EQ(texto_estado(EstadoDesafio{}), "");
}

TEST(ReglasDesafio, TheButtonsGoUnderTheDistanceList) {
    const float libre = 1e9f;
    // The list ends at 200 + 400 = 600 and the gap of 6 puts the buttons at 606. The text needs
    // 300, less than the list's 400, so the button takes the list's width, and the AI button
    // starts at 40 + 400 + 8 = 448.
    const BotonesBajoLista b = colocar_bajo_lista({40, 200, 400, 400}, 300, 12, libre, 6, 8);
    EXPECT_EQ(b.posicion_boton, engine::Vector2(40, 606));
    EXPECT_EQ(b.tamano_boton, engine::Vector2(400, 48));
    EXPECT_EQ(b.posicion_ia, engine::Vector2(448, 606));
    EXPECT_EQ(b.tamano_ia, engine::Vector2(400, 48));
    EXPECT_EQ(b.escala_texto, 1.0f);
    // A text wider than the list widens the challenge button and pushes the AI button along.
    const BotonesBajoLista ancho = colocar_bajo_lista({40, 200, 180, 400}, 310, 12, libre, 6, 8);
    EXPECT_EQ(ancho.tamano_boton, engine::Vector2(310, 48));
    EXPECT_EQ(ancho.posicion_ia, engine::Vector2(358, 606));
}

TEST(ReglasDesafio, TheButtonsNeverRunIntoTheControlBesideThem) {
    // A control starts at x = 400: the button stops 8 short of it and its text shrinks to fit,
    // margins kept; the AI button, with no room beside, goes underneath.
    const BotonesBajoLista b = colocar_bajo_lista({40, 200, 180, 400}, 424, 12, 400, 6, 8);
    EXPECT_EQ(b.tamano_boton, engine::Vector2(352, 48));
    EXPECT_FLOAT_EQ(b.escala_texto, (352.0f - 24.0f) / 400.0f);
    EXPECT_EQ(b.posicion_ia, engine::Vector2(40, 662));
    // Room for both: the AI button keeps its place beside.
    const BotonesBajoLista sitio = colocar_bajo_lista({40, 200, 180, 400}, 180, 12, 500, 6, 8);
    EXPECT_EQ(sitio.escala_texto, 1.0f);
    EXPECT_EQ(sitio.posicion_ia, engine::Vector2(228, 606));
    // A list wider than the room keeps its width.
    const BotonesBajoLista estrecho = colocar_bajo_lista({40, 200, 180, 400}, 180, 12, 100, 6, 8);
    EXPECT_EQ(estrecho.tamano_boton, engine::Vector2(180, 48));
}

TEST(ReglasDesafio, ACoatOutsideTheTablePaintsWhite) {
    EXPECT_EQ(color_de_pelaje(0, COLORES), COLORES[0]);
    EXPECT_EQ(color_de_pelaje(10, COLORES), COLORES[10]);
    // Index 11 is the first one past the table, yet leer_sedas accepts it as a coat, so a look
    // received from another player can bring it here; the fallback keeps the table from being read
    // beyond its end.
    EXPECT_EQ(color_de_pelaje(11, COLORES), "ffffff");
    EXPECT_EQ(color_de_pelaje(-1, COLORES), "ffffff");
    EXPECT_EQ(con_numero("SE UNIÓ UN JUGADOR (%d EN TOTAL)", 3), "SE UNIÓ UN JUGADOR (3 EN TOTAL)");
}

}  // namespace
}  // namespace zrv
