/*
 * Checks how horses get their coats, from a single mesh up to a whole race scene. The first tests
 * call the painting and texture functions directly on small meshes and images. The later ones
 * build PistaDePrueba, which starts a headless application with ten horses and keeps its log
 * lines. A test then advances the driver until the paint has run and compares materials and log
 * lines. The log sink is global, so the fixture sets it on the way in and clears it on the way
 * out.
 */
#include "Caballos/ClasesCaballos.h"
#include "Caballos/Pelajes.h"
#include "Caballos/PeloGenerado.h"

#include "engine/app/HeadlessDriver.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/SceneTree.h"
#include "engine/resources/ArrayMesh.h"
#include "engine/resources/ShaderMaterial.h"
#include "engine/resources/StandardMaterial3D.h"
#include "engine/resources/Texture.h"
#include "engine/scene3d/BoneAttachment3D.h"
#include "engine/scene3d/MeshInstance3D.h"
#include "engine/scene3d/PathFollow3D.h"
#include "engine/scene3d/Skeleton3D.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace zrv {
namespace {

// Each surface gets a standard material of its own, the kind that the paint replaces, so the
// number of surfaces is the number of replacements to expect.
std::shared_ptr<engine::ArrayMesh> malla_de(int superficies) {
    auto m = std::make_shared<engine::ArrayMesh>();
    for (int i = 0; i < superficies; ++i) {
        engine::SurfaceArrays a;
        a.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
        m->add_surface(a, engine::StandardMaterial3D::create());
    }
    return m;
}

// The cast is unchecked: the material must be a shader material already, so use this only on a
// mesh that is known to wear a coat.
engine::Color color_de(const engine::Material* m) {
    return static_cast<const engine::ShaderMaterial*>(m)->get_parameter("color_pelaje").as_color();
}

TEST(Pelajes, DressingAMeshCountsTheMaterialsItReplaces) {
    Pelajes pelajes;
    const engine::Color rojo(1, 0, 0);
    const engine::Color azul(0, 0, 1);

    engine::MeshInstance3D por_superficie;
    auto mesh = malla_de(3);
    // Surface 2 carries a shader that is not a coat. The paint leaves such materials alone, so
    // only two of the three surfaces are counted.
    mesh->set_surface_material(2, std::make_shared<engine::ShaderMaterial>("void fragment() {}"));
    por_superficie.set_mesh(mesh);
    EXPECT_EQ(pelajes._vestir_malla(por_superficie, rojo), 2);
    EXPECT_TRUE(Pelajes::es_material_pelaje(por_superficie.active_material(0).get()));
    EXPECT_FALSE(Pelajes::es_material_pelaje(por_superficie.active_material(2).get()));
    // The shared mesh keeps its own materials: only this node wears the coat.
    EXPECT_FALSE(Pelajes::es_material_pelaje(mesh->surface_material(0).get()));
    // A second paint recolours the coats it finds and counts nothing.
    EXPECT_EQ(pelajes._vestir_malla(por_superficie, azul), 0);
    EXPECT_EQ(color_de(por_superficie.active_material(0).get()), azul);
    EXPECT_EQ(color_de(por_superficie.active_material(1).get()), azul);

    engine::MeshInstance3D con_override;
    con_override.set_mesh(malla_de(2));
    // An override covers the whole mesh, so painting it counts one replacement although the mesh
    // has two surfaces.
    con_override.set_material_override(engine::StandardMaterial3D::create());
    EXPECT_EQ(pelajes._vestir_malla(con_override, rojo), 1);
    EXPECT_EQ(pelajes._vestir_malla(con_override, azul), 0);
    EXPECT_EQ(color_de(con_override.material_override().get()), azul);

    engine::MeshInstance3D ajena;
    ajena.set_mesh(malla_de(1));
    auto propia = std::make_shared<engine::ShaderMaterial>("void fragment() {}");
    ajena.set_material_override(propia);
    // A foreign shader as override blocks the paint entirely: the count is 0, and the standard
    // material on the mesh below is not dressed in its place.
    EXPECT_EQ(pelajes._vestir_malla(ajena, rojo), 0);
    EXPECT_EQ(ajena.material_override(), propia);
}

TEST(Pelajes, BaseTextureMeans) {
    Pelajes pelajes;
    // No texture gives the default mean of 0.55.
    EXPECT_DOUBLE_EQ(pelajes.media_textura(nullptr), 0.55);
    auto imagen = engine::Image::create(8, 8, engine::ImageFormat::RGB8);
    imagen->fill(engine::Color(0.5f, 0.5f, 0.5f));
    auto conocida = engine::Texture::from_image(imagen);
    conocida->set_resource_path("Caballos/Texturas/Arabe_color.jpg");
    // A texture with this resource path takes a fixed mean and is not measured. Its pixels would
    // give about 0.22, so the 0.343 can only come from the path.
    EXPECT_DOUBLE_EQ(pelajes.media_textura(conocida), 0.343);
    auto medida = engine::Texture::from_image(imagen);
    // The same picture without a path is measured. The grey 0.5 is stored as 128 of 255, and the
    // 2.2 power turns it into linear light, about 0.22.
    EXPECT_NEAR(pelajes.media_textura(medida), std::pow(128.0 / 255.0, 2.2), 1e-3);
    // The image is left as created, without a fill. Its mean is not used, and it gets the same
    // default as a missing texture.
    auto negra =
        engine::Texture::from_image(engine::Image::create(4, 4, engine::ImageFormat::RGB8));
    EXPECT_DOUBLE_EQ(pelajes.media_textura(negra), 0.55);
}

TEST(Pelajes, GeneratedGrainTilesAndCentresOnHalf) {
    const PeloGenerado g = generar_pelo(2.0, 3, 6.0);
    ASSERT_EQ(g.pelo->width(), LADO_PELO);
    double suma = 0.0;
    // One sum collects the steps from the last column back to the first, the other the steps
    // between the first two columns. Both run over all rows, so they can be compared directly.
    double salto_borde = 0.0;
    double salto_vecino = 0.0;
    for (int y = 0; y < LADO_PELO; ++y) {
        for (int x = 0; x < LADO_PELO; ++x) {
            suma += g.pelo->get_pixel(x, y).r;
        }
        salto_borde += std::abs(g.pelo->get_pixel(0, y).r - g.pelo->get_pixel(LADO_PELO - 1, y).r);
        salto_vecino += std::abs(g.pelo->get_pixel(1, y).r - g.pelo->get_pixel(0, y).r);
    }
    // The grain is meant to vary around one half, so on average it neither lightens nor darkens
    // much.
    EXPECT_NEAR(suma / (LADO_PELO * LADO_PELO), 0.5, 0.08);
    // Across the seam the grain changes no more than between any two neighbours.
    EXPECT_LT(salto_borde, 2.0 * salto_vecino + 1.0);
    // Same seed, same grain.
    EXPECT_EQ(generar_pelo(2.0, 3, 6.0).pelo->data(), g.pelo->data());
}

struct PistaDePrueba {
    // The order of the members matters: the driver is built on the application and so must come
    // after it, and it is destroyed before it.
    engine::Application app;
    engine::HeadlessDriver driver{app};
    std::vector<std::string> lineas;

    static engine::ApplicationOptions opciones() {
        engine::ApplicationOptions o;
        o.user_dir = (std::filesystem::temp_directory_path() / "zrv_caballos_pelajes").string();
        o.seed = 11;
        o.manual_clock = true;
        return o;
    }

    // Ten routers; rivals 3, 5 and 8 ride quarter horses.
    explicit PistaDePrueba(int pelaje_jugador) : app(opciones()) {
        register_caballos_classes();
        // The factory only stores how to build the scene. The scene itself is made at `app.start`
        // below, so the classes, the factory and the log sink all have to be in place before that
        // call.
        app.tree().set_scene_factory([pelaje_jugador](const std::string&) {
            auto raiz = std::make_unique<engine::Node3D>("PistaDeCarrera");
            auto& pista = raiz->add_child(std::make_unique<engine::Node3D>("TrackPath"));
            for (int k = 1; k <= 10; ++k) {
                auto& r = pista.add_child(std::make_unique<engine::PathFollow3D>(
                    "Enrutador_Caballo" + std::to_string(k)));
                // The scene mixes both kinds of horse because the paint treats them differently:
                // of these three, only number 8 is expected to be painted.
                const bool cm = k == 3 || k == 5 || k == 8;
                auto& modelo = r.add_child(std::make_unique<engine::Node3D>(
                    cm ? "Caballo_CuartoMilla" : "Caballo_Americano_Completo"));
                auto& esqueleto =
                    modelo.add_child(std::make_unique<engine::Skeleton3D>("Skeleton3D"));
                esqueleto.add_bone("Root");
                auto& cuerpo =
                    esqueleto.add_child(std::make_unique<engine::MeshInstance3D>("Cuerpo"));
                cuerpo.set_mesh(malla_de(1));
                // The rider hangs inside the horse's skeleton, so a paint that dressed every mesh
                // below the skeleton would colour the rider too.
                auto& lomo =
                    esqueleto.add_child(std::make_unique<engine::BoneAttachment3D>("Lomo"));
                auto& jinete = lomo.add_child(std::make_unique<engine::MeshInstance3D>("Jinete"));
                jinete.set_mesh(malla_de(1));
                // A hidden model the distributor replaced is never painted.
                auto& viejo = r.add_child(std::make_unique<engine::Node3D>("Caballo_Viejo"));
                viejo.set_visible(false);
                viejo.add_child(std::make_unique<engine::Skeleton3D>("Skeleton3D"))
                    .add_child(std::make_unique<engine::MeshInstance3D>("Cuerpo"))
                    .set_mesh(malla_de(1));
            }
            auto& p = raiz->add_child(std::make_unique<Pelajes>());
            // Writing the field directly goes around the check made by `set`, so a bad index such
            // as 42 reaches the paint as it is.
            p.pelaje_jugador = pelaje_jugador;
            // Neither path exists, so the tests do not depend on image files and the paint has to
            // manage without them after a warning.
            p.ruta_pelo = "no/hay/pelo.jpg";
            p.ruta_normal = "no/hay/normal.png";
            return std::unique_ptr<engine::Node>(std::move(raiz));
        });
        // The sink captures this object, so it must not outlive it.
        engine::set_log_sink(
            [this](engine::LogLevel, std::string_view l) { lineas.emplace_back(l); });
        app.start("PistaDeCarrera");
    }
    // The sink is cleared before the members are destroyed. `lineas` goes first and the
    // application last, so a line logged during shutdown would otherwise be added to a vector that
    // is gone.
    ~PistaDePrueba() { engine::set_log_sink({}); }

    engine::Node& escena() { return *app.tree().current_scene(); }
    // Quarter horses have another model name, so callers must pass "Caballo_CuartoMilla" for 3, 5
    // and 8. With the wrong name the lookup finds no node and there is nothing to refer to.
    engine::MeshInstance3D& cuerpo(int k, const char* modelo = "Caballo_Americano_Completo") {
        return *escena().get_node_as<engine::MeshInstance3D>("TrackPath/Enrutador_Caballo" +
                                                             std::to_string(k) + "/" + modelo +
                                                             "/Skeleton3D/Cuerpo");
    }
    // Counts the lines that contain the text, not how often it appears, so a fragment shared by
    // several horses counts once for each line.
    size_t contar(const std::string& texto) const {
        return static_cast<size_t>(
            std::count_if(lineas.begin(), lineas.end(), [&](const std::string& l) {
                return l.find(texto) != std::string::npos;
            }));
    }
};

TEST(Pelajes, PaintsEveryHorseOnceTheTimerRuns) {
    PistaDePrueba pista(42);  // a bad coat index from the silks file paints blanco
    Pelajes& pelajes = *pista.escena().get_node_as<Pelajes>("Pelajes");
    // The paint's timer has to run while the tree is paused, or the horses would still be
    // unpainted behind the start screen.
    pista.app.tree().set_paused(true);  // the start screen holds the tree
    // Ten steps are too few for the timer, and a further 0.3 s is enough. The first check shows
    // that the paint does wait.
    pista.driver.step(10);
    EXPECT_FALSE(pelajes.pintado());
    pista.driver.run_for(0.3);
    ASSERT_TRUE(pelajes.pintado());

    EXPECT_EQ(pista.contar("[ZRV-Pelajes] AVISO: no encontre no/hay/pelo.jpg"), 1u);
    // Of the three quarter horses, 3 and 5 keep their own coat and number 8 does not, which makes
    // two lines.
    EXPECT_EQ(pista.contar(": Cuarto de Milla con su pelaje original"), 2u);
    EXPECT_EQ(
        pista.contar("[ZRV-Pelajes] Enrutador_Caballo3: Cuarto de Milla con su pelaje original"),
        1u);
    EXPECT_EQ(pista.contar("[ZRV-Pelajes] Enrutador_Caballo1: blanco #ffffff (1 piezas)"), 1u);
    // Ten horses less those two leave eight painted, each with a single mesh. The hidden models
    // and the riders would have raised the number of pieces.
    EXPECT_EQ(pista.contar(" (1 piezas)"), 8u);

    EXPECT_TRUE(Pelajes::es_material_pelaje(pista.cuerpo(1).active_material(0).get()));
    EXPECT_FALSE(Pelajes::es_material_pelaje(
        pista.cuerpo(3, "Caballo_CuartoMilla").active_material(0).get()));
    EXPECT_TRUE(Pelajes::es_material_pelaje(
        pista.cuerpo(8, "Caballo_CuartoMilla").active_material(0).get()));
    // The rider under the bone attachment and the hidden old model keep their materials.
    auto* jinete = pista.escena().get_node_as<engine::MeshInstance3D>(
        "TrackPath/Enrutador_Caballo1/Caballo_Americano_Completo/Skeleton3D/Lomo/Jinete");
    EXPECT_FALSE(Pelajes::es_material_pelaje(jinete->active_material(0).get()));
    auto* viejo = pista.escena().get_node_as<engine::MeshInstance3D>(
        "TrackPath/Enrutador_Caballo1/Caballo_Viejo/Skeleton3D/Cuerpo");
    EXPECT_FALSE(Pelajes::es_material_pelaje(viejo->active_material(0).get()));

    // Picking another coat after the paint recolours the player's horse at once.
    engine::Node& jugador = *pista.escena().get_node_or_null("TrackPath/Enrutador_Caballo1");
    // The result is 0 because the horse already wears a coat: its materials are recoloured in
    // place and none is replaced.
    EXPECT_EQ(pelajes._pintar(jugador, color_de_pelaje(4)), 0);
    EXPECT_EQ(color_de(pista.cuerpo(1).active_material(0).get()).to_hex(), "2e2a26");
}

TEST(Pelajes, ShaderIsEmptyUntilThePaintAndCoatIndicesAreChecked) {
    PistaDePrueba pista(7);
    Pelajes& pelajes = *pista.escena().get_node_as<Pelajes>("Pelajes");
    // The driver is never advanced in this test, so the timer has not fired. The property already
    // exists by name, but its text is still empty at the end.
    EXPECT_TRUE(pelajes.has_property("_shader"));
    // A coat index written by name (silks file, peers) is checked on the way in.
    ASSERT_TRUE(pelajes.set("pelaje_jugador", engine::Variant(std::int64_t{-3})));
    // The call reported success, yet the negative index was dropped and the earlier 7 stays. The
    // return value alone does not tell whether the coat changed.
    EXPECT_EQ(pelajes.pelaje_jugador, 7);
    ASSERT_TRUE(pelajes.set("pelaje_jugador", engine::Variant(std::int64_t{9})));
    EXPECT_EQ(pelajes.pelaje_jugador, 9);
    EXPECT_TRUE(pelajes.get("_shader").as_string().empty());
}

}  // namespace
}  // namespace zrv
