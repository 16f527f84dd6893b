// A close look through the player's side camera mid-race, on the shipped scene in a real
// window: riders' legs and boots outside the barrels, stirrups, saddle cloths with numbers.
// The pictures land in build/capturas_escena/.
#include "tests/fixtures/Ventana.h"

#include "engine/render/Viewport.h"
#include "engine/render/gl/GLRenderer.h"
#include "engine/scene3d/Camera3D.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <utility>

namespace {

using zrv::prueba::Juego;

TEST(VistaJinetes, TheSideCameraBroughtCloseMidRace) {
    const glm::ivec2 tam{1280, 720};
    Juego j("vista_jinetes", false);
    std::string error;
    auto ventana = zrv::prueba::abrir_ventana(j, tam, error);
    if (!ventana) {
        GTEST_SKIP() << "no GL context: " << error;
    }
    j.arrancar();
    j.cuadros(2);
    j.pantalla()->boton_partida.get()->activate();
    j.cuadros(30 * 6);
    // Hold the player's side camera, the game's own riding camera, instead of the camera cuts.
    engine::Node* camaras = j.escena().find_child_by_name("GestorCamaras");
    ASSERT_NE(camaras, nullptr);
    camaras->set("camaras_automaticas", engine::Variant(false));
    auto* lateral = dynamic_cast<engine::Camera3D*>(
        j.escena().get_node_or_null("TrackPath/Enrutador_Caballo1/CamaraJugador_LateralD"));
    ASSERT_NE(lateral, nullptr);
    lateral->set("hacer_panoramica", engine::Variant(false));
    const std::string carpeta = ZRV_ASSET_BUILD_DIR "/../capturas_escena";
    std::filesystem::create_directories(carpeta);
    struct Vista {
        const char* archivo;
        double distancia, adelante, altura;  // m, the camera's own tunables
    };
    // Beside the player's horse at rider height, a step back to take in its neighbours, and
    // in at the boot and stirrup from ahead.
    for (const Vista& v :
         {Vista{"jinetes_de_cerca.png", 3.2, 0.3, 1.9}, Vista{"jinetes_lote.png", 9.0, 4.0, 2.6},
          Vista{"estribo_de_cerca.png", 1.6, 1.2, 1.5}}) {
        SCOPED_TRACE(v.archivo);
        for (const auto& [tunable, valor] : {std::pair{"distancia", v.distancia},
                                             {"adelante", v.adelante},
                                             {"altura", v.altura},
                                             {"altura_minima", v.altura},
                                             {"altura_de_mira", 1.5}}) {
            lateral->set(tunable, engine::Variant(valor));
        }
        lateral->make_current();
        j.cuadros(30);
        ventana->renderer()->render_frame(j.app.tree(), tam);
        engine::Image img = engine::capture(engine::main_viewport(j.app.tree()));
        img.save_png(carpeta + "/" + v.archivo);
        EXPECT_GT(zrv::prueba::colores_distintos(img), 40u);
    }
    ventana.reset();
}

}  // namespace
