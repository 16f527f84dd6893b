// Dressing, silks, the rivals' draw, size, goggles.
#include "JineteEscena.h"

#include "Caballos/Jockey_Tripo_250926.h"

#include "engine/resources/ShaderMaterial.h"
#include "engine/resources/StandardMaterial3D.h"
#include "engine/scene3d/MeshInstance3D.h"
#include "engine/scene3d/Skeleton3D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace zrv {
namespace {

using engine::Color;

// A straight path of 500 units toward -z. The routers are added below it, so it must exist before
// a rider is made.
engine::Node& camino(prueba::AppJinete& a) {
    auto& c = a.tree().root().add_child(std::make_unique<engine::Path3D>("TrackPath"));
    auto curva = std::make_shared<engine::Curve3D>();
    curva->add_point({0, 0, 0});
    curva->add_point({0, 0, -500});
    c.set_curve(curva);
    return c;
}

// Each rider gets a router of its own, and the router's name matters: with Enrutador_Caballo1 the
// tests expect the given silks and size to stay, with higher numbers they expect drawn ones. The
// hook `antes` is passed on to a.jinete for tests that must change the rider early.
Jockey_Tripo_250926& jinete_en(prueba::AppJinete& a, engine::Node& c, const std::string& enrutador,
                               const std::function<void(Jockey_Tripo_250926&)>& antes = {}) {
    auto& r = c.add_child(std::make_unique<engine::PathFollow3D>(enrutador));
    return a.jinete<Jockey_Tripo_250926>(r, "Jinete", antes);
}

// Null means either that no material has this name or that it is not a shader material, so callers
// check the pointer before they read parameters.
engine::ShaderMaterial* seda(const Jockey_Tripo_250926& j, const char* nombre) {
    auto it = j.materiales().find(nombre);
    return it == j.materiales().end() ? nullptr : dynamic_cast<engine::ShaderMaterial*>(it->second.get());
}

// Unlike `seda`, this one throws: `at` on a missing name and the reference cast on another
// material type. The test then ends with an exception instead of a null pointer.
Color liso(const Jockey_Tripo_250926& j, const char* nombre) {
    return dynamic_cast<engine::StandardMaterial3D&>(*j.materiales().at(nombre)).albedo_color;
}

TEST(JineteSedas, PaintingBeforeDressingWaitsAndTheFirstDressingPaints) {
    prueba::AppJinete a;
    auto& c = camino(a);
    auto& j = jinete_en(a, c, "Enrutador_Caballo1");
    // These values are written while the rider has no materials yet. They must survive until the
    // first dressing, which reads them without another call from the test.
    j.color_1 = Color::hex("112233");
    j.color_2 = Color::hex("ddeeff");
    j.diseno_cuerpo = 7;
    j.diseno_mangas = 2;
    j.color_casco = Color::hex("abcdef");
    j._pintar();  // not dressed: nothing to paint, nothing fails
    EXPECT_FALSE(j._vestido);
    EXPECT_TRUE(j.materiales().empty());
    a.cuadros(2);
    ASSERT_TRUE(j._vestido);
    auto* cuerpo = seda(j, "Cuerpo");
    auto* mangas = seda(j, "Mangas");
    ASSERT_NE(cuerpo, nullptr);
    ASSERT_NE(mangas, nullptr);
    EXPECT_EQ(cuerpo->get_parameter("color_1").as_color(), Color::hex("112233"));
    EXPECT_EQ(cuerpo->get_parameter("diseno").as_int(), 7);
    EXPECT_FALSE(cuerpo->get_parameter("manga").as_bool());
    EXPECT_TRUE(mangas->get_parameter("manga").as_bool());
    // Sleeves take the design colour as ground with `mangas_color_2` on.
    EXPECT_EQ(mangas->get_parameter("color_1").as_color(), Color::hex("ddeeff"));
    EXPECT_EQ(mangas->get_parameter("color_2").as_color(), Color::hex("112233"));
    EXPECT_EQ(mangas->get_parameter("diseno").as_int(), 2);
    EXPECT_EQ(liso(j, "Casco"), Color::hex("abcdef"));
    // Breeches and boots were not set above, so these two are the colours a rider gets by default.
    EXPECT_EQ(liso(j, "Pantalon"), Color::hex("ffffff"));
    EXPECT_EQ(liso(j, "Botas"), Color::hex("0a0a0a"));
    // The player's rider keeps its size.
    EXPECT_NEAR(j.scale().x, 1.0f, 1e-6f);

    // After dressing, a new record shows at the next paint.
    j.color_1 = Color::hex("445566");
    // With the flag off the sleeves take color_1 as their ground, so the new 445566 is expected on
    // both body and sleeves below.
    j.mangas_color_2 = false;
    j._pintar();
    // `cuerpo` and `mangas` are the pointers taken after the first dressing. Reading the new
    // colours through them shows that a repaint changes the existing materials and does not swap
    // them for others.
    EXPECT_EQ(cuerpo->get_parameter("color_1").as_color(), Color::hex("445566"));
    EXPECT_EQ(mangas->get_parameter("color_1").as_color(), Color::hex("445566"));
    // The dressed materials are on the mesh's surfaces.
    auto* malla = j.esqueleto()->find_child_of_type<engine::MeshInstance3D>();
    bool lleva = false;
    for (size_t s = 0; s < malla->surface_count(); ++s) {
        // The pointers are compared, not the colours: a copy of the body material on the mesh
        // would not count, and later paints would not reach it.
        lleva = lleva || malla->active_material(s).get() == cuerpo;
    }
    EXPECT_TRUE(lleva);
}

TEST(JineteSedas, DressingWaitsForTheMesh) {
    prueba::AppJinete a;
    auto& c = camino(a);
    std::shared_ptr<engine::ArrayMesh> guardada;
    auto& j = jinete_en(a, c, "Enrutador_Caballo2", [&](Jockey_Tripo_250926& j) {
        auto* malla = j.find_descendant_of_type<engine::MeshInstance3D>();
        // The shared pointer keeps the mesh alive while the rider has none, so the same mesh can
        // be given back later.
        guardada = malla->mesh();
        malla->set_mesh(nullptr);
    });
    a.cuadros(5);
    // Five frames without a mesh leave the rider undressed, and the attempt is not given up: one
    // frame after the mesh returns is enough.
    EXPECT_FALSE(j._vestido);
    j.esqueleto()->find_child_of_type<engine::MeshInstance3D>()->set_mesh(guardada);
    a.cuadros(1);
    EXPECT_TRUE(j._vestido);
    EXPECT_NE(seda(j, "Cuerpo"), nullptr);
}

TEST(JineteSedas, NineRivalsWearDistinctSilksAndTheRegistryKeepsOnlyThisRace) {
    prueba::AppJinete a(21);
    // A leftover entry from some earlier race. Dressing the rivals has to remove it, which the end
    // of the test checks, while the entry of this race stays.
    a.tree().root().set_meta("zrv_sedas_999999", engine::Variant(engine::Dictionary{}));
    auto& c = camino(a);
    std::vector<Jockey_Tripo_250926*> rivales;
    // Routers 2 to 14 make thirteen rivals. The strict checks take only the first nine, routers 2
    // to 10.
    for (int i = 2; i <= 14; ++i) {
        rivales.push_back(&jinete_en(a, c, "Enrutador_Caballo" + std::to_string(i)));
    }
    a.cuadros(2);
    std::set<int> disenos;
    std::set<std::string> colores, parejas;
    for (int i = 0; i < 9; ++i) {
        const auto& r = *rivales[i];
        ASSERT_TRUE(r._vestido);
        disenos.insert(r.diseno_cuerpo);
        colores.insert(r.color_1.to_hex());
        // Each pair goes in both ways round, so a rival in blue and red clashes with one in red
        // and blue. A rider whose two colours were equal would fail on its own, because its second
        // insertion repeats the first.
        EXPECT_TRUE(parejas.insert(r.color_1.to_hex() + r.color_2.to_hex()).second);
        EXPECT_TRUE(parejas.insert(r.color_2.to_hex() + r.color_1.to_hex()).second);
        // A rival's size is drawn between 0.94 and 1.06. The small slack covers rounding to float.
        EXPECT_GE(r.scale().x, 0.94f - 1e-5f);
        EXPECT_LE(r.scale().x, 1.06f + 1e-5f);
    }
    EXPECT_EQ(disenos.size(), 9u);
    EXPECT_EQ(colores.size(), 9u);
    // Thirteen rivals cannot all differ in design.
    std::set<int> todos;
    for (auto* r : rivales) {
        todos.insert(r->diseno_cuerpo);
    }
    // Thirteen riders showing twelve different designs means that the whole table is used and
    // exactly one design appears twice.
    EXPECT_EQ(todos.size(), 12u);
    EXPECT_FALSE(a.tree().root().has_meta("zrv_sedas_999999"));
    EXPECT_TRUE(a.tree().root().has_meta(Jockey_Tripo_250926::clave_registro(*rivales[0])));
}

TEST(JineteSedas, ARivalGrowsAboutItsSeatAndTakesASkinTone) {
    prueba::AppJinete a(5);
    auto& c = camino(a);
    engine::Vector3 cadera_antes;
    auto& j = jinete_en(a, c, "Enrutador_Caballo3", [](Jockey_Tripo_250926& j) {
        j.tamano_minimo = 1.1;  // swapped limits draw between them
        j.tamano_maximo = 0.9;
        // A list with one tone leaves nothing to chance, so the exact tone can be expected
        // whatever the seed.
        j.tonos_piel = {"7e6752"};
        // With no strides the gallop does not move the hips, so the two readings below can differ
        // only through the change of size.
        j.trancos_por_segundo = 0.0;
    });
    a.tree().frame(0.001);  // pose once, before any fixed-rate update
    const int cadera = j.hueso("Hips");
    // This reading must come before dressing, because the size is applied with it. The assertion
    // that follows guards that order.
    cadera_antes = j.esqueleto()->get_bone_world_pose(cadera).origin;
    ASSERT_FALSE(j._vestido);
    a.cuadros(2);
    ASSERT_TRUE(j._vestido);
    const float f = j.scale().x;
    EXPECT_GE(f, 0.9f - 1e-5f);
    EXPECT_LE(f, 1.1f + 1e-5f);
    // A factor of almost exactly 1 would let the hip check pass without proving anything, so the
    // draw has to differ from it.
    EXPECT_GT(std::abs(f - 1.0f), 0.001f);
    const engine::Vector3 cadera_despues = j.esqueleto()->get_bone_world_pose(cadera).origin;
    // Scaling about the node's origin would move the hips. They stay within 0.0001 in world space,
    // so the rider's position must make up for the growth.
    EXPECT_LT(glm::length(cadera_despues - cadera_antes), 1e-4f);
    EXPECT_EQ(j.tono_piel, Color::hex("7e6752"));
    auto* cara = dynamic_cast<engine::StandardMaterial3D*>(j.materiales().at("Cara").get());
    ASSERT_NE(cara, nullptr);
    // The green of 7e6752 is 103/255, about 0.40, so a tinted white face falls under 0.45 while an
    // untinted one would stay at 1.
    EXPECT_LT(cara->albedo_color.g, 0.45f);  // white face times the tone
}

TEST(JineteSedas, SilksValuesFromOutsideAreChecked) {
    // The names used by `set` and `get` come from the registered classes, so this precedes the
    // rider, which here stands alone without a scene.
    register_caballos_classes();
    Jockey_Tripo_250926 j;
    EXPECT_TRUE(j.set("color_1", engine::Variant(std::string("00ff00"))));
    EXPECT_EQ(j.color_1, Color::hex("00ff00"));
    // Eight digits and a plain word are both refused: `set` returns false, and color_2 still holds
    // its default.
    EXPECT_FALSE(j.set("color_1", engine::Variant(std::string("00ff00ff"))));
    EXPECT_FALSE(j.set("color_2", engine::Variant(std::string("verde"))));
    EXPECT_EQ(j.color_2, Color::hex("d4af37"));
    // A design outside the table is the plain one, not the nearest.
    struct Caso {
        const char* campo;
        int64_t valor;
        int esperado;
    };
    // Body designs run from 0 to 11 and sleeve designs from 0 to 3, so 12 and 4 are the first
    // values past each end.
    const Caso casos[] = {{"diseno_cuerpo", 11, 11}, {"diseno_cuerpo", 12, 0}, {"diseno_cuerpo", 40, 0},
                          {"diseno_cuerpo", -1, 0},  {"diseno_mangas", 3, 3},  {"diseno_mangas", 4, 0},
                          {"diseno_mangas", -3, 0}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.campo) + " " + std::to_string(c.valor));
        // Both fields start each case at a value other than 0, so a 0 read back comes from the
        // call and not from the case before.
        j.diseno_cuerpo = 5;
        j.diseno_mangas = 2;
        // An index out of range is still accepted and stored as 0, unlike a bad colour, which is
        // refused and changes nothing.
        EXPECT_TRUE(j.set(c.campo, engine::Variant(c.valor)));
        EXPECT_EQ(j.get(c.campo).as_int(), c.esperado);
    }
    // NaN is refused and the default of 5 stays.
    EXPECT_FALSE(j.set("cantidad_diseno", engine::Variant(std::nan(""))));
    EXPECT_DOUBLE_EQ(j.cantidad_diseno, 5.0);
}

TEST(JineteSedas, GogglesRebuildOncePerChange) {
    prueba::AppJinete a;
    auto& c = camino(a);
    auto& j = jinete_en(a, c, "Enrutador_Caballo2");
    a.cuadros(3);
    // Three frames have passed but the goggles were built once, so frames without a change build
    // nothing.
    EXPECT_EQ(j.construcciones_lentes(), 1);
    auto* sosten = j.esqueleto()->find_child_by_name("Lentes_Cabeza");
    ASSERT_NE(sosten, nullptr);
    auto* lentes = sosten->find_child_by_name("Lentes");
    ASSERT_NE(lentes, nullptr);
    for (const char* n : {"Marco", "Cristal", "Correa"}) {
        EXPECT_NE(lentes->find_child_by_name(n), nullptr) << n;
    }
    auto* cristal = dynamic_cast<engine::MeshInstance3D*>(lentes->find_child_by_name("Cristal"));
    // The lens vertices of a single pair are kept as the measure for the second pair further down.
    const size_t vertices_un_par = cristal->mesh()->surface(0).arrays.vertex_count();
    auto* mat = dynamic_cast<engine::StandardMaterial3D*>(cristal->mesh()->surface_material(0).get());
    ASSERT_NE(mat, nullptr);
    EXPECT_TRUE(mat->is_transparent());
    EXPECT_FALSE(mat->casts_shadow());

    // Only the field is written. The rider notices the change by itself during the next frames.
    j.lentes_en_casco = true;
    a.cuadros(4);
    EXPECT_EQ(j.construcciones_lentes(), 2);
    // The nodes are looked up again after each rebuild, since pointers from the old goggles may no
    // longer be valid.
    lentes = j.esqueleto()->find_child_by_name("Lentes_Cabeza")->find_child_by_name("Lentes");
    cristal = dynamic_cast<engine::MeshInstance3D*>(lentes->find_child_by_name("Cristal"));
    // The second pair goes into the same lens surface, so its vertex count doubles exactly and no
    // second node is needed.
    EXPECT_EQ(cristal->mesh()->surface(0).arrays.vertex_count(), 2 * vertices_un_par);

    j.opacidad_lentes = 1.5;  // counts as opaque
    a.cuadros(4);
    EXPECT_EQ(j.construcciones_lentes(), 3);
    lentes = j.esqueleto()->find_child_by_name("Lentes_Cabeza")->find_child_by_name("Lentes");
    cristal = dynamic_cast<engine::MeshInstance3D*>(lentes->find_child_by_name("Cristal"));
    EXPECT_FALSE(cristal->mesh()->surface_material(0)->is_transparent());
}

TEST(JineteSedas, TheGogglesSitAtTheirPlaceInTheRestSpace) {
    prueba::AppJinete a;
    auto& c = camino(a);
    auto& j = jinete_en(a, c, "Enrutador_Caballo2", [](Jockey_Tripo_250926& j) { j.activo = false; });
    a.cuadros(2);
    // Switched off, the skeleton stays at rest, so the goggles node sits at lentes_posicion
    // in the skeleton's space.
    auto* lentes = dynamic_cast<engine::Node3D*>(
        j.esqueleto()->find_child_by_name("Lentes_Cabeza")->find_child_by_name("Lentes"));
    ASSERT_NE(lentes, nullptr);
    // The inverse of the skeleton's transform takes the goggles from world space to the skeleton's
    // own, so where the rider stands on the track does not matter.
    const engine::Transform3D en_esq =
        j.esqueleto()->global_transform().affine_inverse() * lentes->global_transform();
    EXPECT_LT(glm::length(en_esq.origin - j.lentes_posicion), 1e-5f);
}

}  // namespace
}  // namespace zrv
