// The windowed game reloads its scene for every race: each reload must free the GL objects of
// the scene that went (meshes, pictures, offscreen views, shaders of its materials), so that
// what the renderer holds stays the same from race to race.
#include "director/Jockey.h"
#include "engine/app/WindowDriver.h"
#include "engine/render/gl/GLRenderer.h"
#include "tests/fixtures/Juego.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

using zrv::prueba::Juego;

std::string texto(const engine::GLObjectCounts& c) {
    return "textures " + std::to_string(c.textures) + " (pooled " +
           std::to_string(c.pooled_textures) + "), framebuffers " +
           std::to_string(c.framebuffers) + ", renderbuffers " + std::to_string(c.renderbuffers) +
           ", buffers " + std::to_string(c.buffers) + " (pooled " +
           std::to_string(c.pooled_buffers) + "), vertex arrays " +
           std::to_string(c.vertex_arrays) + ", programs " + std::to_string(c.programs);
}

TEST(MemoriaGL, ReloadsLeaveTheSameGLObjectsLive) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    Juego j("memoria_gl", false);
    engine::WindowDriver ventana(j.app);
    engine::WindowOptions w;
    w.size = {320, 180};
    if (!ventana.open(w)) {
        GTEST_SKIP() << "no GL context: " << ventana.window().error();
    }
    ventana.set_frame_time(1.0 / 30);
    // The same dry day every race, so each race shows the same things.
    j.app.tree().node_added.connect([](engine::Node& n) {
        if (n.has_property("forzar_clima")) {
            n.set("forzar_clima", engine::Variant(std::string("Seco")));
            n.set("forzar_condicion", engine::Variant(std::string("Normal")));
            n.set("forzar_horario", engine::Variant(std::string("Dia")));
        }
    });
    j.arrancar();
    ventana.run(3);  // a fresh install reloads once onto the open distance
    std::vector<engine::GLObjectCounts> vivos;
    for (int carrera = 0; carrera < 7; ++carrera) {
        auto* jockey = j.escena().get_node_as<zrv::Jockey>("TrackPath/Enrutador_Caballo1/Jockey");
        ASSERT_NE(jockey, nullptr);
        j.app.random().set_seed(7);  // every race draws the same weather, light and shots
        jockey->_jugar_otra_vez();
        ventana.run(12);  // the photo panel, the fitting room and the race all drawn
        vivos.push_back(ventana.renderer()->live_objects());
    }
    // Races still differ a little in what they show (the start camera's shot, the rivals'
    // places), which adds to what the renderer holds on top of a base that a leak would raise
    // at every reload. Shaders and the per-frame pools only grow while new kinds of draws turn
    // up; the first race may still warm them up.
    auto menor = [&](size_t desde, size_t hasta) {
        engine::GLObjectCounts m = vivos[desde];
        for (size_t i = desde + 1; i < hasta; ++i) {
            const engine::GLObjectCounts& c = vivos[i];
            m.textures = std::min(m.textures - m.pooled_textures, c.textures - c.pooled_textures);
            m.pooled_textures = 0;
            m.framebuffers = std::min(m.framebuffers, c.framebuffers);
            m.renderbuffers = std::min(m.renderbuffers, c.renderbuffers);
            m.buffers = std::min(m.buffers - m.pooled_buffers, c.buffers - c.pooled_buffers);
            m.pooled_buffers = 0;
            m.vertex_arrays = std::min(m.vertex_arrays, c.vertex_arrays);
            m.programs = std::min(m.programs, c.programs);
        }
        return m;
    };
    const engine::GLObjectCounts antes = menor(1, 4);
    const engine::GLObjectCounts despues = menor(4, 7);
    SCOPED_TRACE("races 2 to 4: " + texto(antes) + "\nraces 5 to 7: " + texto(despues));
    EXPECT_EQ(despues.framebuffers, antes.framebuffers);
    EXPECT_EQ(despues.renderbuffers, antes.renderbuffers);
    EXPECT_LE(despues.programs, antes.programs + 4);
    EXPECT_LE(despues.textures, antes.textures);
    EXPECT_LE(despues.vertex_arrays, antes.vertex_arrays + 2);
    EXPECT_LE(despues.buffers, antes.buffers + 4);
    EXPECT_GT(despues.textures, 0);
}

}  // namespace
