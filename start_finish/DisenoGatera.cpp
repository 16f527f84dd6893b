/*
 * Turns a ParametrosGatera into stall positions, door hinges, plate colours and vertex arrays for
 * both gate models, without touching a scene. The frame is common: stalls run along x from x0 = -n
 * * A / 2 + corrimiento_lateral, the front row lies at the smaller z, and heights start at
 * altura_sobre_el_piso. Several builders work out x0 and the two z rows for themselves, so a
 * change to the frame has to be made in each. The mesh builders begin a SurfaceTool, let the quad,
 * box and wheel helpers append triangles to it, and commit it at the end.
 */
#include "start_finish/DisenoGatera.h"

#include "engine/resources/SurfaceTool.h"

#include <algorithm>
#include <cmath>

namespace zrv {

using engine::Color;
using engine::Vector3;

namespace {

// Text that does not parse gives opaque white.
Color hex(const char* text) { return Color::from_hex(text).value_or(Color(1, 1, 1, 1)); }

// Adds a triangle wound clockwise as seen from the side `hacia` points to.
void tri_hacia(engine::SurfaceTool& st, const Vector3& a, Vector3 b, Vector3 c,
               const Vector3& hacia) {
    // Swapping two corners reverses the winding, so callers may pass a triangle's corners in
    // either order. A triangle without area gives 0 here and is added as it stands.
    if (glm::dot(engine::clockwise_normal(a, b, c), hacia) < 0.0f) {
        std::swap(b, c);
    }
    st.add_vertex(a);
    st.add_vertex(b);
    st.add_vertex(c);
}

// A quad facing `normal`, with `arriba` as the image's up; UVs per RectUV, TL first.
void quad(engine::SurfaceTool& st, const Vector3& centro, const Vector3& normal,
          const Vector3& arriba, double ancho, double alto, const RectUV& uv) {
    // For normal +z and up +y this gives +x; for normal -z it gives -x. That change of sign keeps
    // an image readable from both ends of the gate.
    const Vector3 derecha = glm::cross(-normal, arriba);  // the viewer's right
    const Vector3 r = derecha * static_cast<float>(ancho / 2.0);
    const Vector3 u = arriba * static_cast<float>(alto / 2.0);
    const Vector3 tl = centro - r + u, tr = centro + r + u, br = centro + r - u,
                  bl = centro - r - u;
    // The normal holds for all six vertices, while each UV must be set before the vertex it
    // belongs to. The colour is not set here: the caller has to do it first.
    st.set_normal(normal);
    st.set_uv({uv.u0, uv.v0});
    st.add_vertex(tl);
    st.set_uv({uv.u1, uv.v0});
    st.add_vertex(tr);
    st.set_uv({uv.u1, uv.v1});
    st.add_vertex(br);
    st.set_uv({uv.u0, uv.v0});
    st.add_vertex(tl);
    st.set_uv({uv.u1, uv.v1});
    st.add_vertex(br);
    st.set_uv({uv.u0, uv.v1});
    st.add_vertex(bl);
}

Vector3 v3(double x, double y, double z) {
    return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
}

}  // namespace

// Entry i of this list and of COLORES_NUMEROS belong to the same stall number, i + 1. Both have 15
// entries, so they wrap together; a list of another length would pair plates and digits
// differently from stall 16 on.
const std::vector<std::string> COLORES_PLACAS = {
    "e53935", "ffffff", "1e63d6", "ffd400", "2eae4a", "111111", "ff7a00", "ff5fa2",
    "29c5f6", "8e24aa", "c8c8c8", "a4d65e", "7b4a2e", "8a1538", "d8c08c"};
const std::vector<std::string> COLORES_NUMEROS = {
    "ffffff", "111111", "ffffff", "111111", "ffffff", "ffd400", "111111", "111111",
    "d32f2f", "ffffff", "d32f2f", "111111", "ffffff", "ffd400", "111111"};

// Indexed by digit, row and column: for 7, row 0 fills all three columns and the other rows only
// the right one.
const char* const DIGITOS[10][5] = {
    {"111", "101", "101", "101", "111"}, {"010", "110", "010", "010", "111"},
    {"111", "001", "111", "100", "111"}, {"111", "001", "111", "001", "111"},
    {"101", "101", "111", "001", "001"}, {"111", "100", "111", "001", "111"},
    {"111", "100", "111", "101", "111"}, {"111", "001", "001", "001", "001"},
    {"111", "101", "111", "101", "111"}, {"111", "101", "111", "001", "111"},
};

// Sets just the colours and the two lists; the numeric defaults come from the header. The lists
// are copied, so COLORES_PLACAS and COLORES_NUMEROS must already be initialised when an object is
// built.
ParametrosGatera::ParametrosGatera()
    : color_estructura_nueva(hex("0b7a4b")),
      color_tabiques(hex("086339")),
      color_faja(hex("096b41")),
      color_panel_puerta(hex("0e8f58")),
      color_rejilla(hex("eef1f5")),
      color_ruedas(hex("141414")),
      colores_placas(COLORES_PLACAS),
      colores_numeros(COLORES_NUMEROS) {}

// The builders take n from here instead of reading cantidad_casillas, so their loops run at least
// once even for a count of 0 or a negative one.
int casillas_efectivas(int cantidad) { return std::max(cantidad, 1); }

// With 10 stalls of 3 m and no shift, stall 0 is centred at -15 + 1.5 = -13.5 and stall 9 at -15 +
// 28.5 = 13.5.
double x_centro_casilla(int k, int n, double ancho, double corrimiento) {
    return -n * ancho / 2.0 + corrimiento + (k + 0.5) * ancho;
}

// With n = 10, stall 0 shows 1 when the flag is set and 10 otherwise.
int numero_de_casilla(int i, int n, bool uno_en_menos_x) { return uno_en_menos_x ? i + 1 : n - i; }

// Number 16 wraps to cell 0 and so shows a 1. The result stays within 0..14, which keeps it off
// CELDA_PLACA.
int celda_de_numero(int numero) {
    return static_cast<int>(engine::fposmod(numero - 1, NUMEROS_ATLAS));
}

// Expects 0..15. Cell 6 is column 2 of row 1, so u runs from 0.5 to 0.75 and v from 0.25 to 0.5.
RectUV celda_atlas(int celda) {
    const float u = static_cast<float>(celda % 4) / 4.0f;
    const float v = static_cast<float>(celda / 4) / 4.0f;
    return {u, v, u + 0.25f, v + 0.25f};
}

// `vacio` is also the answer when the chosen entry is not valid hex. The empty test has to come
// first, because the wrap below divides by the list's size.
Color color_por_numero(const std::vector<std::string>& lista, int numero, const Color& vacio) {
    if (lista.empty()) {
        return vacio;
    }
    const auto i = static_cast<size_t>(engine::fposmod(numero - 1, static_cast<double>(lista.size())));
    return Color::from_hex(lista[i]).value_or(vacio);
}

double alto_del_cartel(double ancho, int imagen_ancho, int imagen_alto) {
    // A width of 0 would divide by zero, so it takes the fixed proportion: a banner 24.6 m wide
    // then stands about 3.60 m high.
    if (imagen_ancho > 0) {
        return ancho * imagen_alto / imagen_ancho;
    }
    return ancho * 300.0 / 2048.0;
}

// Compares the distances to the centres of the first and last stalls. With the defaults these lie
// at -13.5 and 13.5, so lx = -2 gives 11.5 < 15.5 and true. With a single stall both centres
// coincide and the answer is false.
bool uno_en_menos_x_por_posicion(double lx, const ParametrosGatera& p) {
    const int n = casillas_efectivas(p.cantidad_casillas);
    const double A = p.ancho_casilla;
    const double x0 = -n * A / 2.0 + p.corrimiento_lateral;
    return std::abs(lx - (x0 + A / 2.0)) < std::abs(lx - (x0 + (n - 0.5) * A));
}

// `instancia` equals the leaf's index in the returned list. Hinges sit 0.25 m inside the stall's
// edges, just clear of the partitions, which reach 0.225 m in. In a 3 m stall the 1.2 m leaves of
// malla_hoja then end at 1.45 and 1.55, leaving a 0.1 m gap.
std::vector<HojaPuerta> hojas_puerta(const ParametrosGatera& p) {
    const int n = casillas_efectivas(p.cantidad_casillas);
    const double A = p.ancho_casilla;
    const double x0 = -n * A / 2.0 + p.corrimiento_lateral;
    const double zc = p.corrimiento_adelante;
    const double zf = zc - p.largo_casilla / 2.0, zb = zc + p.largo_casilla / 2.0;
    const double yp = p.altura_sobre_el_piso + p.altura_puertas_del_piso;
    std::vector<HojaPuerta> hojas;
    hojas.reserve(static_cast<size_t>(4 * n));
    for (int i = 0; i < n; ++i) {
        for (const double z : {zf, zb}) {
            // The exact comparison works because z is a copy of zf. With largo_casilla at 0 both
            // rows would count as front.
            const bool delantera = z == zf;
            hojas.push_back({static_cast<int>(hojas.size()), v3(x0 + i * A + 0.25, yp, z), false,
                             delantera});
            hojas.push_back({static_cast<int>(hojas.size()), v3(x0 + (i + 1) * A - 0.25, yp, z),
                             true, delantera});
        }
    }
    return hojas;
}

// Places the mesh of malla_hoja, whose hinge is the local x = 0. At 90 degrees the free edge of a
// plain leaf moves from +x to -z; a mirrored one starts at -x and also ends at -z. The mirrored
// basis has determinant -1, so it reverses the triangles' winding.
engine::Transform3D transformacion_hoja(const HojaPuerta& hoja, double angulo) {
    engine::Transform3D t;
    t.origin = hoja.bisagra;
    if (hoja.espejada) {
        // Mirror first, then turn the other way: both leaves open outward through the front.
        t.basis = engine::basis_rotation({0, 1, 0}, static_cast<float>(-angulo)) *
                  engine::Basis(glm::vec3(-1, 0, 0), glm::vec3(0, 1, 0), glm::vec3(0, 0, 1));
    } else {
        t.basis = engine::basis_rotation({0, 1, 0}, static_cast<float>(angulo));
    }
    return t;
}

void agregar_quad_z(engine::SurfaceTool& st, const Vector3& centro, double ancho, double alto,
                    bool mira_menos_z, const RectUV& uv, const Color& color) {
    st.set_color(color);
    quad(st, centro, mira_menos_z ? Vector3(0, 0, -1) : Vector3(0, 0, 1), {0, 1, 0}, ancho, alto,
         uv);
}

// `tamano` holds full edge lengths, and the box is centred on `centro`. It adds 36 vertices with
// their own normals, so edges stay hard and no later normal pass is needed for a box.
void agregar_caja(engine::SurfaceTool& st, const Vector3& centro, const Vector3& tamano,
                  const Color& color) {
    st.set_color(color);
    st.set_uv({0, 0});
    const Vector3 h = tamano * 0.5f;
    struct Cara {
        Vector3 n, arriba;
        float ancho, alto;
    };
    // For each face: its normal, its up direction, then its extent across and along that up. The
    // top and bottom use z as up, so their height is tamano.z.
    const Cara caras[6] = {
        {{1, 0, 0}, {0, 1, 0}, tamano.z, tamano.y},  {{-1, 0, 0}, {0, 1, 0}, tamano.z, tamano.y},
        {{0, 0, 1}, {0, 1, 0}, tamano.x, tamano.y},  {{0, 0, -1}, {0, 1, 0}, tamano.x, tamano.y},
        {{0, 1, 0}, {0, 0, -1}, tamano.x, tamano.z}, {{0, -1, 0}, {0, 0, 1}, tamano.x, tamano.z},
    };
    for (const Cara& c : caras) {
        // The dot product picks the half size along the face's axis: for the bottom face it is
        // h.y, and the normal's sign moves the centre down by that much.
        const Vector3 centro_cara = centro + c.n * glm::dot(glm::abs(c.n), h);
        st.set_normal(c.n);
        const Vector3 derecha = glm::cross(-c.n, c.arriba) * (c.ancho / 2.0f);
        const Vector3 u = c.arriba * (c.alto / 2.0f);
        const Vector3 tl = centro_cara - derecha + u, tr = centro_cara + derecha + u,
                      br = centro_cara + derecha - u, bl = centro_cara - derecha - u;
        tri_hacia(st, tl, tr, br, c.n);
        tri_hacia(st, tl, br, bl, c.n);
    }
}

// Sets no normals, unlike the box and quad helpers, so the mesh it goes into must call
// generate_normals before committing.
void agregar_rueda(engine::SurfaceTool& st, const Vector3& centro, double radio, double ancho,
                   const Color& color) {
    constexpr int LADOS = 16;
    st.set_color(color);
    st.set_uv({0, 0});
    const float r = static_cast<float>(radio);
    const float hx = static_cast<float>(ancho / 2.0);
    auto punto = [&](int k, float x) {
        const double th = engine::TAU * k / LADOS;
        return centro + Vector3(x, r * static_cast<float>(std::cos(th)),
                                r * static_cast<float>(std::sin(th)));
    };
    for (int k = 0; k < LADOS; ++k) {
        const Vector3 a0 = punto(k, -hx), a1 = punto(k + 1, -hx);
        const Vector3 b0 = punto(k, hx), b1 = punto(k + 1, hx);
        // The mean of the four rim corners points out from the axle, since their x offsets cancel.
        // It tells tri_hacia which side of the tread is the outer one.
        const Vector3 fuera = (a0 + a1 + b0 + b1) * 0.25f - centro;
        const Vector3 hacia = {0, fuera.y, fuera.z};
        tri_hacia(st, a0, a1, b1, hacia);
        tri_hacia(st, a0, b1, b0, hacia);
        tri_hacia(st, centro + Vector3(-hx, 0, 0), a0, a1, {-1, 0, 0});
        tri_hacia(st, centro + Vector3(hx, 0, 0), b0, b1, {1, 0, 0});
    }
}

// Merges frame, partitions, plate bands and wheels into one surface told apart by vertex colour
// alone. n stalls need n + 1 rows of posts, hence the inclusive loop below.
engine::SurfaceArrays malla_estructura(const ParametrosGatera& p) {
    const int n = casillas_efectivas(p.cantidad_casillas);
    const double A = p.ancho_casilla, L = p.largo_casilla, W = n * A;
    const double x0 = -W / 2.0 + p.corrimiento_lateral, xm = x0 + W / 2.0;
    const double zc = p.corrimiento_adelante, zf = zc - L / 2.0, zb = zc + L / 2.0;
    const double y0 = p.altura_sobre_el_piso, H = p.alto_estructura, T = GROSOR_VIGA;
    const double yp = y0 + p.altura_puertas_del_piso;

    engine::SurfaceTool st;
    st.begin();
    for (int i = 0; i <= n; ++i) {
        const double x = x0 + i * A;
        agregar_caja(st, v3(x, y0 + H / 2, zf), v3(T, H, T), p.color_estructura_nueva);
        agregar_caja(st, v3(x, y0 + H / 2, zb), v3(T, H, T), p.color_estructura_nueva);
        agregar_caja(st, v3(x, y0 + H - 0.2, zc), v3(T, T, L), p.color_estructura_nueva);
        const double h = 0.75 * p.alto_puertas;
        // The partition is 0.4 m shorter than the stall because the posts reach 0.2 m in from each
        // end; that figure goes with GROSOR_VIGA. With doors of 7.6 m it is 5.7 m high.
        agregar_caja(st, v3(x, yp + h / 2, zc), v3(0.45, h, L - 0.4), p.color_tabiques);
    }
    for (const double z : {zf, zb}) {
        // Adding T carries the beams to the outer faces of the end posts: 30.4 m for ten stalls of
        // 3 m.
        agregar_caja(st, v3(xm, y0 + H, z), v3(W + T, 1.4 * T, 1.4 * T), p.color_estructura_nueva);
        agregar_caja(st, v3(xm, yp + p.alto_puertas + 0.4, z), v3(W + T, T, T),
                     p.color_estructura_nueva);
        agregar_caja(st, v3(xm, y0 + 0.45, z), v3(W + T, T, T), p.color_estructura_nueva);
        // The band is 0.25 m deep, so its face stands 0.125 m out from the row. malla_placas sets
        // its plates at 0.15 m, which leaves them just in front of it.
        agregar_caja(st, v3(xm, y0 + p.altura_placas, z), v3(W + T, p.tamano_placa + 0.4, 0.25),
                     p.color_faja);
    }
    if (p.mostrar_ruedas) {
        const double r = p.radio_ruedas;
        for (const double x : {x0 - 1.2, x0 + W + 1.2}) {
            for (const double z : {zf + 1.0, zb - 1.0}) {
                agregar_rueda(st, v3(x, y0 + r, z), r, 0.9, p.color_ruedas);
            }
            // Takes the gate edge nearer to this wheel pair, so the bar spans the 1.2 m from wheel
            // centre to end posts, plus half a beam at either end.
            const double e = x < x0 ? x0 : x0 + W;
            agregar_caja(st, v3((x + e) / 2, y0 + r, zc), v3(1.2 + T, 0.5, L - 1.0),
                         p.color_estructura_nueva);
        }
    }
    // Needed for the wheels, which bring no normals of their own.
    st.generate_normals();
    return st.commit_to_arrays();
}

// Each plate is two quads from the same atlas: the background cell and, on top, the digit cell,
// tinted by vertex colours. An empty colour list gives white plates with black digits.
engine::SurfaceArrays malla_placas(const ParametrosGatera& p, bool uno_en_menos_x) {
    const int n = casillas_efectivas(p.cantidad_casillas);
    const double A = p.ancho_casilla, L = p.largo_casilla;
    const double x0 = -n * A / 2.0 + p.corrimiento_lateral;
    const double zc = p.corrimiento_adelante;
    const double y = p.altura_sobre_el_piso + p.altura_placas;
    engine::SurfaceTool st;
    st.begin();
    for (const bool frente : {true, false}) {
        const double z = frente ? zc - L / 2.0 - 0.15 : zc + L / 2.0 + 0.15;
        // Pushes the digit 0.03 m further out than its plate, towards -z in front and +z behind;
        // in one plane the two would flicker.
        const double fuera = frente ? -0.03 : 0.03;
        for (int i = 0; i < n; ++i) {
            const int k = numero_de_casilla(i, n, uno_en_menos_x);
            const double x = x0 + (i + 0.5) * A;
            agregar_quad_z(st, v3(x, y, z), p.tamano_placa, p.tamano_placa, frente,
                           celda_atlas(CELDA_PLACA),
                           color_por_numero(p.colores_placas, k, Color(1, 1, 1, 1)));
            agregar_quad_z(st, v3(x, y, z + fuera), 0.9 * p.tamano_placa, 0.9 * p.tamano_placa,
                           frente, celda_atlas(celda_de_numero(k)),
                           color_por_numero(p.colores_numeros, k, Color(0, 0, 0, 1)));
        }
    }
    return st.commit_to_arrays();
}

engine::SurfaceArrays malla_cartel(const ParametrosGatera& p, double alto_cartel, int capa,
                                   const Color& tinte) {
    const int n = casillas_efectivas(p.cantidad_casillas);
    const double W = n * p.ancho_casilla;
    const double xm = -W / 2.0 + p.corrimiento_lateral + W / 2.0;
    const double BW = W * std::clamp(p.ancho_cartel, 0.1, 1.0);
    const double zf = p.corrimiento_adelante - p.largo_casilla / 2.0;
    const double y = p.altura_sobre_el_piso + p.alto_estructura + 0.3 + alto_cartel / 2.0;
    // Layer 1 lies 0.05 m outside layer 0 on both faces, so the letters stay in front of the
    // shape.
    const double dz = capa == 0 ? 0.05 : 0.1;
    engine::SurfaceTool st;
    st.begin();
    agregar_quad_z(st, v3(xm, y, zf - dz), BW, alto_cartel, true, RectUV{}, tinte);
    agregar_quad_z(st, v3(xm, y, zf + dz), BW, alto_cartel, false, RectUV{}, tinte);
    return st.commit_to_arrays();
}

// Built in the leaf's own space, hinge at x = 0 and bottom at y = 0, so one mesh serves all the
// leaves through transformacion_hoja.
engine::SurfaceArrays malla_hoja(const ParametrosGatera& p) {
    const double w = p.ancho_casilla / 2.0 - 0.3;
    const double h = p.alto_puertas;
    // Height of the solid panel below the grille: 3.8 m of 7.6 at a proportion of 0.5. At 0 the
    // grille quad has no height, and at 1 the panel has none. The panel takes the lower half of
    // the image, the grille the upper.
    const double c = h * (1.0 - std::clamp(p.proporcion_rejilla, 0.0, 1.0));
    engine::SurfaceTool st;
    st.begin();
    // Facing +z the image's left edge lies at x = 0, the hinge.
    agregar_quad_z(st, v3(w / 2, c / 2, 0), w, c, false, RectUV{0, 0.5f, 1, 1},
                   p.color_panel_puerta);
    agregar_quad_z(st, v3(w / 2, (c + h) / 2, 0), w, h - c, false, RectUV{0, 0, 1, 0.5f},
                   p.color_rejilla);
    return st.commit_to_arrays();
}

// Lists boxes as data, with names numbered from the -x end and a colour index instead of a colour.
// The list is never empty: the dividers and the roof do not depend on any switch.
std::vector<CajaVieja> cajas_modelo_viejo(const ParametrosGatera& p) {
    const int n = casillas_efectivas(p.cantidad_casillas);
    const double A = p.ancho_casilla, L = p.largo_casilla;
    const double x0 = -n * A / 2.0 + p.corrimiento_lateral;
    const double zc = p.corrimiento_adelante, y0 = p.altura_sobre_el_piso;
    const double hd = p.alto_casilla * std::clamp(p.proporcion_alto_puerta, 0.1, 1.0);
    std::vector<CajaVieja> cajas;
    for (int i = 0; i <= n; ++i) {
        cajas.push_back({"Divisor_" + std::to_string(i), v3(x0 + i * A, y0 + p.alto_casilla / 2, zc),
                         v3(p.grosor_divisor, p.alto_casilla, L), 0});
    }
    // Subtracting one divider's thickness makes the door fit between two dividers: 2.75 m in a 3 m
    // stall.
    const Vector3 puerta = v3(A - p.grosor_divisor, hd, p.grosor_puerta);
    if (p.puertas_traseras) {
        for (int i = 0; i < n; ++i) {
            cajas.push_back({"PuertaTrasera_" + std::to_string(i),
                             v3(x0 + (i + 0.5) * A, y0 + hd / 2, zc + L / 2), puerta, 1});
        }
    }
    if (p.puertas_delanteras) {
        for (int i = 0; i < n; ++i) {
            cajas.push_back({"PuertaDelantera_" + std::to_string(i),
                             v3(x0 + (i + 0.5) * A, y0 + hd / 2, zc - L / 2), puerta, 1});
        }
    }
    cajas.push_back({"Techo", v3(x0 + n * A / 2, y0 + p.alto_casilla + p.alto_techo / 2, zc),
                     v3(n * A + p.grosor_divisor, p.alto_techo, L), 2});
    if (p.mostrar_numeros) {
        // Centre height of the number boards, which rest on the roof: 4 + 0.35 + 0.3 = 4.65 m with
        // the defaults.
        const double yb = y0 + p.alto_casilla + p.alto_techo + p.alto_cartel / 2;
        for (int i = 0; i < n; ++i) {
            cajas.push_back({"Cartel_" + std::to_string(i), v3(x0 + (i + 0.5) * A, yb, zc - L / 2),
                             v3(0.8 * A, p.alto_cartel, p.grosor_puerta), 3});
        }
    }
    return cajas;
}

engine::SurfaceArrays malla_numeros_viejos(const ParametrosGatera& p) {
    if (!p.mostrar_numeros) {
        return {};
    }
    const int n = casillas_efectivas(p.cantidad_casillas);
    const double A = p.ancho_casilla, L = p.largo_casilla;
    const double x0 = -n * A / 2.0 + p.corrimiento_lateral, xm = x0 + n * A / 2.0;
    const double zc = p.corrimiento_adelante, y0 = p.altura_sobre_el_piso;
    const double yb = y0 + p.alto_casilla + p.alto_techo + p.alto_cartel / 2;
    // Distance from the board's middle plane to a digit's, so the digit's back touches the board:
    // 0.09 + 0.06 = 0.15 m.
    const double s = p.grosor_puerta / 2 + p.grosor_trazo / 2;
    const double d = p.separacion_digitos, celda = p.alto_numero / 5.0;

    struct Cara {
        double z;
        bool espejo;
    };
    std::vector<Cara> caras;
    // The two faces get opposite mirroring, because text that reads correctly from one side is
    // reversed from the other.
    if (p.numeros_en_ambas_caras) {
        caras = {{zc - L / 2 - s, p.voltear_numeros}, {zc - L / 2 + s, !p.voltear_numeros}};
    } else {
        caras = {{p.numeros_del_otro_lado ? zc - L / 2 + s : zc - L / 2 - s, p.voltear_numeros}};
    }
    engine::SurfaceTool st;
    st.begin();
    bool alguna = false;
    for (const Cara& cara : caras) {
        for (int i = 0; i < n; ++i) {
            const std::string texto = std::to_string(p.numerar_al_reves ? n - i : i + 1);
            const int m = static_cast<int>(texto.size());
            for (int j = 0; j < m; ++j) {
                const int dig = texto[static_cast<size_t>(j)] - '0';
                // Centres the whole number on its stall: for two digits spaced 0.9 m apart the
                // offsets are -0.45 and 0.45.
                const double x = x0 + (i + 0.5) * A - m * d / 2 + d / 2 + j * d;
                const double y_abajo = yb - p.alto_numero / 2;
                for (int fila = 0; fila < 5; ++fila) {
                    for (int col = 0; col < 3; ++col) {
                        if (DIGITOS[dig][fila][col] != '1') {
                            continue;
                        }
                        double cx = x + (col - 1) * celda;
                        if (cara.espejo) {
                            // Reflects about the middle of the whole gate, not of the digit, so
                            // the stall order reverses along with the shapes: with ten stalls, the
                            // number from -13.5 lands at 13.5.
                            cx = 2 * xm - cx;
                        }
                        agregar_caja(st, v3(cx, y_abajo + (4 - fila) * celda, cara.z),
                                     v3(celda, celda, p.grosor_trazo), Color(1, 1, 1, 1));
                        alguna = true;
                    }
                }
            }
        }
    }
    if (!alguna) {
        return {};
    }
    // No normal pass is needed, as agregar_caja has set a normal on each face.
    return st.commit_to_arrays();
}

}  // namespace zrv
