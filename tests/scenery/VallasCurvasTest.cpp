// Hoardings and palms: the bends found on the turf oval, which one leads into the finish, the
// picture cycle across both bends, palms per span, and a kept-clear box using up no picture.
#include "BancoEscenografia.h"

#include "scenery/trackside/Barandas.h"
#include "scenery/trackside/VallasCurvas.h"

#include "engine/scene3d/CSGBox3D.h"

#include <gtest/gtest.h>

#include <optional>

namespace zrv {
namespace {

using engine::Vector3;
using prueba::BancoEscenografia;

// Reading of one dressed bend. superficies keeps the mesh's own order, which the two maps lose
// because they sort by name.
struct Curva {
    std::vector<std::string> superficies;
    std::map<std::string, size_t> triangulos;
    std::map<std::string, Vector3> primera_foto;  // centre of a picture's first quad
};

// A bend left empty here means that its holder node was not found in the scene.
struct Resultado {
    std::optional<Curva> ultima, primera;
};

// Dividing the vertex count by 3 takes the surfaces as plain triangle lists without an index.
Curva leer(const engine::MeshInstance3D& nodo) {
    Curva c;
    for (const engine::Surface& s : nodo.mesh()->surfaces()) {
        c.superficies.push_back(s.name);
        c.triangulos[s.name] = s.arrays.vertex_count() / 3;
        Vector3 suma(0.0f);
        // Six vertices are the two triangles of one quad. The corners on the shared diagonal count
        // twice, but they lie opposite each other, so the mean is still the centre.
        for (size_t i = 0; i < 6 && i < s.arrays.positions.size(); ++i) {
            suma += s.arrays.positions[i];
        }
        c.primera_foto[s.name] = suma / 6.0f;
    }
    return c;
}

// Builds a whole scene, loads it and copies the readings out, because the bench and its meshes are
// gone when this returns. ajustar runs before the node joins the tree, so its settings already
// hold for the first build.
Resultado vestir(const std::string& etiqueta, std::function<void(VallasCurvas&)> ajustar = {},
                 std::optional<Vector3> caja = {}) {
    BancoEscenografia banco(etiqueta);
    banco.armar = [&](engine::Node3D& raiz) {
        raiz.add_child(std::make_unique<Barandas>());
        if (caja) {
            // The footprint is only 2 m by 2 m, so that it blocks a single hoarding and leaves the
            // neighbours standing.
            auto c = std::make_unique<engine::CSGBox3D>("Tribuna_Curva");
            c->width = 2;
            c->depth = 2;
            c->set_position(*caja);
            raiz.add_child(std::move(c));
        }
        auto v = std::make_unique<VallasCurvas>();
        if (ajustar) {
            ajustar(*v);
        }
        raiz.add_child(std::move(v));
    };
    banco.cargar();
    Resultado r;
    if (auto* n = banco.raiz().get_node_as<engine::MeshInstance3D>("VallasCurvas/_Vestido_UltimaCurva")) {
        r.ultima = leer(*n);
    }
    if (auto* n = banco.raiz().get_node_as<engine::MeshInstance3D>("VallasCurvas/_Vestido_PrimeraCurva")) {
        r.primera = leer(*n);
    }
    return r;
}

// Skips the 7 characters of "Vallas/" and keeps the next 8, so "Vallas/Valla_02.png" gives
// "Valla_02". A picture shown twice in a bend shares one surface and is listed once, at its first
// use.
std::vector<std::string> fotos(const Curva& c) {
    std::vector<std::string> r;
    for (const std::string& s : c.superficies) {
        if (s.starts_with("Vallas/")) {
            r.push_back(s.substr(7, 8));
        }
    }
    return r;
}

// Counts hoardings, not pictures: each is one quad, hence two triangles, and repeats add to the
// same surface.
size_t total_fotos(const Curva& c) {
    size_t n = 0;
    for (const auto& [k, t] : c.triangulos) {
        n += k.starts_with("Vallas/") ? t / 2 : 0;
    }
    return n;
}

TEST(VallasCurvas, BendsStartAFewMetresIntoEachTurn) {
    // Half a circle of radius 318 m is about 999 m long, so the first bend covers 804 to 1803 m
    // and the second starts at 2 x 804 + 999 = 2607 m. The limits tested lie some 8 m inside those
    // points.
    auto curva = construir_ovalo(804.0, 318.0, 24);
    const auto curvas = curvas_de(*curva);
    ASSERT_EQ(curvas.size(), 2u);
    EXPECT_NEAR(curvas[0].first, 804.0 + 8.0, 3.0);
    EXPECT_NEAR(curvas[0].second, 804.0 + 999.0 - 8.0, 3.0);
    EXPECT_NEAR(curvas[1].first, 2 * 804.0 + 999.0 + 8.0, 3.0);
}

TEST(VallasCurvas, LastBendOpensWithTheEntryPictureAndTheCycleRunsOnAcrossBends) {
    const Resultado r = vestir("hoardings");
    ASSERT_TRUE(r.ultima && r.primera);
    // Valla_02 stands outside the cycle of eight. After it, ten hoardings use the eight pictures
    // once and then Valla_01 and Valla_03 again, so the other bend resumes at Valla_05.
    EXPECT_EQ(fotos(*r.ultima), (std::vector<std::string>{"Valla_02", "Valla_01", "Valla_03", "Valla_05",
                                                          "Valla_06", "Valla_04", "Valla_07", "Valla_08",
                                                          "Valla_09"}));
    EXPECT_EQ(fotos(*r.primera), (std::vector<std::string>{"Valla_05", "Valla_06", "Valla_04", "Valla_07",
                                                           "Valla_08", "Valla_09", "Valla_01", "Valla_03"}));
    EXPECT_EQ(total_fotos(*r.ultima), 11u);
    EXPECT_EQ(total_fotos(*r.primera), 11u);
    // The finish is on the +z straight: the bend leading into it is the one at -x.
    EXPECT_LT(r.ultima->primera_foto.at("Vallas/Valla_02.png").x, -300.0f);
    // 10 spans, 3 palms each, 10 fronds of 4 segments, two quads a segment.
    EXPECT_EQ(r.ultima->triangulos.at("hoja"), 30u * 10u * 4u * 4u);
    EXPECT_EQ(r.ultima->superficies.front(), "solido");

    // Without the last bend the other one starts the cycle.
    const Resultado sin_ultima = vestir("hoardings_first_only", [](VallasCurvas& v) { v.poner_en_ultima_curva = false; });
    ASSERT_FALSE(sin_ultima.ultima);
    ASSERT_TRUE(sin_ultima.primera);
    // Valla_02 belongs to the last bend alone, so here the cycle opens with its own first picture.
    EXPECT_EQ(fotos(*sin_ultima.primera).front(), "Valla_01");

    // Same seeds, same palms.
    const Resultado otra = vestir("hoardings_again");
    // The maps hold every surface, the fronds' "hoja" included, and are compared for exact
    // equality, so the build has to repeat to the last bit.
    EXPECT_EQ(otra.ultima->primera_foto, r.ultima->primera_foto);
}

TEST(VallasCurvas, ASkippedHoardingUsesNoPicture) {
    const Resultado base = vestir("hoardings_base");
    ASSERT_TRUE(base.ultima);
    // Valla_01 is the second hoarding of the last bend, right after the entry picture. The box
    // goes on the ground below its centre.
    const Vector3 segunda = base.ultima->primera_foto.at("Vallas/Valla_01.png");
    const Resultado con_caja = vestir("hoardings_box", {}, Vector3(segunda.x, 0, segunda.z));
    ASSERT_TRUE(con_caja.ultima);
    EXPECT_EQ(total_fotos(*con_caja.ultima), 10u);
    // The next hoarding shows the picture the skipped one would have shown.
    EXPECT_LT(glm::length(con_caja.ultima->primera_foto.at("Vallas/Valla_01.png") -
                          base.ultima->primera_foto.at("Vallas/Valla_03.png")),
              1e-3f);
}

TEST(VallasCurvas, FrondPictureHasAMidribAndTransparentEdges) {
    const auto img = imagen_hoja();
    EXPECT_EQ(img->width(), 64);
    EXPECT_EQ(img->height(), 256);
    // Column 31 is next to the middle of the 64 columns, and 0 and 63 are the two outer edges.
    EXPECT_FLOAT_EQ(img->get_pixel(31, 100).a, 1.0f);
    EXPECT_NEAR(img->get_pixel(31, 100).r, 0.78f, 0.01f);
    EXPECT_FLOAT_EQ(img->get_pixel(0, 100).a, 0.0f);
    EXPECT_FLOAT_EQ(img->get_pixel(63, 7).a, 0.0f);
}

}  // namespace
}  // namespace zrv
