// The player's files in the game as it boots: a failed save shows its notice above every menu
// of the shipped scene, and FIFOs where the player's files belong neither hang the boot nor
// get replaced unseen.
#include "menus/AvisoGuardado.h"
#include "menus/ControlVolumen.h"
#include "race/GestorNivel.h"
#include "tests/fixtures/Juego.h"
#include "tests/fixtures/SinPrivilegios.h"

#include "engine/app/WindowDriver.h"
#include "engine/render/Viewport.h"
#include "engine/render/gl/GLRenderer.h"
#include "engine/storage/Files.h"
#include "engine/ui/CanvasLayer.h"
#include "engine/ui/PanelContainer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using zrv::AvisoGuardado;
using zrv::prueba::Juego;
using zrv::prueba::SinPrivilegios;

template <class T>
T& singleton(Juego& j, const char* nombre) {
    auto* n = dynamic_cast<T*>(j.app.tree().root().find_child_by_name(nombre));
    EXPECT_NE(n, nullptr) << nombre;
    return *n;
}

engine::ui::PanelContainer* caja_de(AvisoGuardado& aviso) {
    return dynamic_cast<engine::ui::PanelContainer*>(aviso.find_child_by_name("Caja"));
}

int capa_mas_alta_salvo(const engine::Node& nodo, const engine::Node& excepto) {
    int alta = std::numeric_limits<int>::min();
    if (const auto* capa = dynamic_cast<const engine::ui::CanvasLayer*>(&nodo);
        capa && &nodo != &excepto) {
        alta = capa->layer;
    }
    for (const auto& hijo : nodo.children()) {
        alta = std::max(alta, capa_mas_alta_salvo(*hijo, excepto));
    }
    return alta;
}

// Saves made while the user folder cannot be written to, as for a player whose folder went
// read-only: `guardar` runs without the rights that would let root write there anyway.
bool con_carpeta_de_solo_lectura(Juego& j, const std::function<void()>& guardar) {
    const std::string carpeta = j.app.user_dir();
    ::chmod(carpeta.c_str(), 0555);
    bool hecho = false;
    {
        SinPrivilegios sin_privilegios;
        if (sin_privilegios.activo()) {
            guardar();
            hecho = true;
        }
    }
    ::chmod(carpeta.c_str(), 0755);
    return hecho;
}

TEST(ArchivosJugador, AFailedSaveIsShownAboveEveryMenuForAFewSeconds) {
    Juego j("guardado_fallido");
    j.arrancar();
    j.cuadros(2);
    AvisoGuardado& aviso = singleton<AvisoGuardado>(j, "AvisoGuardado");
    engine::ui::PanelContainer* caja = caja_de(aviso);
    ASSERT_NE(caja, nullptr);
    EXPECT_FALSE(caja->is_visible_in_tree());
    EXPECT_GT(aviso.layer, capa_mas_alta_salvo(j.app.tree().root(), aviso));

    auto& volumen = singleton<zrv::ControlVolumen>(j, "ControlVolumen");
    auto& gestor = singleton<zrv::GestorNivel>(j, "GestorNivel");
    if (!con_carpeta_de_solo_lectura(j, [&] {
            volumen.slider_general()->set_value(40);  // every step saves the settings
            gestor.subir_nivel_si_gano(1);            // the result of a race
        })) {
        GTEST_SKIP() << "running as root without the right to act as another user: a read-only "
                        "folder cannot be made";
    }
    EXPECT_TRUE(caja->is_visible_in_tree());
    EXPECT_EQ(aviso.texto(), "NO SE PUDO GUARDAR: CONFIGURACIÓN, AVANCE");
    const engine::ui::Rect2 r = caja->get_global_rect();
    const engine::Vector2 pantalla = engine::ui::visible_canvas_size(aviso);
    EXPECT_GT(r.size.x, 200.0f);
    EXPECT_GE(r.position.x, 0.0f);
    EXPECT_LE(r.position.x + r.size.x, pantalla.x);
    EXPECT_FALSE(engine::file_exists(j.app.user_path("volumen_zrv.cfg")));
    EXPECT_FALSE(engine::file_exists(j.app.user_path("progreso_zrv.cfg")));

    // The start screen keeps the game paused; the notice goes all the same.
    ASSERT_TRUE(j.app.tree().paused());
    j.cuadros(30 * 3);
    EXPECT_TRUE(caja->is_visible_in_tree());
    j.cuadros(30 * 2);
    EXPECT_FALSE(caja->is_visible_in_tree());
    // Once the folder can be written to again, saving works and says nothing.
    volumen.slider_general()->set_value(60);
    EXPECT_FALSE(caja->is_visible_in_tree());
    EXPECT_TRUE(engine::file_exists(j.app.user_path("volumen_zrv.cfg")));
}

TEST(ArchivosJugador, FifosWhereThePlayersFilesBelongNeitherHangTheBootNorAreReplacedUnseen) {
    Juego j("archivos_fifo");
    const char* archivos[] = {"progreso_zrv.cfg", "volumen_zrv.cfg", "sedas_zrv_v2.cfg",
                              "ajustes_zrv.json"};
    for (const char* a : archivos) {
        ASSERT_EQ(::mkfifo(j.app.user_path(a).c_str(), 0644), 0) << a;
    }
    ::alarm(60);  // a read that waits for a FIFO's writer ends the test process, not the suite
    j.arrancar();
    j.cuadros(3);
    ::alarm(0);
    auto& volumen = singleton<zrv::ControlVolumen>(j, "ControlVolumen");
    auto& gestor = singleton<zrv::GestorNivel>(j, "GestorNivel");
    EXPECT_EQ(volumen.slider_general()->value(), 100.0);
    EXPECT_EQ(gestor.nivel_actual, 1);
    volumen.slider_musica()->set_value(25);
    gestor.subir_nivel_si_gano(1);
    for (const char* a : {"volumen_zrv.cfg", "progreso_zrv.cfg"}) {
        SCOPED_TRACE(a);
        EXPECT_TRUE(std::filesystem::is_fifo(j.app.user_path(a) + ".bad"));
        EXPECT_TRUE(std::filesystem::is_regular_file(j.app.user_path(a)));
    }
    EXPECT_FALSE(caja_de(singleton<AvisoGuardado>(j, "AvisoGuardado"))->is_visible_in_tree());
}

TEST(ArchivosJugador, TheNoticeAsThePlayerSeesIt) {
    const glm::ivec2 tam{1280, 720};
    Juego j("aviso_en_pantalla", false);
    std::string error;
    auto ventana = zrv::prueba::abrir_ventana(j.app, tam, error);
    if (!ventana) {
        GTEST_SKIP() << "no GL context: " << error;
    }
    j.arrancar();
    j.cuadros(2);
    AvisoGuardado& aviso = singleton<AvisoGuardado>(j, "AvisoGuardado");
    aviso.mostrar("CONFIGURACIÓN");  // as a failed save raises it
    ventana->renderer()->render_frame(j.app.tree(), tam);
    engine::Image img = engine::capture(engine::main_viewport(j.app.tree()));
    std::filesystem::create_directories(ZRV_ASSET_BUILD_DIR "/../capturas_escena");
    img.save_png(ZRV_ASSET_BUILD_DIR "/../capturas_escena/aviso_guardado.png");
    // Just inside the box's left edge, clear of the text: the box's own fill, over the menus.
    const engine::ui::Rect2 r = caja_de(aviso)->get_global_rect();
    const engine::Color fondo = img.get_pixel(static_cast<int>(r.position.x + 6),
                                              static_cast<int>(r.position.y + r.size.y / 2));
    const engine::Color esperado = engine::Color::hex("3a0a14");
    EXPECT_NEAR(fondo.r, esperado.r, 0.03);
    EXPECT_NEAR(fondo.g, esperado.g, 0.03);
    EXPECT_NEAR(fondo.b, esperado.b, 0.03);
    ventana.reset();
}

}  // namespace
