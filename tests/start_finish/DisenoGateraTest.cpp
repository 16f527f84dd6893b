/*
 * Checks the geometry and numbering of the starting gate as plain numbers, without a scene tree.
 * The tests take a ParametrosGatera, changing a setting only where a case needs it, pass it to
 * functions that return vertex arrays, door hinges or boxes, and compare positions, colours and
 * texture coordinates with values worked out by hand. The default row of ten stalls, each 3 m wide
 * and centred on x = 0, underlies many of the expected numbers. Several checks index straight into
 * the results, so they also fix the order in which the pieces are added.
 */
#include "start_finish/DisenoGatera.h"

#include "engine/resources/SurfaceTool.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zrv {
namespace {

using engine::Color;
using engine::Vector2;
using engine::Vector3;

// Alpha is not compared. The result of from_hex is dereferenced unchecked, so hex must be a string
// it can parse.
void expect_color(const Color& a, const char* hex) {
    const Color b = *Color::from_hex(hex);
    EXPECT_NEAR(a.r, b.r, 1e-6);
    EXPECT_NEAR(a.g, b.g, 1e-6);
    EXPECT_NEAR(a.b, b.b, 1e-6);
}

TEST(DisenoGatera, StallCentres) {
    struct Caso {
        int cantidad;
        double ancho, corrimiento;
        int n;
        double x_primera, x_ultima;
    };
    // A centre lies at (i - (n - 1) / 2) * width + shift: for four stalls of 2 m shifted by -1 the
    // first is -1.5 * 2 - 1 = -4 and the last 1.5 * 2 - 1 = 2. Counts of zero or less become one
    // stall, which sits on the shift itself.
    const Caso casos[] = {
        {10, 3.0, 0.0, 10, -13.5, 13.5},
        {1, 3.0, 2.0, 1, 2.0, 2.0},
        {0, 3.0, 0.0, 1, 0.0, 0.0},
        {-4, 2.5, 0.0, 1, 0.0, 0.0},
        {4, 2.0, -1.0, 4, -4.0, 2.0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.cantidad);
        const int n = casillas_efectivas(c.cantidad);
        EXPECT_EQ(n, c.n);
        EXPECT_DOUBLE_EQ(x_centro_casilla(0, n, c.ancho, c.corrimiento), c.x_primera);
        EXPECT_DOUBLE_EQ(x_centro_casilla(n - 1, n, c.ancho, c.corrimiento), c.x_ultima);
    }
}

TEST(DisenoGatera, DefaultFrameBounds) {
    const ParametrosGatera p;
    const engine::SurfaceArrays a = malla_estructura(p);
    ASSERT_GT(a.vertex_count(), 0u);
    // The mesh is a plain triangle list without shared vertices, so its count must divide by
    // three.
    ASSERT_EQ(a.vertex_count() % 3, 0u);
    const engine::AABB box = a.aabb();
    // Wheels of radius 1.6, 0.9 wide, centred at x = ±16.2 and z = ±2; the top beam 0.56 thick
    // at 12 m.
    EXPECT_NEAR(box.position.x, -16.65, 1e-4);
    EXPECT_NEAR(box.position.x + box.size.x, 16.65, 1e-4);
    EXPECT_NEAR(box.position.y, 0.0, 1e-4);
    EXPECT_NEAR(box.position.y + box.size.y, 12.28, 1e-4);
    EXPECT_NEAR(box.position.z, -3.6, 1e-4);
    EXPECT_NEAR(box.position.z + box.size.z, 3.6, 1e-4);

    // The wheels reach furthest out in x and z, so they must go before the bounds can show where
    // the partitions and cross beams end.
    ParametrosGatera sin_ruedas;
    sin_ruedas.mostrar_ruedas = false;
    const engine::AABB b2 = malla_estructura(sin_ruedas).aabb();
    EXPECT_NEAR(b2.position.x, -15.225, 1e-4);  // the end partition, 0.45 thick at x = -15
    EXPECT_NEAR(b2.position.z, -3.28, 1e-4);    // the top cross beams, 0.56 deep at z = -3
}

TEST(DisenoGatera, EveryTriangleFacesOutOfItsBox) {
    engine::SurfaceTool st;
    st.begin();
    agregar_caja(st, {1, 2, 3}, {2, 4, 6}, Color(1, 1, 1, 1));
    agregar_rueda(st, {0, 5, 0}, 1.6, 0.9, Color(1, 1, 1, 1));
    const engine::SurfaceArrays a = st.commit_to_arrays();
    // The box gives 6 faces of 2 triangles, 36 vertices in all, and it comes first in the arrays;
    // the wheel adds 192 more.
    ASSERT_EQ(a.vertex_count(), 36u + 16u * 12u);
    for (size_t i = 0; i < a.vertex_count(); i += 3) {
        // Both solids are convex, so the line from the centre to the middle of any triangle points
        // outwards. A triangle wound the wrong way round gives a normal against that line and a
        // negative product.
        const Vector3 n =
            engine::clockwise_normal(a.positions[i], a.positions[i + 1], a.positions[i + 2]);
        const Vector3 centro = i < 36 ? Vector3(1, 2, 3) : Vector3(0, 5, 0);
        const Vector3 mitad = (a.positions[i] + a.positions[i + 1] + a.positions[i + 2]) / 3.0f;
        EXPECT_GT(glm::dot(n, mitad - centro), 0.0f) << "triangle " << i / 3;
    }
}

TEST(DisenoGatera, PlateNumbersAndColours) {
    struct Caso {
        const char* what;
        int i, n;
        bool uno_en_menos_x;
        int numero;
        const char* placa;
        const char* cifra;
    };
    const Caso casos[] = {
        {"stall 1 at -x", 0, 10, true, 1, "e53935", "ffffff"},
        {"stall 1 at +x: the -x end reads 10", 0, 10, false, 10, "8e24aa", "ffffff"},
        {"stall 1 at +x: the +x end reads 1", 9, 10, false, 1, "e53935", "ffffff"},
        {"number 9", 8, 10, true, 9, "29c5f6", "d32f2f"},
        {"number 16 wraps to 1", 15, 16, true, 16, "e53935", "ffffff"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.what);
        // Stalls are indexed from the -x end. Numbered from there the result is i + 1, otherwise n
        // - i: index 9 of 10 gives 10 - 9 = 1.
        const int k = numero_de_casilla(c.i, c.n, c.uno_en_menos_x);
        EXPECT_EQ(k, c.numero);
        expect_color(color_por_numero(COLORES_PLACAS, k, Color(1, 1, 1, 1)), c.placa);
        expect_color(color_por_numero(COLORES_NUMEROS, k, Color(0, 0, 0, 1)), c.cifra);
    }
    // An empty palette has no entry to wrap to, so the fallback colour passed by the caller comes
    // back.
    expect_color(color_por_numero({}, 3, Color(1, 1, 1, 1)), "ffffff");
    expect_color(color_por_numero({}, 3, Color(0, 0, 0, 1)), "000000");
}

TEST(DisenoGatera, AtlasCells) {
    struct Caso {
        int numero_o_celda;
        bool es_numero;
        RectUV uv;
    };
    // The atlas is a 4 by 4 grid filled row by row. Number 5 is cell 4, the first of the second
    // row, so v starts at 0.25. Numbers repeat after 15, so 30 lands on cell 14 like 15 does, and
    // the last cell is left for the plate.
    const Caso casos[] = {
        {1, true, {0.0f, 0.0f, 0.25f, 0.25f}},     {4, true, {0.75f, 0.0f, 1.0f, 0.25f}},
        {5, true, {0.0f, 0.25f, 0.25f, 0.5f}},     {15, true, {0.5f, 0.75f, 0.75f, 1.0f}},
        {16, true, {0.0f, 0.0f, 0.25f, 0.25f}},    {30, true, {0.5f, 0.75f, 0.75f, 1.0f}},
        {CELDA_PLACA, false, {0.75f, 0.75f, 1.0f, 1.0f}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.numero_o_celda);
        const RectUV r = celda_atlas(c.es_numero ? celda_de_numero(c.numero_o_celda) : c.numero_o_celda);
        EXPECT_FLOAT_EQ(r.u0, c.uv.u0);
        EXPECT_FLOAT_EQ(r.v0, c.uv.v0);
        EXPECT_FLOAT_EQ(r.u1, c.uv.u1);
        EXPECT_FLOAT_EQ(r.v1, c.uv.v1);
    }
}

// The corner showing the image's upper-left (uv0) must sit at the viewer's upper left.
TEST(DisenoGatera, QuadsReadUprightFromTheSideTheyFace) {
    for (const bool frente : {true, false}) {
        SCOPED_TRACE(frente ? "front" : "back");
        engine::SurfaceTool st;
        st.begin();
        const RectUV uv{0.25f, 0.5f, 0.5f, 0.75f};
        agregar_quad_z(st, {10, 5, 2}, 2.0, 1.0, frente, uv, Color(1, 0, 0, 1));
        const engine::SurfaceArrays a = st.commit_to_arrays();
        ASSERT_EQ(a.vertex_count(), 6u);
        // The quad is 2 wide around x = 10, so its edges are at 9 and 11, and 20 minus one edge
        // gives the other.
        const float izquierda_x = frente ? 11.0f : 9.0f;  // seen from -z, +x is on the left
        for (size_t i = 0; i < 6; ++i) {
            const Vector2 t = a.uvs[i];
            const Vector3 p = a.positions[i];
            // Comparing floats with == works here because the corner coordinates are copied from
            // uv and quarters are exact in binary.
            EXPECT_FLOAT_EQ(p.x, t.x == uv.u0 ? izquierda_x : 20.0f - izquierda_x);
            EXPECT_FLOAT_EQ(p.y, t.y == uv.v0 ? 5.5f : 4.5f);
            EXPECT_FLOAT_EQ(p.z, 2.0f);
        }
        const Vector3 n = engine::clockwise_normal(a.positions[0], a.positions[1], a.positions[2]);
        // The front faces -z and the back +z. Winding has to change together with the texture
        // corners, or one side would be culled or read mirrored.
        EXPECT_NEAR(n.z, frente ? -1.0f : 1.0f, 1e-6);
    }
}

TEST(DisenoGatera, PlatesMeshCoversBothFaces) {
    const ParametrosGatera p;
    // With false, stall 1 is at the +x end, so the first plate in the mesh carries the 10.
    const engine::SurfaceArrays a = malla_placas(p, false);
    // Two faces of ten stalls, each with a plate quad and a number quad of 6 vertices.
    ASSERT_EQ(a.vertex_count(), 2u * 10u * 12u);
    // First quad: the front plate of the -x stall, number 10; then its number, 0.03 further out.
    expect_color(a.colors[0], "8e24aa");
    expect_color(a.colors[6], "ffffff");
    EXPECT_FLOAT_EQ(a.positions[0].z, -3.15f);
    EXPECT_FLOAT_EQ(a.positions[6].z, -3.18f);
    EXPECT_FLOAT_EQ(a.positions[0].y, 10.3f + 1.2f);
    // 1.0 is the largest texture coordinate, so it is a valid start for finding the minimum.
    float u_min = 1.0f, v_min = 1.0f;
    for (size_t i = 6; i < 12; ++i) {
        u_min = std::min(u_min, a.uvs[i].x);
        v_min = std::min(v_min, a.uvs[i].y);
    }
    EXPECT_FLOAT_EQ(u_min, 0.25f);  // cell 9 holds the 10
    EXPECT_FLOAT_EQ(v_min, 0.5f);
    // The back face starts at index 120, at z = 3.15.
    EXPECT_FLOAT_EQ(a.positions[120].z, 3.15f);
}

TEST(DisenoGatera, DoorLeavesAndSwing) {
    const ParametrosGatera p;
    const std::vector<HojaPuerta> hojas = hojas_puerta(p);
    // Ten stalls with four leaves each, kept together stall by stall.
    ASSERT_EQ(hojas.size(), 40u);
    // Stall 0: front left, front right, back left, back right.
    EXPECT_TRUE(hojas[0].delantera && !hojas[0].espejada);
    EXPECT_TRUE(hojas[1].delantera && hojas[1].espejada);
    EXPECT_TRUE(!hojas[2].delantera && !hojas[2].espejada);
    EXPECT_TRUE(!hojas[3].delantera && hojas[3].espejada);
    // The hinges stand 1.25 m either side of the stall's centre at -13.5.
    EXPECT_FLOAT_EQ(hojas[0].bisagra.x, -14.75f);
    EXPECT_FLOAT_EQ(hojas[1].bisagra.x, -12.25f);
    EXPECT_FLOAT_EQ(hojas[0].bisagra.y, 0.6f);
    EXPECT_FLOAT_EQ(hojas[0].bisagra.z, -3.0f);
    EXPECT_FLOAT_EQ(hojas[2].bisagra.z, 3.0f);

    // The width of a leaf, 3.0 / 2 - 0.3 = 1.2 m. In the leaf's own space the hinge is at x = 0,
    // so the point (w, 0, 0) is its free edge; for a mirrored leaf the transform sends it towards
    // -x.
    const double w = p.ancho_casilla / 2.0 - 0.3;
    const Vector3 libre(static_cast<float>(w), 0, 0);
    // Closed: the two leaves meet with a 0.1 gap in the middle of the stall.
    const Vector3 izq = transformacion_hoja(hojas[0], 0.0).xform(libre);
    const Vector3 der = transformacion_hoja(hojas[1], 0.0).xform(libre);
    // The left edge ends at -14.75 + 1.2 = -13.55 and the right one at -12.25 - 1.2 = -13.45.
    EXPECT_NEAR(der.x - izq.x, 0.1, 1e-5);
    EXPECT_NEAR(izq.x, -13.55, 1e-5);
    // Open at 95 degrees: both free edges swing out through the front (toward -z).
    const double a = engine::deg_to_rad(95.0);
    for (int i : {0, 1}) {
        const Vector3 e = transformacion_hoja(hojas[static_cast<size_t>(i)], a).xform(libre);
        // The sine of 95 degrees is about 0.996, so the free edge ends near z = -4.195. Both
        // leaves must swing the same way although one is mirrored.
        EXPECT_NEAR(e.z, -3.0 - w * std::sin(a), 1e-5);
        EXPECT_NEAR(std::abs(e.x - hojas[static_cast<size_t>(i)].bisagra.x), w * std::abs(std::cos(a)), 1e-5);
    }
    // Past square: the left leaf's edge crosses behind its hinge line, the right's in front of it.
    EXPECT_LT(transformacion_hoja(hojas[0], a).xform(libre).x, hojas[0].bisagra.x);
    EXPECT_GT(transformacion_hoja(hojas[1], a).xform(libre).x, hojas[1].bisagra.x);
}

TEST(DisenoGatera, DoorLeafMesh) {
    const ParametrosGatera p;
    const engine::SurfaceArrays a = malla_hoja(p);
    // Two quads, first the panel and then the grille above it; the loops below rely on that order.
    ASSERT_EQ(a.vertex_count(), 12u);
    const engine::AABB box = a.aabb();
    EXPECT_NEAR(box.position.x, 0.0, 1e-6);
    EXPECT_NEAR(box.size.x, 1.2, 1e-6);
    EXPECT_NEAR(box.size.y, 7.6, 1e-6);
    // The panel below the grille's bottom (3.8 m above the door bottom), lower half of the image.
    for (size_t i = 0; i < 6; ++i) {
        // The texture's v grows downwards, so the low half of the leaf uses v from 0.5 up. The
        // small tolerance absorbs float rounding at the shared edge.
        EXPECT_LE(a.positions[i].y, 3.8f + 1e-5f);
        EXPECT_GE(a.uvs[i].y, 0.5f);
        EXPECT_FLOAT_EQ(a.uvs[i].x, a.positions[i].x == 0.0f ? 0.0f : 1.0f);  // left edge at the hinge
    }
    for (size_t i = 6; i < 12; ++i) {
        EXPECT_GE(a.positions[i].y, 3.8f - 1e-5f);
        EXPECT_LE(a.uvs[i].y, 0.5f);
        // The grille's vertices lie at either 3.8 or 7.6 m, so any limit between the two tells top
        // from bottom.
        EXPECT_FLOAT_EQ(a.uvs[i].y, a.positions[i].y > 7.0f ? 0.0f : 0.5f);  // top at the top
    }
}

TEST(DisenoGatera, StallOneSideFromThePlayersPosition) {
    const ParametrosGatera p;
    EXPECT_TRUE(uno_en_menos_x_por_posicion(-14.0, p));
    EXPECT_FALSE(uno_en_menos_x_por_posicion(14.0, p));
    EXPECT_FALSE(uno_en_menos_x_por_posicion(0.0, p));  // a tie goes to +x
    EXPECT_TRUE(uno_en_menos_x_por_posicion(-0.01, p));
}

TEST(DisenoGatera, BannerHeight) {
    // The banner keeps its picture's proportions: width times picture height over picture width.
    EXPECT_DOUBLE_EQ(alto_del_cartel(24.6, 2048, 300), 24.6 * 300 / 2048);
    EXPECT_DOUBLE_EQ(alto_del_cartel(24.6, 1000, 500), 12.3);
    // A picture without a size falls back to the 2048 by 300 proportions instead of dividing by
    // zero.
    EXPECT_DOUBLE_EQ(alto_del_cartel(24.6, 0, 0), 24.6 * 300 / 2048);
}

TEST(DisenoGatera, OldModelBoxesAndDigits) {
    ParametrosGatera p;
    p.cantidad_casillas = 3;
    const std::vector<CajaVieja> cajas = cajas_modelo_viejo(p);
    // 4 dividers, 3 back doors, 3 front doors, the roof, 3 boards.
    ASSERT_EQ(cajas.size(), 14u);
    // The boxes come grouped by kind, so with three stalls the groups start at 0, 4, 7, 10 and 11.
    EXPECT_EQ(cajas[0].nombre, "Divisor_0");
    EXPECT_EQ(cajas[4].nombre, "PuertaTrasera_0");
    EXPECT_EQ(cajas[7].nombre, "PuertaDelantera_0");
    EXPECT_EQ(cajas[10].nombre, "Techo");
    EXPECT_EQ(cajas[11].nombre, "Cartel_0");
    EXPECT_NEAR(cajas[4].tamano.y, 3.0, 1e-6);
    EXPECT_NEAR(cajas[10].centro.y, 4.175, 1e-6);

    // Digits "1", "2", "3" on two faces: 8 + 11 + 11 cells each, 36 vertices a cell.
    const engine::SurfaceArrays d = malla_numeros_viejos(p);
    // A cell is a box of 12 triangles, hence the 36 vertices; the three digits use 30 cells on
    // each face.
    EXPECT_EQ(d.vertex_count(), 2u * 30u * 36u);
    p.numeros_en_ambas_caras = false;
    EXPECT_EQ(malla_numeros_viejos(p).vertex_count(), 30u * 36u);

    // The -x board (x < -1.5) carries the "1" (8 cells), or the "3" (11) numbered from +x.
    auto celdas_en_menos_x = [](const engine::SurfaceArrays& a) {
        size_t n = 0;
        for (const Vector3& v : a.positions) {
            n += v.x < -1.5f ? 1 : 0;
        }
        return n / 36;
    };
    EXPECT_EQ(celdas_en_menos_x(malla_numeros_viejos(p)), 8u);
    // The settings pile up on the same p from here on, so the order of these checks matters.
    p.numerar_al_reves = true;
    EXPECT_EQ(celdas_en_menos_x(malla_numeros_viejos(p)), 11u);
    // Mirrored, the digits and their order flip about the row's middle: the "1" comes back.
    p.voltear_numeros = true;
    EXPECT_EQ(celdas_en_menos_x(malla_numeros_viejos(p)), 8u);
    p.mostrar_numeros = false;
    EXPECT_EQ(malla_numeros_viejos(p).vertex_count(), 0u);
}

}  // namespace
}  // namespace zrv
