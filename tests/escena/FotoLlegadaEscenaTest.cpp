// The photo at the line on the shipped scene, on the straight race and on both ovals, with the
// horses on their start lanes out from the inner rail: in the frame the picture is taken the
// leading horse's nose stands at the finish line, inside the picture and under the stripe; the
// camera stands 30 m up on the finish's cross-line, 115 m out from the middle of the field; the
// board's photo-finish lines give the margin the photo measured. One close finish is drawn as
// the game loop draws it and saved as build/capturas_escena/foto_llegada.png.
#include "director/Jockey.h"
#include "director/Nariz.h"
#include "race/GestorNivel.h"
#include "start_finish/FotoFinish.h"
#include "tests/escena/Escena.h"

#include "engine/input/Input.h"
#include "engine/render/SubViewport.h"
#include "engine/scene3d/Camera3D.h"
#include "engine/scene3d/MeshInstance3D.h"
#include "engine/scene3d/PathFollow3D.h"
#include "engine/ui/ColorRect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using engine::Vector2;
using engine::Vector3;
using zrv::prueba::Carrera;
using zrv::prueba::Juego;

// One frame with the rider urging every half second: in rhythm on the straight race, a pace
// step on the ovals.
void cuadro_urgiendo(Juego& j, int cuadro) {
    if (cuadro % 15 == 0) {
        j.app.input().action_press("arreo");
    } else if (cuadro % 15 == 1) {
        j.app.input().action_release("arreo");
    }
    j.cuadros(1);
}

// The horse's body: the largest visible mesh under its router.
engine::MeshInstance3D* cuerpo(engine::Node& enrutador) {
    engine::MeshInstance3D* mejor = nullptr;
    float diagonal = -1.0f;
    std::vector<engine::Node*> pila{&enrutador};
    while (!pila.empty()) {
        engine::Node* n = pila.back();
        pila.pop_back();
        for (const auto& h : n->children()) {
            pila.push_back(h.get());
            auto* m = dynamic_cast<engine::MeshInstance3D*>(h.get());
            if (m != nullptr && m->is_visible_in_tree() &&
                glm::length(m->global_aabb().size) > diagonal) {
                diagonal = glm::length(m->global_aabb().size);
                mejor = m;
            }
        }
    }
    return mejor;
}

// Where each horse stands in the frame the photo is taken.
struct Caballo {
    engine::PathFollow3D* enrutador = nullptr;
    double frente = 0.0;   // m past the line of the body's foremost point
    double lado = 0.0;     // m of the router out from the finish point, to the right of travel
    Vector3 nariz{0.0f};   // the front of the body at mid-height, on the line of travel
    Vector3 centro{0.0f};  // centre of the body
};

struct Foto {
    zrv::MuestraMeta meta;
    std::vector<Caballo> caballos;  // leader first
};

Foto medir(Juego& j, zrv::FotoFinish& foto) {
    Foto f;
    const auto meta = foto.obtener_datos_meta();
    if (!meta) {
        ADD_FAILURE() << "no finish sample";
        return f;
    }
    f.meta = *meta;
    const Vector3 derecha = glm::normalize(glm::cross(meta->avance, Vector3(0, 1, 0)));
    engine::Node* pista = j.escena().find_child_by_name("TrackPath");
    for (engine::Node* n : pista->children_with_prefix("Enrutador_Caballo")) {
        auto* r = dynamic_cast<engine::PathFollow3D*>(n);
        engine::MeshInstance3D* m = r != nullptr ? cuerpo(*r) : nullptr;
        if (m == nullptr) {
            continue;
        }
        const engine::AABB caja = m->global_aabb();
        Caballo c;
        c.enrutador = r;
        c.centro = caja.center();
        c.frente = zrv::frente_de_caja(caja, meta->punto, meta->avance);
        const double centro = glm::dot(c.centro - meta->punto, meta->avance);
        c.nariz = c.centro + meta->avance * static_cast<float>(c.frente - centro);
        c.lado = glm::dot(r->global_position() - meta->punto, derecha);
        f.caballos.push_back(c);
    }
    std::sort(f.caballos.begin(), f.caballos.end(),
              [](const Caballo& x, const Caballo& y) { return x.frente > y.frente; });
    return f;
}

std::string dos_decimales(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}

class FotoLlegadaEscena : public ::testing::TestWithParam<Carrera> {};

TEST_P(FotoLlegadaEscena, LeadingNoseStandsAtTheStripeAndTheBoardGivesThePhotosMargin) {
    const Carrera carrera = GetParam();
    Juego j(std::string("foto_") + carrera.etiqueta);
    ASSERT_TRUE(zrv::prueba::elegir_carrera(j, carrera.etiqueta));
    ASSERT_TRUE(zrv::prueba::partir(j));
    auto* foto = j.escena().get_node_as<zrv::FotoFinish>("FotoFinish");
    auto* jockey = j.escena().get_node_as<zrv::Jockey>("TrackPath/Enrutador_Caballo1/Jockey");
    auto* gestor = j.app.tree().root().get_node_as<zrv::GestorNivel>("GestorNivel");
    ASSERT_NE(foto, nullptr);
    ASSERT_NE(jockey, nullptr);
    ASSERT_NE(gestor, nullptr);

    int cuadro = 0;
    while (!jockey->foto_disparada() && cuadro < 30 * 300) {
        cuadro_urgiendo(j, cuadro++);
    }
    ASSERT_TRUE(jockey->foto_disparada()) << "no photo after " << cuadro / 30 << " s";
    ASSERT_TRUE(foto->_congelada);

    // The frame of the photo, as it is drawn at the end of this frame.
    const Foto f = medir(j, *foto);
    ASSERT_GE(f.caballos.size(), 2u);
    const Caballo& lider = f.caballos[0];
    const Caballo& segundo = f.caballos[1];
    EXPECT_LE(std::abs(lider.frente), 1.0) << "the leading nose is a frame's run from the line";

    double menor = 1e9, mayor = -1e9;
    for (const Caballo& c : f.caballos) {
        menor = std::min(menor, c.lado);
        mayor = std::max(mayor, c.lado);
    }
    EXPECT_GE(menor, 4.0) << "the field runs on its lanes, out from the inner rail";
    const engine::Camera3D* camara = foto->_camara();
    ASSERT_NE(camara, nullptr);
    const Vector3 desde_meta = camara->global_position() - f.meta.punto;
    const Vector3 derecha = glm::normalize(glm::cross(f.meta.avance, Vector3(0, 1, 0)));
    EXPECT_NEAR(desde_meta.y, 30.0, 0.01);
    EXPECT_NEAR(glm::dot(desde_meta, f.meta.avance), 0.0, 0.05) << "on the finish's cross-line";
    EXPECT_NEAR(glm::dot(desde_meta, derecha), (menor + mayor) / 2.0 + 115.0, 0.1)
        << "115 m out from the middle of the field, on the right of travel";

    const glm::ivec2 tam{foto->ancho_foto, foto->alto_foto};
    EXPECT_EQ(tam, glm::ivec2(1200, 700));
    const Vector2 raya = camara->project_to_pixels(f.meta.punto, tam);
    for (const Caballo* c : {&lider, &segundo}) {
        SCOPED_TRACE(c->enrutador->name());
        ASSERT_FALSE(camara->is_position_behind(c->nariz));
        const Vector2 p = camara->project_to_pixels(c->nariz, tam);
        EXPECT_GT(p.x, 0.0f);
        EXPECT_LT(p.x, float(tam.x));
        EXPECT_GT(p.y, 0.0f);
        EXPECT_LT(p.y, float(tam.y));
    }
    const Vector2 nariz = camara->project_to_pixels(lider.nariz, tam);
    EXPECT_NEAR(nariz.x, raya.x, 8.0) << "the leading nose under the stripe's column";

    // The verdict, the panel's stripe and the board's lines.
    while (jockey->texto_de_tabla().empty() && cuadro < 30 * 400) {
        cuadro_urgiendo(j, cuadro++);
    }
    ASSERT_FALSE(jockey->texto_de_tabla().empty()) << "no board after " << cuadro / 30 << " s";
    EXPECT_EQ(gestor->obtener_ganador(), lider.enrutador);
    const double margen = gestor->obtener_diferencia_photo_finish();
    EXPECT_NEAR(margen, lider.frente - segundo.frente, 0.4) << "the noses' gap, in metres";
    EXPECT_EQ(gestor->es_photo_finish(), margen <= 15.0);
    const std::string& tabla = jockey->texto_de_tabla();
    if (gestor->es_photo_finish()) {
        EXPECT_EQ(tabla.rfind("¡PHOTO FINISH!\n", 0), 0u) << tabla;
        EXPECT_NE(tabla.find("\nDefinido por " + dos_decimales(margen) + "\n"), std::string::npos)
            << tabla;
    } else {
        EXPECT_EQ(tabla.rfind("META\n", 0), 0u) << tabla;
        EXPECT_EQ(tabla.find("Definido"), std::string::npos) << tabla;
    }
    ASSERT_TRUE(foto->_cartel_mostrado);
    const engine::ui::ColorRect* linea = foto->_raya();
    ASSERT_NE(linea, nullptr);
    const float x = linea->get_position().x + linea->get_size().x / 2.0f;
    EXPECT_NEAR(x / foto->_marco()->get_size().x, raya.x / tam.x, 0.002);
}

INSTANTIATE_TEST_SUITE_P(Carreras, FotoLlegadaEscena,
                         ::testing::Values(Carrera{"800m", false}, Carrera{"1600m", false},
                                           Carrera{"1100m", true}),
                         [](const auto& info) {
                             return zrv::prueba::nombre_de_carrera(info.param);
                         });

// Share of a block of pixels, centred on `c` with half-size `r`, that is not turf green.
float fuera_del_cesped(const engine::Image& img, Vector2 c, int r) {
    int n = 0, otros = 0;
    for (int y = int(c.y) - r; y <= int(c.y) + r; ++y) {
        for (int x = int(c.x) - r; x <= int(c.x) + r; ++x) {
            if (x < 0 || y < 0 || x >= img.width() || y >= img.height()) {
                continue;
            }
            const engine::Color p = img.get_pixel(x, y);
            ++n;
            if (!(p.g > p.r + 0.04f && p.g > p.b + 0.04f)) {
                ++otros;
            }
        }
    }
    return n > 0 ? float(otros) / float(n) : 0.0f;
}

engine::Color media(const engine::Image& img, int x0, int y0, int x1, int y1) {
    double r = 0, g = 0, b = 0;
    int n = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; x += 3) {
            const engine::Color p = img.get_pixel(x, y);
            r += p.r;
            g += p.g;
            b += p.b;
            ++n;
        }
    }
    return n > 0 ? engine::Color(float(r / n), float(g / n), float(b / n), 1.0f) : engine::Color();
}

TEST(FotoLlegadaEscena, CloseFinishDrawnAsTheGameDrawsItShowsTheLeadersAtTheLineUpright) {
    zrv::prueba::Vista v("foto_cuadro");
    if (!v.abierta) {
        GTEST_SKIP() << "no GL context on this machine";
    }
    Juego& j = v.j;
    ASSERT_TRUE(zrv::prueba::elegir_carrera(j, "1600m"));
    ASSERT_TRUE(zrv::prueba::partir(j));
    auto* foto = j.escena().get_node_as<zrv::FotoFinish>("FotoFinish");
    auto* jockey = j.escena().get_node_as<zrv::Jockey>("TrackPath/Enrutador_Caballo1/Jockey");
    ASSERT_NE(foto, nullptr);
    ASSERT_NE(jockey, nullptr);
    // The game draws every frame; drawing the frames in which the photo's picture is due is
    // enough here, since nothing else is looked at until the panel.
    auto cuadro = [&](int i) {
        cuadro_urgiendo(j, i);
        if (foto->_viewport()->update_mode == engine::UpdateMode::Once) {
            v.dibujar();
        }
    };
    int i = 0;
    while (!jockey->foto_disparada() && i < 30 * 300) {
        cuadro(i++);
    }
    ASSERT_TRUE(jockey->foto_disparada());
    const Foto f = medir(j, *foto);
    ASSERT_GE(f.caballos.size(), 2u);
    std::printf("photo: %s first, %s %.2f m behind\n", f.caballos[0].enrutador->name().c_str(),
                f.caballos[1].enrutador->name().c_str(),
                f.caballos[0].frente - f.caballos[1].frente);
    v.dibujar();
    const engine::Image imagen = engine::capture(*foto->_viewport());
    v.guardar(imagen, "foto_llegada.png");
    const glm::ivec2 tam{imagen.width(), imagen.height()};
    ASSERT_EQ(tam, glm::ivec2(foto->ancho_foto, foto->alto_foto));

    // The leader is drawn where the camera projects it: horse and rider over the turf there,
    // plain turf well below it.
    const engine::Camera3D* camara = foto->_camara();
    const Vector2 lider = camara->project_to_pixels(f.caballos[0].centro, tam);
    EXPECT_GT(fuera_del_cesped(imagen, lider, 5), 0.25f) << lider.x << ", " << lider.y;
    EXPECT_LT(fuera_del_cesped(imagen, lider + Vector2(0, 150), 5), 0.05f);

    // The panel shows that same picture upright, sky above the turf, after the player's finish.
    while (!foto->_cartel_mostrado && i < 30 * 400) {
        cuadro(i++);
    }
    ASSERT_TRUE(foto->_cartel_mostrado);
    const engine::Image pantalla = v.dibujar();
    v.guardar(pantalla, "foto_llegada_cartel.png");
    const engine::ui::Control* marco = foto->_marco();
    const Vector2 esquina = marco->get_global_position();
    const Vector2 lado = marco->get_size();
    const int x0 = int(esquina.x) + 4, x1 = int(esquina.x + lado.x) - 4;
    const engine::Color arriba = media(pantalla, x0, int(esquina.y) + 4, x1, int(esquina.y) + 40);
    const engine::Color abajo =
        media(pantalla, x0, int(esquina.y + lado.y) - 40, x1, int(esquina.y + lado.y) - 4);
    EXPECT_GT(arriba.b, arriba.g) << "sky at the top";
    EXPECT_GT(abajo.g, abajo.b + 0.1f) << "turf at the bottom";
    const Vector2 en_pantalla = esquina + lider * (lado / Vector2(tam));
    EXPECT_GT(fuera_del_cesped(pantalla, en_pantalla, 4), 0.15f);

    // The zoom-in button, pressed to its limit, brings the stripe's surroundings closer.
    for (int k = 0; k < 8; ++k) {
        foto->_boton_acercar()->activate();
    }
    EXPECT_DOUBLE_EQ(foto->_zoom(), foto->zoom_maximo);
    v.guardar(v.dibujar(), "foto_llegada_zoom.png");
}

}  // namespace
