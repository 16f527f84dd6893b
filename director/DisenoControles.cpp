/*
 * Computes the geometry of the touch buttons and decides whether they show, without touching the
 * scene. Button centres are worked out as distances from a bottom corner and then turned into
 * top-left screen rectangles, while icon polygons are built in button coordinates with y downward,
 * so the two steps use opposite vertical senses. No state is kept between calls, so a caller can
 * repeat them whenever the screen or the measures change.
 */
#include "director/DisenoControles.h"

#include <cmath>

namespace zrv {

namespace {

engine::Vector2 v2(double x, double y) {
    return {static_cast<float>(x), static_cast<float>(y)};
}

std::vector<engine::Vector2> circulo(engine::Vector2 c, double r, int puntos) {
    std::vector<engine::Vector2> p;
    p.reserve(static_cast<size_t>(puntos));
    for (int i = 0; i < puntos; ++i) {
        const double a = engine::TAU * i / puntos;
        p.push_back(c + v2(std::cos(a) * r, std::sin(a) * r));
    }
    return p;
}

}  // namespace

std::vector<BotonPad> botones_pad(const MedidasPad& m) {
    const double W = m.ancho_boton;
    const double H = m.alto_boton;
    const double C = m.tamano_boton_latigo;
    // The cross is placed from the margin inward. With the default sizes X = 16 + 72 + 10 + 44 =
    // 142 and paso_x = 44 + 10 + 36 = 90, so the button nearest the edge has its centre at 142 -
    // 90 = 52 and its side at 52 - 36 = 16, exactly the margin.
    const double X = m.margen_borde + W + m.separacion + C / 2.0;
    const double Y = m.margen_borde + H + m.separacion + C / 2.0;
    const double paso_x = C / 2.0 + m.separacion + W / 2.0;
    const double paso_y = C / 2.0 + m.separacion + H / 2.0;
    const auto D = Esquina::AbajoDerecha;
    // Horizontal offsets grow leftward from the right edge here, so the left button adds paso_x
    // and the right one subtracts it.
    std::vector<BotonPad> b = {
        {"arreo", "ARREO", Icono::Arriba, D, v2(X, Y + paso_y), v2(W, H)},
        {"frenar", "FRENAR", Icono::Abajo, D, v2(X, Y - paso_y), v2(W, H)},
        {"girar_izquierda", "CARRIL", Icono::Izquierda, D, v2(X + paso_x, Y), v2(W, H)},
        {"girar_derecha", "CARRIL", Icono::Derecha, D, v2(X - paso_x, Y), v2(W, H)},
        {"latigazo_derecho", "LÁTIGO", Icono::Circulo, D, v2(X, Y), v2(C, C)},
    };
    if (m.mostrar_boton_camara) {
        const double w = m.ancho_boton_camara;
        b.push_back({"cambiar_camara", m.texto_boton_camara, Icono::Camara, Esquina::AbajoIzquierda,
                     v2(m.margen_borde + w / 2.0, m.margen_borde + H / 2.0), v2(w, H)});
    }
    return b;
}

void rect_en_pantalla(const BotonPad& b, engine::Vector2 pantalla, engine::Vector2& posicion,
                      engine::Vector2& tamano) {
    tamano = b.tamano;
    // The centre is measured upward and the screen downward, so the centre and half the height are
    // both subtracted. On a screen 800 high, a centre of 52 and a height of 72 give 800 - 52 - 36
    // = 712.
    const float y = pantalla.y - b.centro.y - b.tamano.y / 2.0f;
    if (b.esquina == Esquina::AbajoDerecha) {
        posicion = {pantalla.x - b.centro.x - b.tamano.x / 2.0f, y};
    } else {
        posicion = {b.centro.x - b.tamano.x / 2.0f, y};
    }
}

std::vector<FormaIcono> formas_icono(Icono icono, engine::Vector2 t, double ancho_flecha,
                                     double alto_flecha, double altura_en_boton,
                                     double radio_circulo) {
    const engine::Vector2 c = v2(t.x / 2.0, t.y * altura_en_boton);
    const double mx = ancho_flecha / 2.0;
    const double my = alto_flecha / 2.0;
    std::vector<FormaIcono> f;
    switch (icono) {
        case Icono::Arriba:
            f.push_back({{c + v2(0, -my), c + v2(mx, my), c + v2(-mx, my)}, c});
            break;
        case Icono::Abajo:
            f.push_back({{c + v2(0, my), c + v2(-mx, -my), c + v2(mx, -my)}, c});
            break;
        case Icono::Izquierda:
            f.push_back({{c + v2(-mx, 0), c + v2(mx, -my), c + v2(mx, my)}, c});
            break;
        case Icono::Derecha:
            f.push_back({{c + v2(mx, 0), c + v2(-mx, my), c + v2(-mx, -my)}, c});
            break;
        case Icono::Circulo:
            f.push_back({circulo(c, radio_circulo, 24), c});
            break;
        case Icono::Camara: {
            const double w = 0.87 * ancho_flecha;
            const double h = 0.7 * alto_flecha;
            const double tl = 0.4 * ancho_flecha;
            const double r = 0.25 * alto_flecha;
            // The lens sticks out tl beyond the right side of the body, so the body moves left by
            // half of that and the two together stay centred on c.
            const engine::Vector2 b = c + v2(-tl / 2.0, r / 2.0);
            f.push_back({{b + v2(-w / 2, -h / 2), b + v2(w / 2, -h / 2), b + v2(w / 2, h / 2),
                          b + v2(-w / 2, h / 2)},
                         b});
            // The lens starts one unit inside the body, and the reels below sink one unit into its
            // top, so the filled shapes overlap without a gap.
            f.push_back({{b + v2(w / 2 - 1, -0.12 * h), b + v2(w / 2 + tl, -h / 2),
                          b + v2(w / 2 + tl, h / 2), b + v2(w / 2 - 1, 0.12 * h)},
                         b + v2(w / 2 + tl / 2, 0)});
            for (double dx : {-0.22 * w, 0.26 * w}) {
                const engine::Vector2 rc = b + v2(dx, -h / 2 - r + 1);
                f.push_back({circulo(rc, r, 24), rc});
                // The hub follows its reel because shapes are filled in order and it must land on
                // top.
                f.push_back({circulo(rc, 0.35 * r, 24), rc, true});
            }
            break;
        }
    }
    return f;
}

std::vector<engine::Vector2> agrandar(const std::vector<engine::Vector2>& puntos,
                                      engine::Vector2 centro, double g) {
    std::vector<engine::Vector2> r;
    r.reserve(puntos.size());
    for (const engine::Vector2& p : puntos) {
        const engine::Vector2 d = p - centro;
        const float largo = glm::length(d);
        // A point lying on the centre has no direction to move in; it is kept as it is, which also
        // avoids dividing by zero.
        r.push_back(largo > 0.0f ? p + d / largo * static_cast<float>(g) : p);
    }
    return r;
}

bool mostrar_pad(const EstadoPad& e) {
    const bool activos = e.mostrar_siempre || e.pantalla_tactil || e.controles_en_pantalla;
    if (!activos) {
        return false;
    }
    if (e.ocultar_hasta_la_partida && e.pantalla_inicio) {
        return false;
    }
    if (e.ocultar_en_pausa && e.pausado) {
        return false;
    }
    if (e.ocultar_al_terminar && e.terminada) {
        return false;
    }
    return true;
}

}  // namespace zrv
