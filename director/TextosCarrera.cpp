/*
 * Builds the race's on-screen texts and works out where the stamina bar, result table and end
 * buttons go. Everything is computed from the arguments, with no state kept between calls. The
 * live text reports the line reserved for the bar, which the bar's placement takes as its line
 * number. For the result table, the free area is worked out first, the table is then fitted into
 * it by shrinking padding and letters, and the buttons are placed from the resulting rectangle.
 */
#include "director/TextosCarrera.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace zrv {

namespace {

// Output is cut at 255 bytes. Arguments go straight to snprintf, so strings must be passed as
// c_str() and types must match the format.
template <class... A>
std::string formato(const char* f, A... args) {
    char buf[256];
    std::snprintf(buf, sizeof buf, f, args...);
    return buf;
}

engine::Color color_de(const std::string& hex) {
    return engine::Color::from_hex(hex).value_or(engine::Color(1.0f, 1.0f, 1.0f, 1.0f));
}

}  // namespace

// A maximum of zero or less reads as empty, which also avoids the division.
double porcentaje_estamina(double estamina, double maxima) {
    if (maxima <= 0.0) {
        return 0.0;
    }
    return std::clamp(estamina / maxima * 100.0, 0.0, 100.0);
}

TextoPantalla texto_pantalla(const EntradaPantalla& e) {
    TextoPantalla t;
    std::string& s = t.texto;
    int lineas = 0;
    auto linea = [&](const std::string& l) {
        s += l;
        s += '\n';
        ++lineas;
    };
    if (e.mostrar_puesto_en_vivo && e.hay_gestor && !e.terminada) {
        linea(formato("Puesto: %d / %d", e.puesto, e.total));
    }
    linea(formato("Velocidad: %.1f", e.velocidad));
    linea(formato("Estamina: %d%%",
                  static_cast<int>(porcentaje_estamina(e.estamina, e.estamina_maxima))));
    // The count so far is the 0-based index of the blank line added next, which leaves room for
    // the bar: 3 when the place line is shown, 2 when it isn't. Lines added above this point move
    // the bar with them.
    t.linea_barra = lineas;
    linea("");
    if (e.mostrar_ritmo && e.por_escalones) {
        linea(formato("Ritmo: %+d", static_cast<int>(std::round(e.ritmo))));
    }
    if (e.hay_gestor) {
        linea(formato("Distancia recorrida: %.1f m", e.recorrido));
        linea(formato("Tiempo: %.1f s", e.tiempo));
        linea(formato("Nivel: %d / %d", e.nivel, e.nivel_maximo));
    }
    if (e.limites) {
        if (e.arreo_ritmo) {
            linea(formato("Arreos: %d / %d", e.arreos, e.arreo_limite_ritmo));
        } else {
            // Counts are capped at the limit here, while the rhythm form above shows the raw
            // number, which can pass its limit.
            linea(formato("Arreo: %d / %d", std::min(e.arreos, e.arreo_limite), e.arreo_limite));
            linea(formato("Látigo: %d / %d", std::min(e.latigazos, e.latigazo_limite),
                          e.latigazo_limite));
        }
    }
    if (e.vueltas_totales > 1 && !e.modo_recta) {
        // Completed laps plus one is the lap being run; the cap keeps the last lap at "2 / 2" once
        // both are done.
        linea(formato("Vuelta: %d / %d", std::min(e.vueltas_completadas + 1, e.vueltas_totales),
                      e.vueltas_totales));
    }
    if (e.terminada) {
        linea("CARRERA TERMINADA!");
        if (e.posicion_llegada > 0) {
            linea(formato("Posicion: %d de %d", e.posicion_llegada, e.total_llegada));
        }
    }
    return t;
}

Barra barra_estamina(const AjustesBarra& a, double porcentaje, int linea, double alto_linea,
                     std::uint64_t ms) {
    Barra b;
    const double y = linea * alto_linea + (alto_linea - a.alto_barra) * 0.5 + a.ajuste_barra_y;
    b.borde.posicion = {static_cast<float>(a.ajuste_barra_x), static_cast<float>(y)};
    b.borde.tamano = {static_cast<float>(a.ancho_barra), static_cast<float>(a.alto_barra)};
    b.fondo.posicion = b.borde.posicion + engine::Vector2(2.0f);
    // The background sits 2 px inside the border on each side, and the fill is a share of that
    // inner width: a 200 px bar at 50 % fills 98 px. The floor at 0 keeps a tiny bar from getting
    // a negative size.
    b.fondo.tamano = glm::max(b.borde.tamano - engine::Vector2(4.0f), engine::Vector2(0.0f));
    b.relleno.posicion = b.fondo.posicion;
    b.relleno.tamano = {
        static_cast<float>(b.fondo.tamano.x * std::clamp(porcentaje, 0.0, 100.0) / 100.0),
        b.fondo.tamano.y};
    // Red is strictly below its limit, yellow includes its own. Red is tested first, so it wins if
    // the limits overlap.
    const bool rojo = porcentaje < a.limite_rojo;
    if (rojo) {
        b.color_relleno = color_de(a.color_rojo);
    } else if (porcentaje <= a.limite_amarillo) {
        b.color_relleno = color_de(a.color_amarillo);
    } else {
        b.color_relleno = color_de(a.color_verde);
    }
    b.color_borde = engine::Color(0.0f, 0.0f, 0.0f, 1.0f);
    // The border alternates every 250 ms between the fill colour and black, a full blink each half
    // second.
    if (rojo && a.parpadeo_rojo && (ms / 250) % 2 == 0) {
        b.color_borde = b.color_relleno;
    }
    return b;
}

std::string nombre_en_tabla(const std::string& nombre_router, bool es_jugador) {
    std::string n = nombre_router;
    const std::string quitar = "Enrutador_";
    // Searches from the start after each removal, so repeated prefixes go too; the name shrinks
    // every time, so the loop ends.
    for (size_t p = n.find(quitar); p != std::string::npos; p = n.find(quitar)) {
        n.erase(p, quitar.size());
    }
    if (es_jugador) {
        n += "   <-- TÚ";
    }
    return n;
}

std::string texto_tabla(const EntradaTabla& e) {
    const bool foto = e.photo_finish && e.mostrar_photo_finish;
    std::string s = foto ? "¡PHOTO FINISH!\n" : "META\n";
    if (e.puesto > 0) {
        s += formato("Puesto %d de %d", e.puesto, e.total);
    }
    if (foto) {
        s += formato("\nDefinido por %.2f", e.diferencia);
    }
    if (e.mostrar_orden_llegada && !e.orden.empty()) {
        s += "\n";
        const int listados =
            std::min(std::max(e.cuantos_puestos, 0), static_cast<int>(e.orden.size()));
        for (int i = 0; i < listados; ++i) {
            // Skipping leaves the numbering alone: the runners after the gap keep their real
            // places.
            if (e.orden[i].empty()) {
                continue;  // that runner no longer exists
            }
            s += formato("\n%d.  %s", i + 1,
                         nombre_en_tabla(e.orden[i], i == e.indice_jugador).c_str());
        }
        // The player is added below the list when it stops short of them. With 5 listed, sixth
        // place follows directly (5 + 1 - 5 = 1), while eighth gives 3 and gets the dots first. A
        // negative index means no such line.
        if (e.indice_jugador >= listados && e.indice_jugador < static_cast<int>(e.orden.size())) {
            if (e.indice_jugador + 1 - listados > 1) {
                s += "\n...";
            }
            s += formato("\n%d.  %s", e.indice_jugador + 1,
                         nombre_en_tabla(e.orden[e.indice_jugador], true).c_str());
        }
    }
    if (e.subio_nivel) {
        s += formato("\n\n¡SUBISTE A NIVEL %d!", e.nivel);
    } else if (e.puesto == 1 && e.nivel >= e.nivel_maximo && e.todas_completadas) {
        s += "\n\n" + e.texto_meta_superada;
    }
    return s;
}

// `posicion` is a share of the free space, not pixels: with a 1000 px screen and a 400 px table,
// 0.5 gives 300, the centre. `desplazar` is added after the clamp, so it can push the table off
// the screen; ajustar_tabla corrects that for its own result.
Rect colocar_tabla(engine::Vector2 minimo, engine::Vector2 relleno, engine::Vector2 pantalla,
                   engine::Vector2 posicion, engine::Vector2 desplazar) {
    Rect r;
    r.tamano = minimo + relleno * 2.0f;
    const engine::Vector2 libre = glm::max(pantalla - r.tamano, engine::Vector2(0.0f));
    r.posicion =
        libre * glm::clamp(posicion, engine::Vector2(0.0f), engine::Vector2(1.0f)) + desplazar;
    return r;
}

Rect espacio_para_tabla(engine::Vector2 pantalla, const std::optional<Rect>& foto,
                        const std::optional<Rect>& paneles, double alto_botones, double separacion) {
    constexpr float MARGEN = 8.0f;
    const float sep = static_cast<float>(separacion);
    engine::Vector2 desde{MARGEN, MARGEN};
    engine::Vector2 hasta = pantalla - engine::Vector2(MARGEN);
    // The photo takes space from the left, the panels from the top and the buttons from the
    // bottom. An obstacle that is absent costs no separation either.
    if (foto) {
        desde.x = std::max(desde.x, foto->posicion.x + foto->tamano.x + sep);
    }
    if (paneles) {
        desde.y = std::max(desde.y, paneles->posicion.y + paneles->tamano.y + sep);
    }
    if (alto_botones > 0.0) {
        hasta.y -= static_cast<float>(alto_botones) + sep;
    }
    return {desde, glm::max(hasta - desde, engine::Vector2(0.0f))};
}

TablaAjustada ajustar_tabla(const std::function<engine::Vector2(int)>& medir, int tamano,
                            engine::Vector2 relleno, const Rect& espacio, engine::Vector2 pantalla,
                            engine::Vector2 posicion, engine::Vector2 desplazar) {
    constexpr int LETRA_MINIMA = 14;
    // Taking the smaller of the two means padding that already starts below 16 x 12 is never
    // enlarged.
    const engine::Vector2 relleno_minimo = glm::min(relleno, engine::Vector2(16.0f, 12.0f));
    TablaAjustada t;
    t.tamano_letra = tamano;
    t.relleno = relleno;
    engine::Vector2 texto = medir(tamano);
    // Captures by reference, so each call sees the current text size and padding; `texto` has to
    // be measured again whenever the letter size changes.
    auto cabe = [&] {
        const engine::Vector2 total = texto + t.relleno * 2.0f;
        return total.x <= espacio.tamano.x && total.y <= espacio.tamano.y;
    };
    if (!cabe()) {
        // Padding gives way before the letters do. The spare room is halved because padding is on
        // both sides: 500 px of space and 460 px of text leave 20 each.
        const engine::Vector2 sobra = glm::max(espacio.tamano - texto, engine::Vector2(0.0f)) * 0.5f;
        t.relleno = glm::max(glm::min(t.relleno, sobra), relleno_minimo);
    }
    // Steps of 2 that never go below 14: 20 can drop to 18, 16 and 14, but 15 stays at 15. The
    // table may still be too big when this ends.
    while (!cabe() && t.tamano_letra - 2 >= LETRA_MINIMA) {
        t.tamano_letra -= 2;
        texto = medir(t.tamano_letra);
    }
    t.rect = colocar_tabla(texto, t.relleno, pantalla, posicion, desplazar);
    const engine::Vector2 hasta = espacio.posicion + espacio.tamano - t.rect.tamano;
    // For a table larger than the space, the upper limit would fall below the lower one; the inner
    // max pins it to the top left corner instead.
    t.rect.posicion = glm::clamp(t.rect.posicion, espacio.posicion, glm::max(hasta, espacio.posicion));
    return t;
}

BotonesFin botones_bajo_tabla(const Rect& tabla, engine::Vector2 pantalla, engine::Vector2 boton,
                              double separacion) {
    BotonesFin b;
    const float sep = static_cast<float>(separacion);
    float x = tabla.posicion.x + (tabla.tamano.x - boton.x) / 2.0f;
    float y = tabla.posicion.y + tabla.tamano.y + sep;
    // The inner max keeps the limits in order when the button is wider than the screen, since
    // std::clamp needs low <= high.
    x = std::clamp(x, 8.0f, std::max(8.0f, pantalla.x - boton.x - 8.0f));
    y = std::clamp(y, 8.0f, std::max(8.0f, pantalla.y - boton.y - 8.0f));
    b.otra_vez = {x, y};
    const float abajo = y + boton.y + sep;
    // Tests the bottom edge of the second button. On a 720 px screen with 60 px buttons and 10 px
    // separation, y = 570 stacks them (700 <= 712), while y = 590 reaches 720 and puts them side
    // by side.
    if (abajo + boton.y > pantalla.y - 8.0f) {
        // Side by side as a pair, so the second never lands on the first at a screen edge.
        const float par = 2.0f * boton.x + sep;
        const float x0 = std::clamp(tabla.posicion.x + (tabla.tamano.x - par) / 2.0f, 8.0f,
                                    std::max(8.0f, pantalla.x - par - 8.0f));
        b.otra_vez = {x0, y};
        b.reiniciar = {x0 + boton.x + sep, y};
    } else {
        b.reiniciar = {x, abajo};
    }
    return b;
}

// Positions are offsets around x = 0, so a stacked button starts half its width to the left and a
// pair leaves half the separation on each side. Stacking needs room for two buttons and two gaps,
// with 4 px left over at the bottom.
BotonesFin botones_en_foto(double fondo_panel_en_pantalla, double alto_pantalla,
                           engine::Vector2 boton, double separacion) {
    BotonesFin b;
    const float sep = static_cast<float>(separacion);
    if (fondo_panel_en_pantalla + 2.0 * separacion + 2.0 * boton.y <= alto_pantalla - 4.0) {
        b.otra_vez = {-boton.x / 2.0f, sep};
        b.reiniciar = {-boton.x / 2.0f, sep + boton.y + sep};
    } else {
        b.otra_vez = {-boton.x - sep / 2.0f, sep};
        b.reiniciar = {sep / 2.0f, sep};
    }
    return b;
}

double derecha_fila_pausa(std::optional<double> izquierda_engranaje, int espacio_engranaje) {
    constexpr double SEPARACION = 8.0;
    return izquierda_engranaje ? *izquierda_engranaje + SEPARACION : espacio_engranaje + 10.0;
}

const char* texto_boton_pausa(bool pausado) {
    return pausado ? "REANUDAR" : "PAUSAR";
}

std::string texto_distancia(double valor, const std::vector<EntradaDistancia>* lista) {
    if (lista != nullptr) {
        for (const EntradaDistancia& d : *lista) {
            // The first entry less than 0.5 away wins, so 1099.6 finds an entry of 1100. With a
            // null list or no match, the rounded number is shown, such as "1100m".
            if (std::abs(d.valor - valor) < 0.5) {
                return d.etiqueta;
            }
        }
    }
    return formato("%dm", static_cast<int>(std::round(valor)));
}

}  // namespace zrv
