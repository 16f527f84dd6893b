// Saddle cloths: palette, disc colours, breed choice, and a build on a generated breed scene.
#include "CuerpoCaballo.h"
#include "JineteEscena.h"

#include "Caballos/Guardrapas.h"
#include "Caballos/Riendas.h"

#include "engine/core/Log.h"
#include "engine/resources/StandardMaterial3D.h"
#include "engine/scene3d/Label3D.h"
#include "engine/scene3d/MeshInstance3D.h"

#include <gtest/gtest.h>

namespace zrv {
namespace {

using engine::Color;

// Checks the saddle cloths in two ways: the colour and breed rules by calling their functions
// directly, and the built cloths by running Guardrapas on breed scenes. For the scenes, settings
// go in first, the tree is paused and some frames pass, after which the tests search the horse for
// the nodes that were added. BancoPano does this for one breed and gives the cloth positions in
// the model's frame, where they can be held against the body mesh or the saddle's centre line.
TEST(Guardrapas, StallColoursWithoutTheDraw) {
    const Guardrapas g;
    struct Caso {
        int puesto;
        const char* color;
    };
    // Stall 24 is one past the 23 entries and comes back to the first: (24 - 1) mod 23 = 0. Stalls
    // 1 and 7 expect the same colour, so equal colours do not mean equal entries.
    const Caso casos[] = {{1, "704a2b"}, {7, "704a2b"}, {8, "3b2416"}, {9, "5a3820"},
                          {10, "8b5a2b"}, {24, "704a2b"}, {23, "5b4a3f"}};
    for (const Caso& c : casos) {
        EXPECT_EQ(color_de_puesto(g.colores, c.puesto), c.color) << c.puesto;
    }
    EXPECT_EQ(g.colores.size(), 23u);
}

TEST(Guardrapas, NearWhiteClothsTakeADarkDisc) {
    struct Caso {
        const char* pano;
        const char* bola;
        const char* numero;
    };
    // The second case is off-white, so the dark disc does not depend on an exact ffffff. On a dark
    // disc the number is pure white; on a white disc it takes the cloth's colour.
    const Caso casos[] = {{"ffffff", "111111", "ffffff"},
                          {"f0f0f2", "111111", "ffffff"},
                          {"e3001b", "ffffff", "e3001b"},
                          {"704a2b", "ffffff", "704a2b"}};
    for (const Caso& c : casos) {
        Color bola, numero;
        colores_bola(Color::hex(c.pano), bola, numero);
        EXPECT_EQ(bola.to_hex(), c.bola) << c.pano;
        EXPECT_EQ(numero.to_hex(), c.numero) << c.pano;
    }
}

TEST(Guardrapas, BreedFromTheModelAndItsChildrenNames) {
    engine::Node arabe("Caballo_Arabe_Completo");
    engine::Node otro("Modelo");
    // The parent's own name holds no breed, so the match has to come from the child.
    otro.add_child(std::make_unique<engine::Node>("Malla_CuartoMilla"));
    engine::Node nada("Caballo_X");
    EXPECT_EQ(raza_de_modelo(arabe), "arabe");
    EXPECT_EQ(raza_de_modelo(otro), "cuartomilla");
    // With no breed in any name the result falls back to americano.
    EXPECT_EQ(raza_de_modelo(nada), "americano");
}

TEST(Guardrapas, ClothsNumbersAndTackOnAGeneratedHorseWhilePaused) {
    prueba::AppJinete a;
    engine::Node& escena = a.escena();
    engine::Node* caballo = a.caballo("Caballos/Caballo_Ingles", "Enrutador_Caballo3", &escena);
    ASSERT_NE(caballo, nullptr);
    a.caballo("Caballos/Caballo_Ingles", "Enrutador_Caballo0", &escena);  // stall 0: skipped
    auto& g = escena.add_child(std::make_unique<Guardrapas>());
    // Turns off the random sets, so the colour follows from the stall number: stall 3 of three
    // colours takes index (3 - 1) mod 3 = 2, the blue one.
    g.juegos_al_azar = false;
    g.colores = {"ff0000", "00ff00", "0000ff"};
    std::vector<std::string> lineas;
    engine::set_log_sink([&](engine::LogLevel, std::string_view l) { lineas.emplace_back(l); });
    a.tree().set_paused(true);
    a.cuadros(10);  // the cloths come 0.3 s after ready, paused or not
    a.cuadros(10);
    engine::set_log_sink({});
    a.tree().set_paused(false);
    EXPECT_NE(std::find(lineas.begin(), lineas.end(), "[ZRV-Guardrapas] Enrutador_Caballo3: puesta (ingles) color 0000ff"),
              lineas.end());
    // Two horses are in the scene; a total of one shows that stall 0 was not counted.
    EXPECT_NE(std::find(lineas.begin(), lineas.end(), "[ZRV-Guardrapas] puestas: 1"), lineas.end());
    engine::Node* guardrapa = caballo->find_descendant("Guardrapa");
    ASSERT_NE(guardrapa, nullptr);
    int panos = 0, bolas = 0;
    for (const auto& h : guardrapa->children()) {
        // Searching backwards from position 0 can match at the start alone, so this is a test for
        // the prefix.
        panos += h->name().rfind("Pano", 0) == 0;
        bolas += h->name().rfind("Bola", 0) == 0;
        if (auto* n = dynamic_cast<engine::Label3D*>(h.get())) {
            EXPECT_EQ(n->text, "3");
            EXPECT_EQ(n->modulate, Color::hex("0000ff"));
        }
    }
    EXPECT_EQ(panos, 2);
    EXPECT_EQ(bolas, 2);
    auto* riendas = caballo->find_descendant_of_type<Riendas>();
    ASSERT_NE(riendas, nullptr);
    EXPECT_EQ(riendas->color_rienda, Color::hex("0000ff"));
    auto* brida = caballo->find_descendant("BoneAttachment_Cabeza")->find_descendant_of_type<engine::MeshInstance3D>();
    ASSERT_NE(brida, nullptr);
    // The cloth's colour is looked for in the override material of surface 0, which belongs to
    // this mesh instance and not to the mesh.
    auto* m = dynamic_cast<engine::StandardMaterial3D*>(brida->surface_override_material(0).get());
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->albedo_color, Color::hex("0000ff"));

    // A second build replaces the cloths instead of adding more.
    g.mostrar_diagnostico = false;
    EXPECT_EQ(g.poner_todas(), 1);
    int cuantos = 0;
    // Walks the whole horse, because a search by name returns a single node and would not reveal a
    // second cloth.
    std::vector<engine::Node*> pila{caballo};
    while (!pila.empty()) {
        engine::Node* n = pila.back();
        pila.pop_back();
        cuantos += n->name() == "Guardrapa";
        for (const auto& h : n->children()) {
            pila.push_back(h.get());
        }
    }
    EXPECT_EQ(cuantos, 1);
}

// One breed under router 1 with its cloths built (paused, as on the start screen).
struct BancoPano {
    // Declared first, so it is destroyed last; the two pointers below refer to nodes in its tree.
    prueba::AppJinete a;
    engine::Node3D* caballo = nullptr;
    Guardrapas* g = nullptr;
    explicit BancoPano(const char* escena, const std::function<void(Guardrapas&)>& antes = {}) {
        engine::Node& raiz = a.escena();
        caballo = dynamic_cast<engine::Node3D*>(a.caballo(escena, "Enrutador_Caballo1", &raiz));
        auto nuevo = std::make_unique<Guardrapas>();
        nuevo->mostrar_diagnostico = false;
        // The hook runs before the node enters the tree, so its settings are in place when the
        // cloths are built.
        if (antes) {
            antes(*nuevo);
        }
        g = &raiz.add_child(std::move(nuevo));
        a.tree().set_paused(true);
        // Enough frames to get past the delay of 0.3 s between ready and the build.
        a.cuadros(30);
    }
    // The two cloths' centres in the model's frame, left flank first.
    std::vector<engine::Vector3> panos() const {
        std::vector<engine::Vector3> fuera;
        engine::Node* guardrapa = caballo != nullptr ? caballo->find_descendant("Guardrapa") : nullptr;
        // Gives an empty list when there is no horse or no cloth, so a test fails on the count
        // instead of on a null pointer.
        if (guardrapa == nullptr) {
            return fuera;
        }
        for (const auto& h : guardrapa->children()) {
            if (h->name().rfind("Pano", 0) == 0) {
                const auto& pano = static_cast<const engine::Node3D&>(*h);
                // Undoes the horse's placement in the world, which leaves x as the distance across
                // the horse from the model's centre.
                fuera.push_back(caballo->global_transform().affine_inverse().xform(pano.global_position()));
            }
        }
        return fuera;
    }
};

TEST(Guardrapas, EveryBreedsClothsLieOnItsFlanksNotInsideTheBody) {
    for (const prueba::Raza& r : prueba::RAZAS) {
        SCOPED_TRACE(r.raza);
        BancoPano b(r.escena);
        ASSERT_NE(b.caballo, nullptr);
        ASSERT_EQ(raza_de_modelo(*b.caballo), r.raza);
        const std::vector<prueba::Triangulo> cuerpo = prueba::cuerpo_del_modelo(*b.caballo);
        const std::vector<engine::Vector3> panos = b.panos();
        ASSERT_EQ(panos.size(), 2u);
        EXPECT_LT(panos[0].x * panos[1].x, 0.0f);  // one on each side
        for (const engine::Vector3& p : panos) {
            const float flanco = prueba::medio_ancho_en(cuerpo, p);
            // The width is 0 where the line misses the body, and any cloth would pass the first
            // check below against 0. This makes sure that there is a flank to compare with.
            ASSERT_GT(flanco, 0.1f);
            // Outside the coat, and lying on it rather than floating away from it.
            EXPECT_GE(std::abs(p.x), flanco);
            // With a flank at 0.25, for example, the cloth's centre must lie from 0.25 up to, but
            // not including, 0.30.
            EXPECT_LT(std::abs(p.x), flanco + 0.05f);
        }
    }
}

TEST(Guardrapas, APlacementSetByNameWinsOverTheModelsOwnData) {
    for (const prueba::Raza& r : prueba::RAZAS) {
        SCOPED_TRACE(r.raza);
        const std::string nombre = nombre_colocacion("separar", r.raza);
        // The assertion inside the hook ends the hook and not the test, so the next line also
        // checks that the name was recorded as set.
        BancoPano b(r.escena, [&](Guardrapas& g) { ASSERT_TRUE(g.set(nombre, engine::Variant(0.0))); });
        EXPECT_TRUE(b.g->fijado_por_nombre(nombre));
        const std::vector<engine::Vector3> panos = b.panos();
        ASSERT_EQ(panos.size(), 2u);
        // A side distance of 0 puts both cloths on the saddle's centre line.
        EXPECT_NEAR(panos[0].x, 0.0f, 1e-3f);
        EXPECT_NEAR(panos[1].x, 0.0f, 1e-3f);
    }
}

TEST(Guardrapas, AHorseWithoutSaddleIsNamed) {
    prueba::AppJinete a;
    engine::Node& escena = a.escena();
    auto& camino = escena.add_child(std::make_unique<engine::Node3D>("TrackPath"));
    auto& r = camino.add_child(std::make_unique<engine::PathFollow3D>("Enrutador_Caballo2"));
    // A bare node stands in for the horse, with nothing below it that could be a saddle.
    r.add_child(std::make_unique<engine::Node3D>("Caballo"));
    auto& g = escena.add_child(std::make_unique<Guardrapas>());
    std::vector<std::string> lineas;
    engine::set_log_sink([&](engine::LogLevel, std::string_view l) { lineas.emplace_back(l); });
    // Called directly, without stepping frames, so the delay after ready plays no part. The horse
    // is reported and left out of the count.
    EXPECT_EQ(g.poner_todas(), 0);
    engine::set_log_sink({});
    EXPECT_NE(std::find(lineas.begin(), lineas.end(), "[ZRV-Guardrapas] Enrutador_Caballo2: no encontre la silla"),
              lineas.end());
}

}  // namespace
}  // namespace zrv
