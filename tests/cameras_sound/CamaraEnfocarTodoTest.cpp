// The framing camera: the switch that never stays on, what it measures and leaves out, where it
// stands, and the error lines that stop it.
#include "cameras_sound/CamaraEnfocarTodo.h"
#include "cameras_sound/CamerasSoundClasses.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/SceneTree.h"
#include "engine/resources/PrimitiveMeshes.h"
#include "engine/scene3d/DirectionalLight3D.h"
#include "engine/scene3d/MeshInstance3D.h"

#include <filesystem>
#include <gtest/gtest.h>

using engine::Vector3;

namespace {

// Names are split at commas only, so a space inside a name survives. Empty pieces are dropped.
TEST(CamaraEnfocarTodo, IgnoredNamesAreWholeTrimmedAndNeverEmpty) {
    using V = std::vector<std::string>;
    EXPECT_EQ(zrv::nombres_a_ignorar(""), V{});
    EXPECT_EQ(zrv::nombres_a_ignorar(" Cielo , Suelo,,  ,Tribuna_1 "),
              (V{"Cielo", "Suelo", "Tribuna_1"}));
    EXPECT_EQ(zrv::nombres_a_ignorar("Palmera Grande"), V{"Palmera Grande"});
}

// The distance is the larger of half depth / tan(field / 2) and half width / (tan(field / 2) *
// aspect), times the margin, and never below 1 m. In the first row half the depth is 10 and half
// the width 100, giving about 14.3 and 71.4, so the width wins. Boxes are written as corner and
// size, not as two corners.
TEST(CamaraEnfocarTodo, FramingFromAboveFitsDepthAndWidthWithinItsLimits) {
    const double h70 = std::tan(35.0 * M_PI / 180.0);
    struct Caso {
        const char* what;
        engine::AABB caja;
        double campo, margen, aspecto;
        double campo_usado, distancia;
    };
    const Caso casos[] = {
        {"flat and wide: the width decides", {{-100, 0, -10}, {200, 0, 20}}, 70, 1.0, 2.0, 70,
         100 / (h70 * 2.0)},
        {"deep: the depth decides", {{-10, 0, -100}, {20, 5, 200}}, 70, 1.0, 1.777, 70, 100 / h70},
        {"a margin below 1 counts as 1", {{-10, 0, -100}, {20, 5, 200}}, 70, 0.5, 1.777, 70,
         100 / h70},
        {"a tiny box: at least 1 m", {{0, 0, 0}, {0.1f, 0.1f, 0.1f}}, 70, 1.15, 1.777, 70, 1.0},
        {"a field below 5 counts as 70", {{-10, 0, -100}, {20, 5, 200}}, 3, 1.0, 1.777, 70,
         100 / h70},
        {"a field above 170 counts as 170", {{-10, 0, -100}, {20, 5, 200}}, 200, 1.0, 1.777, 170,
         100 / std::tan(85.0 * M_PI / 180.0)},
        {"an aspect below 0.1 counts as 0.1", {{-100, 0, -1}, {200, 0, 2}}, 70, 1.0, 0.0, 70,
         100 / (h70 * 0.1)},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.what);
        const zrv::Encuadre e = zrv::encuadre_desde_arriba(c.caja, c.campo, c.margen, c.aspecto);
        EXPECT_DOUBLE_EQ(e.campo, c.campo_usado);
        // The tolerance is relative because expected distances run from 1 m to about 1428 m.
        EXPECT_NEAR(e.distancia, c.distancia, 1e-4 * c.distancia);
        const Vector3 centro = c.caja.center();
        EXPECT_NEAR(e.posicion.x, centro.x, 1e-4);
        EXPECT_NEAR(e.posicion.z, centro.z, 1e-4);
        // Distance is measured from the top of the box, not its centre, so tall objects stay below
        // the camera. For the deep row the top is at 5 and the camera at about 147.8.
        EXPECT_NEAR(e.posicion.y, centro.y + c.caja.size.y / 2 + e.distancia, 1e-3);
        // The far plane covers the distance plus the full height of the box, times 2.5: for the
        // deep row (142.8 + 5) * 2.5, about 369.5.
        EXPECT_NEAR(e.lejos, (e.distancia + c.caja.size.y) * 2.5, 1e-3);
    }
}

// Builds an application with one scene node under the root and records every log line, since the
// camera reports its outcome through the log.
struct Enfoque : ::testing::Test {
    engine::Application app{[] {
        engine::ApplicationOptions o;
        o.user_dir = (std::filesystem::temp_directory_path() / "zrv_enfocar").string();
        o.manual_clock = true;
        return o;
    }()};
    std::vector<std::string> lineas;
    // Owned by the tree; this pointer only observes it.
    engine::Node3D* escena = nullptr;

    Enfoque() {
        zrv::register_cameras_sound_classes();
        engine::set_log_sink([this](engine::LogLevel, std::string_view l) { lineas.emplace_back(l); });
        auto raiz = std::make_unique<engine::Node3D>("Escena");
        escena = raiz.get();
        app.tree().root().add_child_node(std::move(raiz));
    }
    // The sink captures `this`, so it is removed before the members it writes to are destroyed.
    ~Enfoque() override { engine::set_log_sink({}); }

    // `lugar` is the centre of the box, relative to `padre`: a box at x -49 with width 2 spans -50
    // to -48. The tree owns the mesh node and the returned reference lasts as long as the node
    // does.
    engine::MeshInstance3D& caja(engine::Node& padre, const std::string& nombre, Vector3 lugar,
                                 Vector3 tam) {
        auto m = std::make_unique<engine::MeshInstance3D>(nombre);
        m->set_mesh(engine::primitives::box(tam));
        m->set_position(lugar);
        return padre.add_child(std::move(m));
    }
    // The camera becomes a sibling of the boxes, which is why a path such as "../Este" reaches one
    // of them.
    zrv::CamaraEnfocarTodo& camara() {
        return escena->add_child(std::make_unique<zrv::CamaraEnfocarTodo>());
    }
    // Compares the whole line, prefix included, so a different count or any extra text makes it
    // fail.
    bool dijo(const std::string& texto) const {
        return std::find(lineas.begin(), lineas.end(), "CamaraEnfocarTodo: " + texto) != lineas.end();
    }
};

// Covers each way a node is left out: hidden, ignored by name, below an ignored node, or without a
// size of its own. The excluded boxes sit thousands of metres away, so measuring one by mistake
// would move the camera visibly.
TEST_F(Enfoque, TheSwitchFramesWhatIsVisibleAndReadsFalseAgain) {
    // Two boxes span x -50..50 and z -20..20 on the ground; the rest must be left out.
    caja(*escena, "Oeste", {-49, 0.5f, 0}, {2, 1, 40});
    caja(*escena, "Este", {49, 0.5f, 0}, {2, 1, 40});
    caja(*escena, "Oculta", {5000, 0, 0}, {1, 1, 1}).hide();
    auto& ignorada = caja(*escena, "Cielo", {0, 0, 9000}, {1, 1, 1});
    caja(ignorada, "Nube", {0, 0, 9000}, {1, 1, 1});  // below an ignored node: out too
    caja(*escena, "CieloLejano", {0, 0, -30}, {1, 1, 1});  // holds the name, is not it: in
    escena->add_child(std::make_unique<engine::DirectionalLight3D>("Sol"));
    zrv::CamaraEnfocarTodo& cam = camara();
    ASSERT_TRUE(cam.set("ignorar_por_nombre", engine::Variant(" Cielo , ")));
    // The assignment is accepted, yet the property reads false right after: it acts as a button,
    // and the framing has already run when set() returns.
    ASSERT_TRUE(cam.set("enfocar_ahora", engine::Variant(true)));
    EXPECT_FALSE(cam.get("enfocar_ahora").as_bool());
    EXPECT_TRUE(dijo("objetos visuales encontrados -> 4"));  // three boxes and the sun
    EXPECT_TRUE(dijo("objetos realmente medidos -> 3"));
    EXPECT_TRUE(dijo("LISTO"));
    // Box x -50..50, y -0.5..1, z -30.5..20: centre (0, 0.25, -5.25), top at 1.
    const double h = std::tan(35.0 * M_PI / 180.0);
    // Uses the camera's own defaults of a 70 degree field, a 1.15 margin and a 1.777 aspect. Depth
    // asks for 25.25 / 0.700 = 36.1 and width for 50 / 1.244 = 40.2, so width decides: 40.2 * 1.15
    // is about 46.2, which puts the camera at y 47.2.
    const double distancia = std::max(25.25 / h, 50.0 / (h * 1.777)) * 1.15;
    EXPECT_NEAR(cam.global_position().x, 0.0, 1e-3);
    EXPECT_NEAR(cam.global_position().z, -5.25, 1e-3);
    EXPECT_NEAR(cam.global_position().y, 1.0 + distancia, 1e-3);
    EXPECT_FLOAT_EQ(cam.fov, 70.0f);
    EXPECT_FLOAT_EQ(cam.near, 0.5f);
    EXPECT_NEAR(cam.far, (distancia + 1.5) * 2.5, 1e-3);
    // Looking straight down with the top of the picture toward -Z.
    const engine::Transform3D t = cam.global_transform();
    // A camera looks along its negative Z axis, and a dot product of 1 between unit vectors means
    // they point the same way. Up is checked as well because a camera looking straight down could
    // still be turned about its view axis.
    EXPECT_NEAR(glm::dot(glm::normalize(-t.basis[2]), Vector3(0, -1, 0)), 1.0, 1e-5);
    EXPECT_NEAR(glm::dot(glm::normalize(t.basis[1]), Vector3(0, 0, -1)), 1.0, 1e-5);
    // A named root frames only its own subtree.
    lineas.clear();
    // The path is resolved from the camera. Earlier lines were cleared first, so the message found
    // below must come from this second framing.
    ASSERT_TRUE(cam.set("raiz_a_enfocar", engine::Variant("../Este")));
    cam.set("enfocar_ahora", engine::Variant(true));
    EXPECT_TRUE(dijo("midiendo desde el nodo -> Este"));
    EXPECT_NEAR(cam.global_position().x, 49.0, 1e-3);
}

// Each row prepares a scene that stops the framing at a different check, in the order tree,
// visible objects, measurable size. A stop must log its error, skip the closing LISTO line and
// leave the position untouched.
TEST_F(Enfoque, EachStopLeavesTheCameraWhereItWasAndTheSwitchOff) {
    struct Caso {
        const char* what;
        std::function<void(Enfoque&)> preparar;
        bool en_arbol;
        const char* error;
    };
    const Caso casos[] = {
        {"out of the tree", [](Enfoque&) {}, false,
         "ERROR - el nodo no esta dentro del arbol."},
        {"nothing visual", [](Enfoque& f) { f.caja(*f.escena, "Oculta", {}, {1, 1, 1}).hide(); },
         true, "ERROR - no hay nada visual para medir ahi."},
        {"only a light and an empty mesh",
         [](Enfoque& f) {
             // Both nodes count as visual but neither has a size, so the search succeeds and the
             // measuring comes up empty.
             f.escena->add_child(std::make_unique<engine::DirectionalLight3D>("Sol"));
             f.escena->add_child(std::make_unique<engine::MeshInstance3D>("SinMalla"));
         },
         true, "ERROR - todos los objetos tenian tamano cero."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.what);
        for (auto& hijo : escena->children()) {
            // Freeing is deferred, so the list of children can be walked while they are marked.
            // The frame that follows actually removes them, along with the previous row's camera.
            hijo->queue_free();
        }
        app.tree().frame(1.0 / 60);
        c.preparar(*this);
        lineas.clear();
        // Never added to the tree, so it serves the row that needs a camera outside it.
        zrv::CamaraEnfocarTodo suelta;
        zrv::CamaraEnfocarTodo& cam = c.en_arbol ? camara() : suelta;
        // An arbitrary place away from the origin, so that a reset to zero would be noticed as
        // well as a move.
        cam.set_position({1, 2, 3});
        cam.set("enfocar_ahora", engine::Variant(true));
        EXPECT_FALSE(cam.get("enfocar_ahora").as_bool());
        EXPECT_TRUE(dijo(c.error));
        EXPECT_FALSE(dijo("LISTO"));
        EXPECT_EQ(cam.position(), Vector3(1, 2, 3));
    }
}

}  // namespace
