/*
 * Decides from plain numbers and vectors, with no engine nodes involved. The freeze check carries
 * its memory between frames in EstadoCongelado, and the zoom functions edit a VistaFoto in place;
 * the rest compute a result from their arguments. FotoFinish calls chequear_congelado until the
 * picture is taken, places the camera through lado_camara_foto, centro_del_lote and
 * ubicar_camara_foto, then lays out the panel. zoom_a and arrastrar both finish in limitar_vista,
 * which relies on a zoom of at least 1.
 */
#include "start_finish/EncuadreFoto.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace zrv {

using engine::Vector2;
using engine::Vector3;

// Switching on does not end the check: the same call goes on to the freeze test, so both answers
// can be true at once, for instance when a winner is already known on the first check.
DecisionFoto chequear_congelado(const ParametrosCongelado& p, EstadoCongelado& e, double falta,
                                bool hay_ganador) {
    DecisionFoto d;
    if (!e.encendida) {
        if (hay_ganador || (falta >= 0.0 && falta <= p.distancia_para_encender)) {
            d.encender = true;
            e.encendida = true;
        } else {
            // Leaves falta_anterior untouched while the view is off, so the first check after
            // switching on has no earlier distance and predicts a step of 0.
            return d;
        }
    }
    if (p.usar_prediccion) {
        double paso = 0.0;
        // A step counts only between two known distances that shrink. An unknown distance (−1) or
        // a leader measured farther away than before gives 0, which reduces the test below to the
        // plain distance.
        if (e.falta_anterior >= 0.0 && falta >= 0.0 && e.falta_anterior > falta) {
            paso = e.falta_anterior - falta;
        }
        e.falta_anterior = falta;
        // Taken in the last frame before the leader would pass the line at its present pace.
        if (falta >= 0.0 && falta - paso <= p.ajuste_nariz) {
            d.congelar = true;
            return d;
        }
    } else if (falta >= 0.0 && falta <= p.congelar_antes_de_la_raya) {
        d.congelar = true;
        return d;
    }
    // Last resort for both modes: a known winner freezes the picture even when the distance is
    // unknown or never came within the threshold.
    if (hay_ganador) {
        d.congelar = true;
    }
    return d;
}

Vector3 lado_camara_foto(const Vector3& avance, bool invertir_lado) {
    // For travel along −Z the cross product gives +X. The sign matters to both callers of the
    // result: the camera offset and the axis on which the field is measured.
    Vector3 lado = engine::normalized_or_zero(glm::cross(avance, Vector3(0, 1, 0)));
    return invertir_lado ? -lado : lado;
}

// Takes the midpoint of the two extremes, not the average, so a bunch on one side does not pull
// the centre towards it. Projections of −2, 5 and 6 give (−2 + 6) / 2 = 2, that is p + 2t. `t` has
// to be a unit vector for these to be distances.
Vector3 centro_del_lote(const Vector3& p, const Vector3& t, const std::vector<Vector3>& enrutadores,
                        double* menor, double* mayor) {
    if (enrutadores.empty()) {
        // The out parameters are not written on this path, so a caller that reads them must set
        // them beforehand.
        return p;
    }
    double lo = std::numeric_limits<double>::infinity();
    double hi = -lo;
    for (const Vector3& r : enrutadores) {
        const double s = glm::dot(r - p, t);
        lo = std::min(lo, s);
        hi = std::max(hi, s);
    }
    if (menor != nullptr) {
        *menor = lo;
    }
    if (mayor != nullptr) {
        *mayor = hi;
    }
    Vector3 c = p + t * static_cast<float>((lo + hi) / 2.0);
    // Keeps the height of `p`, so a slope in `t` cannot raise or lower the aim.
    c.y = p.y;
    return c;
}

CamaraFoto ubicar_camara_foto(const Vector3& mira_base, const Vector3& lado,
                              double distancia_lateral, double altura, double altura_mira) {
    const Vector3 up(0, 1, 0);
    CamaraFoto c;
    // Both heights are measured from mira_base, so the camera looks downwards when altura exceeds
    // altura_mira.
    c.posicion = mira_base - lado * static_cast<float>(distancia_lateral) +
                 up * static_cast<float>(altura);
    c.mira = mira_base + up * static_cast<float>(altura_mira);
    return c;
}

// Works from the width down to the height. With the defaults on a 1000 × 1000 screen: w = 700, pw
// = 680, ph = 680 × 420 / 1200 = 238, b = 36, h = 238 + 36 + 20 = 294, well under the cap of 800.
DisenoPanel disenar_panel(const ParametrosPanel& p, double W, double H) {
    DisenoPanel d;
    const double m = p.margen_interno;
    const double w = W * p.ancho_relativo;
    const double pw = w - 2 * m;
    double ph = pw * p.alto_foto / std::max(p.ancho_foto, 1);
    double b = 0.0;
    if (p.mostrar_titulo) {
        // The title takes precedence over the close button in setting the band, and the band grows
        // with the title's scale: 34 × 1.2 = 40.8.
        b = 34.0 * p.escala_titulo;
    } else if (p.mostrar_boton_cerrar) {
        b = 36.0;
    }
    double h = ph + b + 2 * m;
    const double cap = H * std::clamp(p.alto_maximo_relativo, 0.3, 1.0);
    if (h > cap) {
        // Only the picture gives up height; band and margins stay whole. On a screen 300 high the
        // cap is 240, so ph = 240 − 36 − 20 = 184 instead of 238 for the same 680 width.
        ph = cap - b - 2 * m;
        h = cap;
        d.foto_cubre = true;
    }
    const double px = std::clamp(static_cast<double>(p.posicion_foto.x), 0.0, 1.0);
    const double py = std::clamp(static_cast<double>(p.posicion_foto.y), 0.0, 1.0);
    // posicion_foto is a share of the free space: 0 puts the panel at the left, 1 at the right and
    // 0.5 in the middle, before the pixel offsets are added. A panel wider than the screen has no
    // free space and starts from 0.
    d.posicion = Vector2(static_cast<float>(std::max(0.0, W - w) * px + p.desplazar_foto.x),
                         static_cast<float>(std::max(0.0, H - h) * py + p.desplazar_foto.y +
                                            p.margen_arriba));
    d.tamano = Vector2(static_cast<float>(w), static_cast<float>(h));
    d.banda = b;
    d.titulo_posicion = Vector2(static_cast<float>(m), static_cast<float>(m));
    d.marco_posicion = Vector2(static_cast<float>(m), static_cast<float>(m + b));
    d.marco_tamano = Vector2(static_cast<float>(pw), static_cast<float>(ph));
    // 110 is the close button's width, so its right edge ends at the inner margin. It must agree
    // with cerrar_tamano and with ANCHO_CERRAR in FotoFinish.
    d.cerrar_posicion = Vector2(static_cast<float>(w - 110.0 - m), static_cast<float>(m));
    d.zoom_tamano = Vector2(static_cast<float>(p.ancho_boton_zoom),
                            static_cast<float>(p.alto_boton_zoom));
    d.alejar_posicion = Vector2(static_cast<float>(m), static_cast<float>(m));
    d.acercar_posicion = Vector2(
        static_cast<float>(m + p.ancho_boton_zoom + p.separacion_botones_zoom),
        static_cast<float>(m));
    return d;
}

double fraccion_raya(bool raya_automatica, std::optional<double> x_proyectado, double posicion_raya,
                     int ancho_foto) {
    if (!raya_automatica || !x_proyectado) {
        return std::clamp(posicion_raya, 0.0, 1.0);
    }
    // Pixel 300 of a picture 1200 wide gives 0.25. A point projected outside the picture is held
    // at the nearer edge.
    return std::clamp(*x_proyectado / std::max(1, ancho_foto), 0.0, 1.0);
}

std::string texto_titulo(bool hay_photo_finish, double diferencia) {
    if (!hay_photo_finish) {
        return "FOTO DE LLEGADA";
    }
    char buf[64];
    std::snprintf(buf, sizeof buf, "¡PHOTO FINISH!   por %.2f", diferencia);
    return buf;
}

namespace {

void reemplazar(std::string& s, const std::string& de, const std::string& a) {
    // Searching resumes after the inserted text, so a replacement that contains `de` is not
    // replaced again. `de` must not be empty, or the search would never run out.
    for (size_t i = s.find(de); i != std::string::npos; i = s.find(de, i + a.size())) {
        s.replace(i, de.size(), a);
    }
}

std::string linea(int puesto, const std::string& nombre) {
    return std::to_string(puesto) + ".  " + nombre + "\n";
}

}  // namespace

std::string nombre_corto(const std::string& nombre, bool es_jugador) {
    std::string s = nombre;
    // The longer prefix has to go first: removing "Enrutador_" beforehand would leave "Caballo7",
    // which this replacement no longer matches.
    reemplazar(s, "Enrutador_Caballo", "N° ");
    reemplazar(s, "Enrutador_", "");
    if (es_jugador) {
        s += "   <-- TU";
    }
    return s;
}

std::string texto_orden(const std::vector<std::optional<std::string>>& orden, int cuantos,
                        int puesto_jugador) {
    if (orden.empty()) {
        return {};
    }
    const int k = std::min(cuantos, static_cast<int>(orden.size()));
    std::string t;
    for (int i = 0; i < k; ++i) {
        // A freed router's row is skipped but its number is not reused, so the places of those
        // behind it stay true.
        if (orden[static_cast<size_t>(i)]) {
            t += linea(i + 1, *orden[static_cast<size_t>(i)]);
        }
    }
    // Adds the player's own row when it lies beyond the list. With 5 rows shown and the player
    // 9th, the text runs 1 to 5, "...", 9; a player in 6th place follows directly, without the
    // dots.
    if (puesto_jugador > k && puesto_jugador <= static_cast<int>(orden.size())) {
        if (puesto_jugador > k + 1) {
            t += "...\n";
        }
        const auto& nombre = orden[static_cast<size_t>(puesto_jugador - 1)];
        if (nombre) {
            t += linea(puesto_jugador, *nombre);
        }
    }
    return t;
}

void limitar_vista(VistaFoto& v, const Vector2& marco) {
    const float z = static_cast<float>(v.zoom);
    // At zoom 2 in a frame 680 wide, x may run from −680 to 0; at zoom 1 the range shrinks to 0.
    // Below zoom 1 the lower bound would exceed the upper one, which std::clamp does not allow.
    v.posicion.x = std::clamp(v.posicion.x, marco.x * (1.0f - z), 0.0f);
    v.posicion.y = std::clamp(v.posicion.y, marco.y * (1.0f - z), 0.0f);
}

bool zoom_a(VistaFoto& v, double z, const Vector2& pivote, const Vector2& marco,
            double zoom_maximo) {
    // The inner max keeps the bounds in order when zoom_maximo is set below 1; the zoom is then
    // fixed at 1.
    z = std::clamp(z, 1.0, std::max(1.0, zoom_maximo));
    if (std::abs(z - v.zoom) < 0.0001) {
        return false;
    }
    // Keeps the picture point under the pivot where it is: from position 0 and zoom 1 to 2 about
    // 100, the position becomes 100 − 100 × 2 = −100. It needs the old zoom for the ratio, while
    // limitar_vista needs the new one, hence the order.
    v.posicion = pivote - (pivote - v.posicion) * static_cast<float>(z / v.zoom);
    v.zoom = z;
    limitar_vista(v, marco);
    return true;
}

void arrastrar(VistaFoto& v, const Vector2& movimiento, const Vector2& marco) {
    if (v.zoom <= 1.0) {
        return;
    }
    v.posicion += movimiento;
    limitar_vista(v, marco);
}

Vector2 pivote_botones(const VistaFoto& v, double raya_x, double raya_ancho, const Vector2& marco) {
    // The stripe's coordinates are in the unscaled picture, so they are scaled and shifted into
    // the frame: x 339, width 2, zoom 2 and position −100 give −100 + 340 × 2 = 580.
    return Vector2(static_cast<float>(v.posicion.x + (raya_x + raya_ancho / 2.0) * v.zoom),
                   marco.y / 2.0f);
}

}  // namespace zrv
