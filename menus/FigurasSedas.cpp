/*
 * Builds small vector figures as node trees and later recolours them in place. Each builder
 * returns a box that the caller owns, with a scaled Marco node fitted inside it, while this object
 * keeps Refs to the shapes and shares the materials through _figuras and _caballos_fig. refrescar
 * walks those two lists to apply the chosen colours and designs, so a new figure needs a refresh
 * before it shows them. The jacket and sleeve patterns come from a shader, whose formulas
 * patron_vista repeats on the CPU.
 */
#include "menus/FigurasSedas.h"

#include "engine/resources/Image.h"
#include "engine/ui/Node2D.h"

#include <algorithm>
#include <cmath>

namespace zrv {

using engine::Color;
using engine::Vector2;
using engine::ui::Line2D;
using engine::ui::Polygon2D;

// Reduces UV to one mask k and mixes the two colours by it, so a diseno without a branch leaves k
// at 0 and shows plain color_1. UV.y grows downward and is flipped into v first. material and
// refrescar set the uniforms by name, so renaming one means changing it there too.
const char* const FigurasSedas::CODIGO_VISTA = R"(
uniform vec4 color_1 : source_color = vec4(1.0);
uniform vec4 color_2 : source_color = vec4(0.0, 0.0, 0.0, 1.0);
uniform int diseno = 0;
uniform float cantidad = 5.0;
uniform bool manga = false;

float cuando(bool c) { return c ? 1.0 : 0.0; }
float fraccion(float x) { return x - floor(x); }
vec2 fraccion2(vec2 x) { return x - floor(x); }

float estrella(vec2 p, float r) {
    float a = atan(p.x, p.y);
    float seg = 6.2831853 / 5.0;
    float m = (a + seg * 0.5) - seg * floor((a + seg * 0.5) / seg);
    float an = abs(m - seg * 0.5);
    return cuando(length(p) <= r + (0.4 * r - r) * an / (seg * 0.5));
}

void fragment() {
    float u = UV.x;
    float v = 1.0 - UV.y;
    float k = 0.0;
    if (manga) {
        if (diseno == 1) k = cuando(fraccion(cantidad * u) >= 0.5);
        else if (diseno == 2) k = cuando(u >= 0.85);
        else if (diseno == 3) k = cuando(u < 0.22);
    } else if (diseno == 1) {
        k = cuando(fraccion(0.75 * cantidad * v) >= 0.5);
    } else if (diseno == 2) {
        k = cuando(fraccion(0.6 * cantidad * u) >= 0.5);
    } else if (diseno == 3) {
        k = cuando(abs((u - 0.5) - 0.8 * (v - 0.7)) < 0.13);
    } else if (diseno == 4) {
        k = cuando((u >= 0.5) != (v >= 0.66));
    } else if (diseno == 5) {
        k = cuando(u >= 0.5);
    } else if (diseno == 6) {
        float n = 0.6 * cantidad;
        k = cuando((fraccion((u + v) * n) >= 0.5) != (fraccion((u - v) * n) >= 0.5));
    } else if (diseno == 7) {
        vec2 d = fraccion2(0.8 * cantidad * vec2(u, v)) - vec2(0.5);
        k = cuando(length(d) <= 0.22);
    } else if (diseno == 8) {
        vec2 d = fraccion2(0.6 * cantidad * vec2(u, v)) - vec2(0.5);
        k = estrella(d, 0.42);
    } else if (diseno == 9) {
        k = estrella(vec2(u - 0.5, v - 0.72), 0.3);
    } else if (diseno == 10) {
        k = cuando(fraccion(0.5 * cantidad * v + 0.5 * cantidad * abs(u - 0.5)) >= 0.5);
    } else if (diseno == 11) {
        k = cuando(abs(u - 0.5) < 0.1 || abs(v - 0.75) < 0.09);
    }
    COLOR = vec4(mix(color_1.rgb, color_2.rgb, k), 1.0);
}
)";

const std::vector<Vector2> FigurasSedas::CUERPO = {{35, 12}, {50, 19}, {65, 12}, {78, 19}, {78, 92}, {22, 92}, {22, 19}};
const std::vector<Vector2> FigurasSedas::MANGA_I = {{22, 19}, {12, 22}, {2, 56}, {14, 61}, {22, 40}};
const std::vector<Vector2> FigurasSedas::MANGA_D = {{78, 19}, {88, 22}, {98, 56}, {86, 61}, {78, 40}};
// One entry per sleeve vertex, in the order of MANGA_I and MANGA_D. u runs from 0 at the shoulder
// to 1 at the cuff, which makes sleeve design 2 (u >= 0.85) a cuff band and design 3 (u < 0.22) a
// shoulder band.
const std::vector<Vector2> FigurasSedas::UV_MANGA = {{0, 0}, {0.1f, 0}, {1, 0}, {1, 1}, {0, 1}};
const std::vector<Vector2> FigurasSedas::CUELLO = {{42, 15}, {50, 24}, {58, 15}};
const std::vector<Vector2> FigurasSedas::CASQUETE = {
    {14.0f, 66.0f}, {14.3f, 53.4f}, {16.6f, 42.7f}, {20.6f, 33.7f}, {26.0f, 26.5f}, {32.5f, 21.0f},
    {39.9f, 17.1f}, {47.8f, 14.8f}, {56.0f, 14.0f}, {64.4f, 14.9f}, {71.7f, 17.6f}, {77.8f, 21.9f},
    {82.8f, 27.8f}, {86.4f, 35.0f}, {88.9f, 43.5f}, {90.1f, 53.2f}, {90.0f, 64.0f}};
const std::vector<Vector2> FigurasSedas::VISERA = {{86.0f, 60.0f}, {91.2f, 60.5f},  {96.9f, 61.8f}, {102.6f, 63.9f},
                                                   {107.8f, 66.7f}, {112.0f, 70.0f}, {104.8f, 71.7f}, {97.9f, 72.2f},
                                                   {91.3f, 71.6f},  {85.2f, 70.1f},  {80.0f, 68.0f}};
// A side view facing right on a 24 x 24 grid: head top right, straight back, tail down the left,
// one front and one hind leg.
const std::vector<Vector2> FigurasSedas::CABALLO = {
    {8.75f, 7.5f}, {14.5f, 7.5f}, {16.0f, 6.6f}, {17.6f, 4.8f}, {18.5f, 3.6f}, {19.4f, 3.0f},
    {20.2f, 3.4f}, {21.2f, 5.2f}, {22.0f, 6.8f}, {21.6f, 7.6f}, {20.6f, 7.6f}, {19.6f, 8.4f},
    {18.8f, 10.0f}, {17.9f, 11.8f}, {17.5f, 13.6f}, {17.5f, 21.0f}, {16.3f, 21.0f}, {16.1f, 15.6f},
    {15.9f, 15.6f}, {16.1f, 21.0f}, {15.0f, 21.0f}, {15.0f, 15.0f}, {12.0f, 15.4f}, {9.5f, 15.0f},
    {9.5f, 21.0f}, {8.4f, 21.0f}, {8.3f, 16.2f}, {8.1f, 16.2f}, {8.1f, 21.0f}, {7.0f, 21.0f},
    {7.0f, 12.0f}, {6.4f, 10.6f}, {5.2f, 12.6f}, {3.8f, 14.8f}, {2.4f, 16.4f}, {2.0f, 14.6f},
    {2.8f, 11.6f}, {4.0f, 9.0f}, {5.2f, 7.4f}, {6.0f, 7.0f}, {7.4f, 7.1f}};

namespace {

// Using floor keeps stripes regular below zero, where -0.25 gives 0.75. The jacket needs this, as
// v at its hem is 1 - 80 / 56, about -0.43.
double fraccion(double x) { return x - std::floor(x); }
double cuando(bool c) { return c ? 1.0 : 0.0; }

// The angle is measured from +y, hence atan2(px, py), so one tip points up. an is the angle to the
// nearest tip, and the allowed radius falls linearly from r at a tip to 0.4 * r in a notch: for r
// = 0.3, from 0.3 to 0.12.
double estrella(double px, double py, double r) {
    const double a = std::atan2(px, py);
    const double seg = engine::TAU / 5.0;
    const double x = a + seg / 2.0;
    const double m = x - seg * std::floor(x / seg);  // in [0, seg) also for negative angles
    const double an = std::abs(m - seg / 2.0);
    return cuando(std::hypot(px, py) <= r + (0.4 * r - r) * an / (seg / 2.0));
}

}  // namespace

// Sleeves and jacket number their designs separately, and a number without a case gives plain
// ground. With cantidad 5, jacket design 1 turns v = 0.1 into 0.375, ground, and v = 0.2 into
// 0.75, pattern. The shader shares no code with this, so a changed factor or threshold has to be
// changed in both.
double patron_vista(int diseno, bool manga, double u, double v, double cantidad) {
    if (manga) {
        switch (diseno) {
            case 1: return cuando(fraccion(cantidad * u) >= 0.5);
            case 2: return cuando(u >= 0.85);
            case 3: return cuando(u < 0.22);
            default: return 0.0;
        }
    }
    switch (diseno) {
        case 1: return cuando(fraccion(0.75 * cantidad * v) >= 0.5);
        case 2: return cuando(fraccion(0.6 * cantidad * u) >= 0.5);
        case 3: return cuando(std::abs((u - 0.5) - 0.8 * (v - 0.7)) < 0.13);
        case 4: return cuando((u >= 0.5) != (v >= 0.66));
        case 5: return cuando(u >= 0.5);
        case 6: {
            const double n = 0.6 * cantidad;
            return cuando((fraccion((u + v) * n) >= 0.5) != (fraccion((u - v) * n) >= 0.5));
        }
        case 7: return cuando(std::hypot(fraccion(0.8 * cantidad * u) - 0.5, fraccion(0.8 * cantidad * v) - 0.5) <= 0.22);
        case 8: return estrella(fraccion(0.6 * cantidad * u) - 0.5, fraccion(0.6 * cantidad * v) - 0.5, 0.42);
        case 9: return estrella(u - 0.5, v - 0.72, 0.3);
        case 10: return cuando(fraccion(0.5 * cantidad * v + 0.5 * cantidad * std::abs(u - 0.5)) >= 0.5);
        case 11: return cuando(std::abs(u - 0.5) < 0.1 || std::abs(v - 0.75) < 0.09);
        default: return 0.0;
    }
}

// The first colour decides success: if it can't be read, c1 and c2 stay as they were. An
// unreadable second colour is no failure, since c2 already holds the first.
bool par_de_muestra(const std::string& texto, Color& c1, Color& c2) {
    const std::size_t barra = texto.find('/');
    auto a = Color::from_hex(texto.substr(0, barra));
    if (!a) {
        return false;
    }
    c1 = *a;
    c2 = *a;
    if (barra != std::string::npos) {
        if (auto b = Color::from_hex(texto.substr(barra + 1))) {
            c2 = *b;
        }
    }
    return true;
}

// The first call also creates the white image that pieza puts on its polygons, so a material has
// to be requested before pieza runs. manga is fixed here; refrescar doesn't set it.
std::shared_ptr<engine::ui::CanvasMaterial> FigurasSedas::material(bool manga) {
    if (!_base) {
        _base = std::make_shared<engine::ui::CanvasMaterial>(CODIGO_VISTA);
        _blanco = engine::Image::create(1, 1, engine::ImageFormat::RGBA8);
        _blanco->fill(Color(1, 1, 1, 1));
    }
    auto m = _base->duplicate();  // same program, parameters of its own
    m->set_parameter("manga", manga);
    return m;
}

void FigurasSedas::linea(engine::Node& padre, FiguraJinete* f, const std::vector<Vector2>& puntos, bool cerrada,
                         float escala) {
    auto& l = padre.add_child(std::make_unique<Line2D>("Contorno"));
    l.points = puntos;
    l.closed = cerrada;
    l.joint_mode = engine::ui::LineJointMode::Round;
    l.antialiased = true;
    l.default_color = color_dorado;
    // The parent's scale also shrinks the stroke, so the width is divided by it: 1.5 at scale 0.5
    // is stored as 3 and shows as 1.5. The 0.01 floor avoids a division by zero for an empty box.
    l.width = static_cast<float>(grosor_linea / std::max(static_cast<double>(escala), 0.01));
    if (f != nullptr) {
        f->lineas.emplace_back(l);
    }
}

// uv must match puntos vertex by vertex, because the shader draws its pattern from UV alone and
// doesn't sample the texture.
void FigurasSedas::pieza(engine::Node& padre, FiguraJinete& f, const std::vector<Vector2>& puntos,
                         const std::vector<Vector2>& uv, std::shared_ptr<engine::ui::CanvasMaterial> mat, float escala) {
    auto& p = padre.add_child(std::make_unique<Polygon2D>("Pieza"));
    p.polygon = puntos;
    p.uv = uv;
    p.antialiased = true;
    p.texture = _blanco;
    p.material = std::move(mat);
    f.piezas.emplace_back(p);
    linea(padre, &f, puntos, true, escala);
}

// Cap shapes have no material and show the polygon's own colour. Each goes into two lists: gorra,
// which refrescar colours, and piezas, which pintar_plana_ultima fills.
void FigurasSedas::gorra(engine::Node& padre, FiguraJinete& f, float escala) {
    for (const auto* forma : {&CASQUETE, &VISERA}) {
        auto& p = padre.add_child(std::make_unique<Polygon2D>("Gorra"));
        p.polygon = *forma;
        p.antialiased = true;
        f.gorra.emplace_back(p);
        f.piezas.emplace_back(p);
        linea(padre, &f, *forma, true, escala);
    }
}

std::unique_ptr<engine::ui::Control> FigurasSedas::figura_jinete(Vector2 caja, bool con_gorra, const std::string& tipo,
                                                                 int indice) {
    auto box = std::make_unique<engine::ui::Control>("FiguraJinete");
    box->mouse_filter = engine::ui::MouseFilter::Ignore;
    box->set_custom_minimum_size(caja);
    const float arriba = con_gorra ? -36.0f : 4.0f;
    const float alto = con_gorra ? 132.0f : 94.0f;
    const float s = std::min(caja.x / 100.0f, caja.y / alto);
    auto& marco = box->add_child(std::make_unique<engine::ui::Node2D>("Marco"));
    marco.scale = {s, s};
    // Centres the frame and brings its top edge, arriba, into the box. A 100 x 66 box with a cap
    // gives s = min(1, 0.5) = 0.5 and position (25, 18), so frame y = -36 lands at 18 - 18 = 0.
    marco.position = {(caja.x - 100.0f * s) / 2.0f, (caja.y - alto * s) / 2.0f - arriba * s};

    FiguraJinete f;
    f.tipo = tipo;
    f.indice = indice;
    f.mangas[0] = material(true);
    f.mangas[1] = material(true);
    f.cuerpo = material(false);
    pieza(marco, f, MANGA_I, UV_MANGA, f.mangas[0], s);
    pieza(marco, f, MANGA_D, UV_MANGA, f.mangas[1], s);
    std::vector<Vector2> uv;
    // Both axes are divided by 56, the jacket's width, so the pattern isn't stretched; UV.y
    // therefore runs past 1, to 80 / 56 at the hem.
    for (const Vector2& p : CUERPO) {
        uv.emplace_back((p.x - 22.0f) / 56.0f, (p.y - 12.0f) / 56.0f);
    }
    pieza(marco, f, CUERPO, uv, f.cuerpo, s);
    linea(marco, &f, CUELLO, false, s);
    if (con_gorra) {
        auto& grupo = marco.add_child(std::make_unique<engine::ui::Node2D>("GrupoGorra"));
        grupo.position = {27.0f, -34.0f};
        grupo.scale = {0.44f, 0.44f};
        // The group's 0.44 multiplies Marco's scale, so the product is passed on; with s alone the
        // cap's outline would come out too thin.
        gorra(grupo, f, 0.44f * s);
    }
    _figuras.push_back(std::move(f));
    return box;
}

std::unique_ptr<engine::ui::Control> FigurasSedas::figura_gorra(Vector2 caja) {
    auto box = std::make_unique<engine::ui::Control>("FiguraGorra");
    box->mouse_filter = engine::ui::MouseFilter::Ignore;
    box->set_custom_minimum_size(caja);
    const float s = std::min(caja.x / 108.0f, caja.y / 66.0f);
    auto& marco = box->add_child(std::make_unique<engine::ui::Node2D>("Marco"));
    marco.scale = {s, s};
    // The cap's frame runs from x 8 to 116 and y 10 to 76, so its corner is moved back by 8 and 10
    // units.
    marco.position = {(caja.x - 108.0f * s) / 2.0f - 8.0f * s, (caja.y - 66.0f * s) / 2.0f - 10.0f * s};
    FiguraJinete f;
    f.tipo = "gorra";
    gorra(marco, f, s);
    _figuras.push_back(std::move(f));
    return box;
}

std::unique_ptr<engine::ui::Control> FigurasSedas::figura_caballo(Vector2 caja, const std::string& tipo, int indice,
                                                                  const std::string& raza) {
    auto box = std::make_unique<engine::ui::Control>("FiguraCaballo");
    box->mouse_filter = engine::ui::MouseFilter::Ignore;
    box->set_custom_minimum_size(caja);
    Vector2 f{1.0f, 1.0f};
    if (raza == "arabe") {
        f = {0.96f, 0.95f};
    } else if (raza == "cuartomilla") {
        f = {1.05f, 0.9f};
    } else if (raza == "ingles") {
        f = {0.97f, 1.07f};
    }
    // The outline covers 20 x 18 grid units, and 21 x 19.5 leaves room for the largest stretches:
    // 20 * 1.05 = 21 and 18 * 1.07 = 19.26.
    const float s = std::min(caja.x / 21.0f, caja.y / 19.5f);
    auto& marco = box->add_child(std::make_unique<engine::ui::Node2D>("Marco"));
    marco.scale = {s * f.x, s * f.y};
    // Puts grid point (12, 12), the middle of the outline, at the middle of the box. A 42 x 39 box
    // without stretch gives s = 2 and position (-3, -4.5).
    marco.position = caja * 0.5f - Vector2{12.0f * s * f.x, 12.0f * s * f.y};
    auto& p = marco.add_child(std::make_unique<Polygon2D>("Caballo"));
    p.polygon = CABALLO;
    p.antialiased = true;
    linea(marco, nullptr, CABALLO, true, s);
    _caballos_fig.push_back({tipo, indice, engine::Ref<Polygon2D>(p)});
    return box;
}

// Call it directly after the figura_jinete it is meant for, since it takes whatever entered
// _figuras last. With an empty list it does nothing.
void FigurasSedas::pintar_plana_ultima(const Color& relleno, const Color& contorno) {
    if (_figuras.empty()) {
        return;
    }
    FiguraJinete f = std::move(_figuras.back());
    _figuras.pop_back();
    for (const auto& ref : f.piezas) {
        if (Polygon2D* p = ref.get()) {
            // The pattern shader ignores the polygon's colour, so it has to go before relleno can
            // show.
            p->material = nullptr;
            p->color = relleno;
        }
    }
    for (const auto& ref : f.lineas) {
        if (Line2D* l = ref.get()) {
            l->default_color = contorno;
        }
    }
    // Runs after the piezas loop because the cap shapes are in both lists: just filled with
    // relleno, they end up in contorno.
    for (const auto& ref : f.gorra) {
        if (Polygon2D* p = ref.get()) {
            p->color = contorno;
        }
    }
}

void FigurasSedas::refrescar(const EstadoFiguras& e) {
    const Color manga_fondo = e.mangas_del_color_principal ? e.color_principal : e.color_diseno;
    const Color manga_dibujo = e.mangas_del_color_principal ? e.color_diseno : e.color_principal;
    for (FiguraJinete& f : _figuras) {
        int chaquetilla = e.chaquetilla;
        int mangas = e.mangas;
        Color c1 = e.color_principal, c2 = e.color_diseno, m1 = manga_fondo, m2 = manga_dibujo;
        if (e.muestras_multicolor && f.tipo != "vista" && !e.colores_de_muestra.empty()) {
            // The offsets start sleeves and flat figures elsewhere in the sample list, and the
            // double modulo keeps the index in range even for a negative k. With 4 samples, sleeve
            // 2 gives k = 7 and entry 3; k = -1 gives entry 3 too.
            int k = f.indice + (f.tipo == "manga" ? 5 : 0) + (f.tipo == "plana" ? 8 : 0);
            const int n = static_cast<int>(e.colores_de_muestra.size());
            Color a, b;
            // An unreadable sample leaves the chosen colours in place. A readable one also sets
            // the sleeve colours, whatever mangas_del_color_principal says.
            if (par_de_muestra(e.colores_de_muestra[static_cast<std::size_t>(((k % n) + n) % n)], a, b)) {
                c1 = m1 = a;
                c2 = m2 = b;
            }
        }
        // A "dibujo" shows its own jacket design with plain sleeves, a "manga" the reverse, a
        // "plana" neither; other types keep both chosen designs.
        if (f.tipo == "dibujo") {
            chaquetilla = f.indice;
            mangas = 0;
        } else if (f.tipo == "manga") {
            chaquetilla = 0;
            mangas = f.indice;
        } else if (f.tipo == "plana") {
            chaquetilla = 0;
            mangas = 0;
        }
        if (f.cuerpo) {
            f.cuerpo->set_parameter("color_1", c1);
            f.cuerpo->set_parameter("color_2", c2);
            f.cuerpo->set_parameter("diseno", chaquetilla);
            f.cuerpo->set_parameter("cantidad", e.cantidad);
        }
        for (const auto& m : f.mangas) {
            if (m) {
                m->set_parameter("color_1", m1);
                m->set_parameter("color_2", m2);
                m->set_parameter("diseno", mangas);
                m->set_parameter("cantidad", e.cantidad);
            }
        }
        for (const auto& ref : f.gorra) {
            if (Polygon2D* p = ref.get()) {
                p->color = e.color_gorra;
            }
        }
    }
    for (const FiguraCaballo& c : _caballos_fig) {
        Polygon2D* p = c.forma.get();
        if (p == nullptr) {
            continue;
        }
        // An index outside colores_pelaje falls back to color_caballo instead of reading past the
        // list.
        if (c.tipo == "pelaje" && c.indice >= 0 && c.indice < static_cast<int>(e.colores_pelaje.size())) {
            p->color = e.colores_pelaje[static_cast<std::size_t>(c.indice)];
        } else {
            p->color = e.color_caballo;
        }
    }
}

}  // namespace zrv
