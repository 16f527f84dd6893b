// The mesh kit: every shape faces its normals under the clockwise front-face rule, and the
// degenerate frames (vertical axes, poles) build without collapsed triangles.
#include "scenery/trackside/KitMallas.h"

#include "engine/resources/SurfaceTool.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zrv {
namespace {

using engine::Vector3;

// Each emitted triangle's clockwise normal points the way its vertex normals do.
void esperar_de_frente(const ListaTriangulos& st) {
    const auto& p = st.datos.positions;
    const auto& n = st.datos.normals;
    // The list has no indices: every three positions form one triangle, and the loop below relies
    // on that.
    ASSERT_EQ(p.size() % 3, 0u);
    for (size_t i = 0; i < p.size(); i += 3) {
        // This cross product follows the counter-clockwise rule, so on a front face wound
        // clockwise it points away from the vertex normals. That is why the dot product below must
        // be negative.
        const Vector3 cara = glm::cross(p[i + 1] - p[i], p[i + 2] - p[i]);
        // The length is twice the triangle's area. A collapsed triangle has no direction, and the
        // sign tests after it would mean nothing.
        ASSERT_GT(glm::length(cara), 1e-9f) << "collapsed triangle at " << i / 3;
        // The three normals are summed because on curved shapes each one leans away from the flat
        // face.
        EXPECT_LT(glm::dot(cara, n[i] + n[i + 1] + n[i + 2]), 0.0f) << "triangle " << i / 3;
        EXPECT_GT(glm::dot(engine::clockwise_normal(p[i], p[i + 1], p[i + 2]), n[i]), 0.0f);
    }
}

// In the order a, b, c the cross product is (0, -1, 0), already right for the upward normal. The
// downward normal needs two corners swapped, and the slanted one is decided by the sign alone.
TEST(KitMallas, TriangleFacesItsNormalsFromEitherSide) {
    const Vector3 a(0, 0, 0), b(1, 0, 0), c(0, 0, 1);
    for (const Vector3& n : {Vector3(0, 1, 0), Vector3(0, -1, 0), Vector3(0.2f, 0.9f, 0.1f)}) {
        ListaTriangulos st;
        KitMallas::_tri(st, a, b, c, n, n, n);
        esperar_de_frente(st);
    }
    // A degenerate triangle is emitted as given.
    ListaTriangulos st;
    // The corners lie on one line, so the cross product is zero and gives no reason to swap: b
    // stays second.
    KitMallas::_tri(st, a, b, Vector3(2, 0, 0), {0, 1, 0}, {0, 1, 0}, {0, 1, 0});
    ASSERT_EQ(st.datos.positions.size(), 3u);
    EXPECT_EQ(st.datos.positions[1], b);
}

TEST(KitMallas, TexturedQuadShowsTheSameFaceForEitherCornerOrder) {
    const Vector3 p[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    // The same square walked the other way round, so its winding is reversed while the requested
    // normal stays +z.
    const Vector3 q[4] = {p[0], p[3], p[2], p[1]};
    const engine::Vector2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (const Vector3* esquinas : {p, q}) {
        ListaTriangulos st;
        KitMallas::_quad_uv(st, esquinas, uv, Vector3(0, 0, 1));
        EXPECT_EQ(st.datos.uvs.size(), 6u);
        esperar_de_frente(st);
    }
}

TEST(KitMallas, ShapesFaceOutwardWithoutCollapsedTriangles) {
    struct Caso {
        const char* nombre;
        std::function<void(ListaTriangulos&)> armar;
        // Expected counts are sectors times triangles per sector. A frustum has two on the side
        // plus one per cap: 8 × 4 = 32. A sphere has two per ring, less one at each pole: 8 × (10
        // − 2) = 64. A dome touches only one pole: 8 × 9 = 72.
        size_t triangulos;
    } casos[] = {
        {"box", [](ListaTriangulos& st) { KitMallas::_caja(st, {1, 2, 3}, {-1, 0, 0}); }, 12},
        {"vertical board",
         [](ListaTriangulos& st) { KitMallas::_tabla(st, {0, 0, 0}, {0, 3, 0}, 0.5f, 0.1f); }, 12},
        {"vertical frustum",
         [](ListaTriangulos& st) { KitMallas::_cono(st, {0, 0, 0}, {0, 2, 0}, 1, 0.5f, 2, 8, true, true); },
         8 * 4},
        {"frustum along x",
         [](ListaTriangulos& st) { KitMallas::_cono(st, {0, 0, 0}, {1, 0, 0}, 1, 0.3f, 3, 6, true, false); },
         6 * 2 + 6},
        {"whole sphere", [](ListaTriangulos& st) { KitMallas::_esfera(st, {0, 0, 0}, 2, 8, 5, false); },
         8 * (2 * 5 - 2)},
        {"dome", [](ListaTriangulos& st) { KitMallas::_esfera(st, {0, 0, 0}, 2, 8, 5, true); }, 8 * (2 * 5 - 1)},
        {"ellipsoid cap",
         [](ListaTriangulos& st) {
             KitMallas::_elipsoide_parcial(st, {0, 1, 0}, {2, 1, 3}, engine::Basis(1.0f), 7, 4, 2.0f);
         },
         7 * (2 * 4 - 1)},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        ListaTriangulos st;
        c.armar(st);
        EXPECT_EQ(st.triangulos(), c.triangulos);
        esperar_de_frente(st);
        for (const Vector3& n : st.datos.normals) {
            // Normalising a zero vector gives NaN, the typical result when a side vector is
            // derived from an axis parallel to the reference direction.
            ASSERT_FALSE(std::isnan(n.x) || std::isnan(n.y) || std::isnan(n.z));
        }
    }
}

TEST(KitMallas, DomeHasNoBottomFaceAndShortBoardsAddNothing) {
    ListaTriangulos domo;
    KitMallas::_esfera(domo, {0, 0, 0}, 1, 12, 6, true);
    for (const Vector3& p : domo.datos.positions) {
        EXPECT_GE(p.y, -1e-5f);
    }
    ListaTriangulos tabla;
    // Only the length is tiny here; width and thickness are 1. Half a millimetre is too short to
    // give the board a direction.
    KitMallas::_tabla(tabla, {0, 0, 0}, {0.0005f, 0, 0}, 1, 1);
    EXPECT_TRUE(tabla.datos.positions.empty());
}

TEST(KitMallas, ColourVariantStampsTheCurrentColourOnEveryVertex) {
    MapaClaves mapa;
    ListaTriangulos& st = mapa.obtener("solido", true);
    // The colour is state of the builder, read as vertices are added, so it must be set before the
    // shape is emitted.
    st._col = engine::Color(0.2f, 0.4f, 0.6f, 1);
    KitMallas::_caja(st, {0, 0, 0}, {1, 1, 1});
    ASSERT_EQ(st.datos.colors.size(), st.datos.positions.size());
    EXPECT_EQ(st.datos.colors.back(), engine::Color(0.2f, 0.4f, 0.6f, 1));
    // Comparing addresses proves that the later lookup returns the builder already filled, not a
    // new one under the same key.
    EXPECT_EQ(&KitMallas::_st(mapa, "solido"), &st);  // one builder per key
}

}  // namespace
}  // namespace zrv
