// The judge model's materials and bell animation, the full gate's camera-change hiding, and the
// builders' rebuild in the level editor.
#include "BancoSalidaMeta.h"

#include "engine/render/Viewport.h"
#include "engine/resources/Animation.h"
#include "engine/resources/StandardMaterial3D.h"
#include "engine/resources/Texture.h"
#include "engine/scene3d/AnimationPlayer.h"
#include "engine/scene3d/Camera3D.h"
#include "engine/scene3d/MeshInstance3D.h"

#include <gtest/gtest.h>

namespace zrv {
namespace {

using prueba_sm::Banco;

// A judge model stand-in: one mesh whose surfaces carry the named materials, and a player with
// the bell animation, as the generated model has them.
struct ModeloJuez {
    // Keeps the materials as they were handed to the mesh, in surface order, so a test can tell a
    // copy from the original and see that the original was not changed.
    std::vector<std::shared_ptr<engine::StandardMaterial3D>> originales;

    void vestir(Juez_Partida& juez) {
        auto mesh = std::make_shared<engine::ArrayMesh>();
        // The order sets the surface indices the test relies on: 0 Traje, 1 Faldon, 2 Cinta, 3
        // Piel.
        for (const char* nombre : {"Juez_Traje", "Juez_Faldon", "Juez_Cinta", "Juez_Piel"}) {
            auto m = engine::StandardMaterial3D::create(engine::Color(0.2f, 0.2f, 0.2f));
            m->set_resource_name(nombre);
            originales.push_back(m);
            engine::SurfaceArrays a;
            a.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
            mesh->add_surface(std::move(a), m, nombre);
        }
        auto& malla = juez.add_child(std::make_unique<engine::MeshInstance3D>("Cuerpo"));
        malla.set_mesh(mesh);
        auto& animador = juez.add_child(std::make_unique<engine::AnimationPlayer>("AnimationPlayer"));
        auto timbre = std::make_shared<engine::Animation>();
        // As long as the 0.7 s by which the bell precedes the release.
        timbre->length = 0.7;
        animador.add_animation("TocarTimbre", timbre);
    }
};

// Finds the material a surface is really drawn with. It needs the "Cuerpo" mesh under the judge.
// The result is null if the material is of another type, and it does not own the material.
engine::StandardMaterial3D* activo(Juez_Partida& juez, size_t superficie) {
    auto* malla = dynamic_cast<engine::MeshInstance3D*>(juez.find_child_by_name("Cuerpo"));
    return dynamic_cast<engine::StandardMaterial3D*>(malla->active_material(superficie).get());
}

TEST(NodoJuez, SandDressesOnlyTheNamedCopiesAndTheBellPlays) {
    for (const bool arena : {false, true}) {
        SCOPED_TRACE(arena ? "sand" : "turf");
        Banco b(std::string("juez_") + (arena ? "arena" : "grama"), 1.0 / 16.0, 5,
                {std::string(ZRV_ASSET_BUILD_DIR)});
        // Set before cargar(), since the materials are checked right after loading, with no
        // further frame stepped.
        b.config().pista_arena = arena;
        ModeloJuez modelo;
        b.opciones.ajustar_escena = [&](engine::Node& raiz) {
            // The model is hung under the judge by this hook so that it is there when the judge
            // makes its material copies.
            modelo.vestir(*raiz.get_node_as<Juez_Partida>("TrackPath/Aparato_Partida/PodioPartida/Juez"));
        };
        b.cargar();
        Juez_Partida* juez = b.juez();
        for (size_t s = 0; s < 4; ++s) {
            engine::StandardMaterial3D* m = activo(*juez, s);
            ASSERT_NE(m, nullptr);
            EXPECT_NE(m, modelo.originales[s].get());  // a private copy
            EXPECT_TRUE(m->unshaded);
            EXPECT_EQ(m->resource_name(), modelo.originales[s]->resource_name());
            EXPECT_FALSE(modelo.originales[s]->unshaded);  // the shared resource is untouched
        }
        const engine::Color gris(0.2f, 0.2f, 0.2f);
        // Faldon and Cinta get a new colour on sand, while Piel keeps its grey on both kinds of
        // track, which shows that the dressing goes by name.
        EXPECT_EQ(activo(*juez, 1)->albedo_color, arena ? *engine::Color::from_hex("5b2a86") : gris);
        EXPECT_EQ(activo(*juez, 2)->albedo_color, arena ? *engine::Color::from_hex("ffd84a") : gris);
        EXPECT_EQ(activo(*juez, 3)->albedo_color, gris);
        // The suit is checked by its picture, and only where that file has been built.
        if (arena && std::filesystem::exists(std::string(ZRV_ASSET_BUILD_DIR) + "/Caballos/Juez_Traje_Arena.png")) {
            EXPECT_NE(activo(*juez, 0)->albedo_texture, nullptr);
        }
        auto* animador = dynamic_cast<engine::AnimationPlayer*>(juez->find_child_by_name("AnimationPlayer"));
        // 3 - 37/16 = 0.6875 is the first remaining time under 0.7, so the 0.7 s animation has
        // only just begun and is still the current one.
        b.driver.step(37);  // 0.6875 s left
        EXPECT_TRUE(juez->ya_toco());
        EXPECT_EQ(animador->current_animation(), "TocarTimbre");
    }
}

TEST(NodoJuez, TextureVariantSwapsOnlyEmbeddedPictures) {
    const std::string generados = ZRV_ASSET_BUILD_DIR;
    if (!std::filesystem::exists(generados + "/Caballos/Texturas/Juez_color.jpg")) {
        GTEST_SKIP() << "generated assets not built";
    }
    Banco b("juez_texturas", 1.0 / 16.0, 5, {generados});
    b.opciones.juez_texturas = true;
    // Declared outside the hook because they are made during loading and compared afterwards.
    std::shared_ptr<engine::Texture> incrustada, de_archivo;
    b.opciones.ajustar_escena = [&](engine::Node& raiz) {
        auto* juez = raiz.get_node_as<Juez_Partida>("TrackPath/Aparato_Partida/PodioPartida/Juez");
        auto mesh = std::make_shared<engine::ArrayMesh>();
        incrustada = engine::Texture::from_image(engine::Image::create(4, 4, engine::ImageFormat::RGBA8));
        // This flag is the only difference in how the two textures are made. The embedded one goes
        // to surface 0, the other to surface 1.
        incrustada->embedded = true;
        de_archivo = engine::Texture::from_image(engine::Image::create(4, 4, engine::ImageFormat::RGBA8));
        for (const auto& t : {incrustada, de_archivo}) {
            auto m = engine::StandardMaterial3D::create();
            m->albedo_texture = t;
            engine::SurfaceArrays a;
            a.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
            mesh->add_surface(std::move(a), m);
        }
        auto& malla = juez->add_child(std::make_unique<engine::MeshInstance3D>("Cuerpo"));
        malla.set_mesh(mesh);
    };
    b.cargar();
    Juez_Partida* juez = b.juez();
    ASSERT_NE(juez, nullptr);
    EXPECT_NE(activo(*juez, 0)->albedo_texture, incrustada);
    // Together with the check above: the picture is replaced, not just removed.
    EXPECT_NE(activo(*juez, 0)->albedo_texture, nullptr);
    EXPECT_EQ(activo(*juez, 1)->albedo_texture, de_archivo);
}

TEST(NodoJuez, WithoutAGateTheJudgeDoesNothing) {
    Banco b("juez_sin_gate");
    b.cargar();
    Juez_Partida* juez = b.juez();
    juez->reparent(b.raiz());  // ../../Gate no longer reaches the gate
    // 40 frames go past the 37th, in which the bell would ring with the gate in reach.
    b.driver.step(40);
    EXPECT_FALSE(juez->ya_toco());
}

TEST(NodoGateraCompleta, HidesAtTheFirstCameraChangeOnceTheLeaderIsOut) {
    Banco b("ocultar_camara");
    b.cargar();
    AparatoPartida* gate = b.gate();
    auto& salida = b.raiz().add_child(std::make_unique<engine::Camera3D>("CamaraSalida"));
    auto& carrera = b.raiz().add_child(std::make_unique<engine::Camera3D>("CamaraCarrera"));
    // Made current before the countdown is stepped, so that this is the camera stored when hiding
    // begins.
    salida.make_current();
    auto* seguidor = dynamic_cast<engine::PathFollow3D*>(gate->parent());
    const double L = seguidor->path_length();
    b.driver.step(48);
    ASSERT_TRUE(gate->largaron());
    auto adelante = [&] {
        return adelanto_lider(b.gestor().obtener_offset_lider(), seguidor->progress(), L);
    };
    // The first hiding step only stores the camera of the start; the same camera keeps the
    // gate up while the leader is short of 30 m.
    b.driver.step(4);
    EXPECT_TRUE(gate->is_visible());
    // The leader must be out, but well short of 30 m, so that the distance rule cannot be what
    // hides the gate below.
    ASSERT_GE(adelante(), 1.0);
    ASSERT_LT(adelante(), 20.0);
    carrera.make_current();
    b.driver.step();
    EXPECT_FALSE(gate->is_visible());
    EXPECT_TRUE(gate->ya_se_oculto());
    EXPECT_LT(adelante(), 30.0);
}

TEST(NodoEditor, StallModelTunablesRebuildOnceInTheNextFrame) {
    prueba_sm::CapturaLog log;
    Banco b("editor");
    // Set before loading so that the nodes start up in editor mode, without a countdown label or a
    // hold.
    b.app.tree().set_editor(true);
    b.cargar();
    AparatoPartida* gate = b.gate();
    EXPECT_EQ(gate->etiqueta_conteo(), nullptr);  // no countdown display in the editor
    EXPECT_EQ(gate->cantidad_retenidos(), 0u);
    // Gives builds that follow loading time to finish before the baseline is taken.
    b.driver.step(3);
    auto construcciones = [&] {
        int n = 0;
        for (const auto& l : log.lineas) {
            n += l.find("aparato NUEVO construido") != std::string::npos;
        }
        return n;
    };
    const int antes = construcciones();
    gate->alto_estructura = 14.0;  // no setter: the signature notices it
    gate->radio_ruedas = 1.2;
    b.driver.step();
    // Five more frames with nothing changed: the new signature must trigger one build, not one per
    // frame.
    b.driver.step(5);
    EXPECT_EQ(construcciones(), antes + 1);
    EXPECT_EQ(gate->children_with_prefix("Gate_").size(), 1u);
    EXPECT_EQ(gate->conteo_restante(), 0.0);  // nothing counts in the editor

    JuezPartida* podio = b.podio();
    podio->poner_techito = true;
    b.driver.step();
    // Looked up only after the step, since the rebuild may have replaced the node.
    auto* vestido = podio->find_child_by_name("_Vestido_Podio");
    ASSERT_NE(vestido, nullptr);
    EXPECT_NE(vestido->find_child_by_name("techito"), nullptr);
}

}  // namespace
}  // namespace zrv
