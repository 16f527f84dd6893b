// The framing camera over the shipped race scene: the whole course, every horse in the picture.
#include "tests/fixtures/Juego.h"

#include "cameras_sound/CamaraEnfocarTodo.h"

#include <gtest/gtest.h>

namespace {

TEST(EnfocarEscena, FramesTheWholeCourseFromAbove) {
    zrv::prueba::Juego j("enfocar");
    j.arrancar();
    j.cuadros(3);  // the scenery is built at the end of the first frame
    auto& cam = j.escena().add_child(std::make_unique<zrv::CamaraEnfocarTodo>());
    ASSERT_TRUE(cam.set("enfocar_ahora", engine::Variant(true)));
    EXPECT_FALSE(cam.get("enfocar_ahora").as_bool());
    engine::Node* pista = j.escena().find_child_by_name("TrackPath");
    ASSERT_NE(pista, nullptr);
    const glm::ivec2 foto{1280, 720};
    for (engine::Node* n : pista->children_with_prefix("Enrutador_Caballo")) {
        const engine::Vector3 p = dynamic_cast<engine::Node3D*>(n)->global_position();
        SCOPED_TRACE(n->name());
        ASSERT_FALSE(cam.is_position_behind(p));
        const engine::Vector2 px = cam.project_to_pixels(p, foto);
        EXPECT_GE(px.x, 0.0f);
        EXPECT_LE(px.x, foto.x);
        EXPECT_GE(px.y, 0.0f);
        EXPECT_LE(px.y, foto.y);
        EXPECT_GT(cam.far, cam.global_position().y - p.y);
    }
}

}  // namespace
