/*
 * Checks the 3D preview in the silks selector: a copy of the player's horse is built in its own
 * view, dressed, and framed by a circling camera. The fixture puts a model on the track and
 * registers a loader that returns the same model for its scene path, so sizes and positions are
 * known exactly. Opening the selector builds the view, and the framing follows six frames later.
 * Closing it or starting the race takes the view away.
 */
#include "MenusFixture.h"

#include "Caballos/ConSedas.h"

#include "engine/core/ClassInfo.h"
#include "engine/input/InputEvent.h"
#include "engine/resources/PrimitiveMeshes.h"
#include "engine/resources/ResourceLoader.h"
#include "engine/scene3d/MeshInstance3D.h"
#include "engine/storage/Files.h"
#include "menus/SelectorSedas.h"

#include <cmath>

namespace {

using engine::Color;

struct JineteProbador : engine::Node3D, zrv::ConSedas {
    int diseno_cuerpo = 0;
    Color color_1{0, 0, 0, 1};
    bool colores_al_azar = true;
    bool latigo_automatico = true;
    // -1 is no design number, so it shows that no paint has happened yet.
    int pintado_con = -1;  // the jacket design at the last paint
    using engine::Node3D::Node3D;
    void _pintar() override { pintado_con = diseno_cuerpo; }
    static void bind_class(engine::ClassInfo<JineteProbador>& c) {
        c.tunable("diseno_cuerpo", &JineteProbador::diseno_cuerpo)
            .tunable("color_1", &JineteProbador::color_1)
            .tunable("colores_al_azar", &JineteProbador::colores_al_azar)
            .tunable("latigo_automatico", &JineteProbador::latigo_automatico);
    }
};

// A horse model: a body box, and a rider whose 1 x 2 x 1 box at height 3 is what gets framed.
std::unique_ptr<engine::Node> modelo() {
    auto raiz = std::make_unique<engine::Node3D>("Caballo");
    // The body is wider than the rider on purpose: if it were framed as well, the radius checked
    // below would be larger.
    raiz->add_child(std::make_unique<engine::MeshInstance3D>("Cuerpo"))
        .set_mesh(engine::primitives::box({4, 2, 1}));
    auto& jinete = raiz->add_child(std::make_unique<JineteProbador>("Jinete"));
    jinete.set_position({0, 3, 0});
    jinete.add_child(std::make_unique<engine::MeshInstance3D>("Malla")).set_mesh(engine::primitives::box({1, 2, 1}));
    return raiz;
}

struct ProbadorSedasTest : test::MenusFixture {
    void SetUp() override {
        MenusFixture::SetUp();
        engine::register_class<JineteProbador, engine::Node3D>("JineteProbador");
        // The content is irrelevant, since the instancer ignores its arguments; the path has to
        // exist under the root added next.
        ASSERT_TRUE(engine::write_file_atomic(dir + "/caballo.prueba", "modelo"));
        tree.resources().add_root(dir);
        tree.resources().add_instancer(".prueba", [](engine::ResourceLoader&, const std::string&, const std::string&) {
            return modelo();
        });
        poblar = [](engine::Node& root) {
            auto& enrutador = root.add_child(std::make_unique<engine::Node3D>("Enrutador_Caballo1"));
            std::unique_ptr<engine::Node> m = modelo();
            // The preview loads its copy by this path, so it must match the name written above.
            m->set_scene_file_path("caballo.prueba");
            enrutador.add_child_node(std::move(m));
            auto s = std::make_unique<zrv::SelectorSedas>();
            s->probador_3d = true;
            root.add_child(std::move(s));
        };
        // The preview belongs to the time before the race; lifting this pause is what one test
        // uses as the race start.
        tree.set_paused(true);
    }
    zrv::SelectorSedas& selector() {
        return *dynamic_cast<zrv::SelectorSedas*>(tree.current_scene()->find_child_by_name("SelectorSedas"));
    }
    const zrv::ProbadorSedas& probador() { return selector().probador(); }
};

TEST_F(ProbadorSedasTest, TheCopyIsFramedSixFramesAfterItsBuildAndDressed) {
    start();
    frames(1);
    EXPECT_TRUE(probador().hay_contenedor());
    selector()._abrir();
    ASSERT_NE(probador().visor(), nullptr);
    EXPECT_TRUE(probador().visor()->own_world_3d);
    auto* jinete = dynamic_cast<JineteProbador*>(probador().jinete_copia());
    ASSERT_NE(jinete, nullptr);
    EXPECT_FALSE(jinete->colores_al_azar);
    EXPECT_FALSE(jinete->latigo_automatico);
    EXPECT_EQ(jinete->diseno_cuerpo, 9);  // dressed at once
    // Five frames are one short of the six, so the radius is still the initial 10.
    frames(5);
    EXPECT_FALSE(probador().encuadrado());
    EXPECT_NEAR(probador().radio(), 10.0, 1e-9);  // still circling the old framing
    frames(1);
    ASSERT_TRUE(probador().encuadrado());
    // The radius is the full diagonal of the rider's 1 x 2 x 1 box, about 2.449.
    const double r = std::sqrt(1.0 + 4.0 + 1.0);
    EXPECT_NEAR(probador().radio(), r, 1e-5);
    // The aim lies a fifth of the box height below its middle: 3 - 0.4 = 2.6.
    EXPECT_NEAR(probador().centro().y, 3.0 - 0.2 * 2.0, 1e-5);
    // The angle is 200 degrees plus one frame of turning at 20 degrees a second, about 200.33.
    EXPECT_NEAR(probador().angulo(), 200.0 + 20.0 / 60.0, 1e-6);
    const double a = probador().angulo() * engine::PI / 180.0;
    // The camera stands 1.7 radii out on the ground plane and 0.6 radii up, here about 4.16 and
    // 1.47 from the centre.
    const engine::Vector3 esperada = probador().centro() + engine::Vector3(std::cos(a) * 1.7 * r, 0.6 * r, std::sin(a) * 1.7 * r);
    EXPECT_NEAR(glm::distance(probador().camara()->global_position(), esperada), 0.0f, 1e-4);

    selector()._elegir_chaquetilla(3);
    EXPECT_EQ(jinete->diseno_cuerpo, 3);
    EXPECT_EQ(jinete->pintado_con, 3);  // repainted at once, not only at a rebuild
}

// The second build comes at frame 3, so at frame 6 the first countdown would be due but must not
// frame the new copy. Its own six frames end at frame 9.
TEST_F(ProbadorSedasTest, ARebuildCancelsTheOlderFraming) {
    start();
    frames(1);
    selector()._abrir();
    frames(3);
    selector()._elegir_raza("arabe");  // no distributor: the track model's own scene again
    frames(3);
    EXPECT_FALSE(probador().encuadrado());
    frames(3);
    EXPECT_TRUE(probador().encuadrado());
}

TEST_F(ProbadorSedasTest, DraggingTurnsTheCameraAndStopsTheAutomaticTurn) {
    start();
    frames(1);
    selector()._abrir();
    frames(6);
    zrv::ProbadorSedas& p = selector().probador();
    const double antes = p.angulo();
    // Button down starts the drag. The motion event carries only a relative movement, and 100
    // units of it turn the camera by 60 degrees.
    p.tocar(engine::InputEvent::mouse_button(1, true, {10, 10}));
    engine::InputEvent mover;
    mover.type = engine::InputEvent::Type::MouseMotion;
    mover.relative = {100, 0};
    p.tocar(mover);
    // Ten free frames would add over 3 degrees, so an unchanged angle shows that the automatic
    // turn rests while the button is held.
    frames(10);
    EXPECT_NEAR(p.angulo(), antes + 60.0, 1e-6);
    p.tocar(engine::InputEvent::mouse_button(1, false, {110, 10}));
    frames(1);
    EXPECT_GT(p.angulo(), antes + 60.0);
}

TEST_F(ProbadorSedasTest, ClosingOrTheRaceStartRemovesTheView) {
    start();
    frames(1);
    selector()._abrir();
    // The id is kept instead of the pointer because the view is about to be deleted; looking up
    // the id gives null afterwards.
    engine::ObjectId visor = probador().visor()->id();
    selector()._cerrar();
    frames(1);
    EXPECT_EQ(engine::Object::from_id(visor), nullptr);
    selector()._abrir();
    visor = probador().visor()->id();
    // The second way out: nobody closes the panel, the race simply begins.
    tree.set_paused(false);
    frames(2);
    EXPECT_EQ(engine::Object::from_id(visor), nullptr);
    EXPECT_EQ(probador().copia(), nullptr);
}

}  // namespace
