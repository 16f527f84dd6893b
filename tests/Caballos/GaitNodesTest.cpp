// The gait nodes on small skeletons in a headless tree: router, model, skeleton and a stub
// rider, as the breed model scenes lay them out.
#include "Caballos/Caballo_Americano_01_Rigueado.h"
#include "Caballos/Caballo_Arabe_01.h"
#include "Caballos/Caballo_CuartoMilla_01.h"
#include "Caballos/Caballo_Ingles_01.h"
#include "Caballos/ClasesCaballos.h"
#include "Caballos/ConLatigazo.h"
#include "tests/Caballos/CaballoDePrueba.h"

#include "engine/app/HeadlessDriver.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/SceneTree.h"
#include "engine/input/Input.h"
#include "engine/scene3d/PathFollow3D.h"
#include "engine/scene3d/Skeleton3D.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace zrv {
namespace {

using engine::Basis;
using engine::Vector3;

// Runs the horse gait nodes frame by frame in a headless application and checks the bone poses
// they set and the values they hand to their rider. The Galope fixture owns the application and a
// driver with a fixed step of 1/60 s, and its caballo() hangs a router, model, skeleton and stub
// rider in the tree. A test moves the router along its path by hand, steps the driver, then reads
// the skeleton or the rider. The stub starts its clock and rhythm at -1, so a value still at -1
// shows that the horse did not write it.
struct JineteDePrueba final : engine::Node3D, ConLatigazo {
    double trancos_por_segundo = -1.0;
    double _t = -1.0;
    bool latigo_automatico = true;
    double brazos_adelante = -95.0;
    double doblar_codos = -20.0;
    double empuje_brazos = 12.0;
    int latigazos = 0;

    JineteDePrueba() : engine::Node3D("Jinete") {}
    // The horse nodes cannot name this test type, so its fields are registered under the names by
    // which they can be reached; the whip goes through the ConLatigazo interface instead.
    static void bind_class(engine::ClassInfo<JineteDePrueba>& c) {
        c.tunable("trancos_por_segundo", &JineteDePrueba::trancos_por_segundo);
        c.tunable("_t", &JineteDePrueba::_t);
        c.tunable("latigo_automatico", &JineteDePrueba::latigo_automatico);
        c.tunable("brazos_adelante", &JineteDePrueba::brazos_adelante);
        c.tunable("doblar_codos", &JineteDePrueba::doblar_codos);
        c.tunable("empuje_brazos", &JineteDePrueba::empuje_brazos);
    }
    void latigazo(int) override { ++latigazos; }
};

struct JockeyDePrueba final : engine::Node {
    bool modo_arreo_ritmo = false;
    JockeyDePrueba() : engine::Node("Jockey") {}
    static void bind_class(engine::ClassInfo<JockeyDePrueba>& c) {
        c.tunable("modo_arreo_ritmo", &JockeyDePrueba::modo_arreo_ritmo);
    }
};

// Presses an action from code early in the frame (before the horses update).
struct Pulsador final : engine::Node {
    bool pulsar = false;
    Pulsador() : engine::Node("Pulsador") { set_process_priority(-10); }
    void _process(double) override {
        // One request gives one press: the frame that sees the flag presses and clears it, and the
        // following frame releases. A test therefore steps at least two frames to cover both.
        if (pulsar) {
            tree().input().action_press("latigazo_derecho");
            pulsar = false;
        } else {
            tree().input().action_release("latigazo_derecho");
        }
    }
};

engine::ApplicationOptions opciones() {
    engine::ApplicationOptions o;
    o.user_dir = (std::filesystem::temp_directory_path() / "zrv_caballos_gait").string();
    o.seed = 99;
    // Time advances with the driver's steps and not with the wall clock, so frame counts in the
    // tests convert exactly to seconds.
    o.manual_clock = true;
    return o;
}

class Galope : public ::testing::Test {
protected:
    Galope() : app(opciones()), driver(app, 1.0 / 60.0) {
        register_caballos_classes();
        engine::register_class<JineteDePrueba, engine::Node3D>("JineteDePrueba");
        engine::register_class<JockeyDePrueba, engine::Node>("JockeyDePrueba");
        app.input().add_action("latigazo_derecho");
    }

    // Router > model > skeleton > rider; returns the model once it is in the tree.
    template <class G>
    G& caballo(const std::string& enrutador, const EsqueletoPlano& huesos) {
        // A test that leaves the progress alone after this has a standing horse, since speed comes
        // from the change between frames.
        auto r = std::make_unique<engine::PathFollow3D>(enrutador);
        r->set_progress(100.0);
        auto modelo = std::make_unique<G>();
        auto esqueleto = std::make_unique<engine::Skeleton3D>("Skeleton3D");
        prueba::copiar_a(huesos, *esqueleto);
        esqueleto->add_child(std::make_unique<JineteDePrueba>());
        modelo->add_child(std::move(esqueleto));
        // The reference is taken before the pointer is moved away; the object itself stays where
        // it is, so it remains valid while the tree owns the model.
        G& m = *modelo;
        r->add_child(std::move(modelo));
        // The branch enters the tree last, when skeleton and rider are already in place. Each call
        // overwrites router, so with two horses alive it points to the later one.
        router = &app.tree().root().add_child(std::move(r));
        return m;
    }

    JineteDePrueba& jinete(engine::Node& modelo) {
        // The model must have a stub rider below it, as caballo() provides; the result is
        // dereferenced without a check.
        return *modelo.find_descendant_of_type<JineteDePrueba>();
    }

    // Declared before driver because driver is constructed from it and, being destroyed in reverse
    // order, goes away first.
    engine::Application app;
    engine::HeadlessDriver driver;
    engine::PathFollow3D* router = nullptr;
};

// A skeleton whose bones are all 0.1 above their parents. Some names carry a "tripo::" or "tripo_"
// prefix while the tests look bones up by the short name, so the lookup has to see past both
// forms. The two flags leave out one bone each.
EsqueletoPlano esqueleto_arabe(bool con_spine_0, bool con_cola_1) {
    EsqueletoPlano e;
    const engine::Transform3D arriba{Basis(1.0f), Vector3(0, 0.1f, 0)};
    const int raiz = e.agregar("tripo::Root", -1, arriba);
    if (con_spine_0) {
        e.agregar("tripo::Spine_0", raiz, arriba);
    }
    e.agregar("Spine_8", raiz, arriba);
    e.agregar("Head_3", raiz, arriba);
    const int cola = e.agregar("Tail_0", raiz, arriba);
    if (con_cola_1) {
        e.agregar("Tail_1", cola, arriba);
    }
    for (const PataArabe& p : PATAS_ARABE) {
        int anterior = raiz;
        // Chains four joints, each the child of the one before, starting again from the root for
        // the next leg.
        for (int j = 0; j < 4; ++j) {
            anterior = e.agregar(std::string("tripo_") + p.prefijo + "_" + std::to_string(j),
                                 anterior, arriba);
        }
    }
    return e;
}

void esperar_giro_z(const engine::Skeleton3D& s, const std::string& nombre, double grados) {
    SCOPED_TRACE(nombre);
    const int i = buscar_hueso(s, nombre);
    // A failed assertion leaves this helper, not the calling test, which goes on to its next bone.
    ASSERT_GE(i, 0);
    const Basis esperado =
        engine::basis_rotation({0, 0, 1}, static_cast<float>(engine::deg_to_rad(grados)));
    const Basis b = s.get_bone_pose(i).basis;
    // Comparing all nine entries checks the axis, the sign of the turn and the absence of scale,
    // which an angle alone would not show.
    for (int c = 0; c < 3; ++c) {
        for (int r = 0; r < 3; ++r) {
            EXPECT_NEAR(b[c][r], esperado[c][r], 1e-5f);
        }
    }
}

TEST_F(Galope, ArabeStandingShowsItsRestOffsets) {
    auto& arabe = caballo<Caballo_Arabe_01>("Enrutador_Caballo2", esqueleto_arabe(true, true));
    driver.step(3);  // the router stands: strength eases from 0 toward 0
    ASSERT_NE(arabe.esqueleto(), nullptr);
    EXPECT_FALSE(arabe.usar_etapas);
    const engine::Skeleton3D& s = *arabe.esqueleto();
    for (const PataArabe& p : PATAS_ARABE) {
        for (int j = 0; j < 4; ++j) {
            esperar_giro_z(s, std::string(p.prefijo) + "_" + std::to_string(j), p.reposo[j]);
        }
    }
    esperar_giro_z(s, "Spine_8", 25.0);
    esperar_giro_z(s, "Head_3", -10.0);
    esperar_giro_z(s, "Tail_0", -10.0);
    esperar_giro_z(s, "Tail_1", 0.0);
    EXPECT_NEAR(s.get_bone_pose(buscar_hueso(s, "Root")).origin.y, -0.1f, 1e-6f);
    // A standing horse gives its rider no rhythm, and leaves its clock alone.
    EXPECT_EQ(jinete(arabe).trancos_por_segundo, 0.0);
    EXPECT_EQ(jinete(arabe)._t, -1.0);
}

TEST_F(Galope, ArabeWithoutSpine0IsNeverPosedAndWarnsOncePerMissingBone) {
    std::vector<std::string> avisos;
    engine::set_log_sink([&](engine::LogLevel nivel, std::string_view linea) {
        if (nivel == engine::LogLevel::Warn) {
            avisos.emplace_back(linea);
        }
    });
    auto& sin = caballo<Caballo_Arabe_01>("Enrutador_Caballo2", esqueleto_arabe(false, true));
    driver.step(5);
    // Without Spine_0 the model does not take the skeleton at all, and it does so silently.
    EXPECT_EQ(sin.esqueleto(), nullptr);
    EXPECT_TRUE(avisos.empty());

    auto& falta_cola =
        caballo<Caballo_Arabe_01>("Enrutador_Caballo3", esqueleto_arabe(true, false));
    driver.step(5);
    engine::set_log_sink({});
    EXPECT_NE(falta_cola.esqueleto(), nullptr);
    // Comparing the whole list proves that five frames gave a single warning, and that the first
    // horse, still in the tree, added none. The horse with the missing tail bone is posed all the
    // same.
    EXPECT_EQ(avisos, std::vector<std::string>{"Caballo_Galope: no encontré el hueso Tail_1"});
}

TEST_F(Galope, RiderRhythmFollowsTheStride) {
    auto& arabe = caballo<Caballo_Arabe_01>("Enrutador_Caballo5", esqueleto_arabe(true, true));
    for (int i = 0; i < 240; ++i) {
        // Moves 20/60 per frame at 60 frames per second, which is a speed of 20; the 240 frames
        // give the smoothed values 4 s to settle.
        router->set_progress(router->progress() + 20.0 / 60.0);
        driver.step();
    }
    EXPECT_NEAR(arabe.velocidad_medida(), 20.0, 1e-3);
    EXPECT_NEAR(arabe.trancos_suaves(), 2.1, 1e-3);
    const JineteDePrueba& j = jinete(arabe);
    EXPECT_NEAR(j.trancos_por_segundo, arabe.trancos_suaves() * arabe.ritmo_propio(), 1e-9);
    // Seconds times strides per second gives a position within the stride. The rider lags the
    // horse by 0.62 of a stride, wrapped into 0 to 1: a phase of 0.30 gives -0.32, which becomes
    // 0.68.
    EXPECT_NEAR(j._t * j.trancos_por_segundo, engine::fposmod(arabe.fase() - 0.62, 1.0), 1e-9);
}

TEST_F(Galope, EditorRunsThePreviewAndNeverWritesTheRider) {
    // Set before the horse enters the tree. This horse has a router too, so it is the editor flag
    // that brings on the staged preview.
    app.tree().set_editor(true);
    auto& arabe = caballo<Caballo_Arabe_01>("Enrutador_Caballo5", esqueleto_arabe(true, true));
    driver.step(30);
    EXPECT_TRUE(arabe.usar_etapas);
    EXPECT_FALSE(arabe.corriendo());
    EXPECT_EQ(jinete(arabe).trancos_por_segundo, -1.0);
}

EsqueletoPlano esqueleto_americano() {
    EsqueletoPlano e;
    for (int i = 0; i < 54; ++i) {
        // Bones are added in number order, so the index of a bone equals the number in its name.
        // All but the first hang directly from bone_0, with identity rests.
        e.agregar("bone_" + std::to_string(i), i == 0 ? -1 : 0, engine::Transform3D{});
    }
    return e;
}

TEST_F(Galope, AmericanoSizesOnceAndWhipsOnTheKey) {
    auto& jugador =
        caballo<Caballo_Americano_01_Rigueado>("Enrutador_Caballo1", esqueleto_americano());
    auto& pulsador = app.tree().root().add_child(std::make_unique<Pulsador>());
    driver.step(5);
    // Five frames have passed, so a size applied again on each of them would have grown to 1.25^5,
    // about 3.05.
    EXPECT_NEAR(glm::length(jugador.basis()[0]), 1.25f, 1e-6f);
    EXPECT_TRUE(jugador.es_jugador());
    EXPECT_FALSE(jinete(jugador).latigo_automatico);

    pulsador.pulsar = true;
    driver.step(2);
    // One of the two frames pressed the key and the other released it; a count of one shows that
    // the press was not taken twice.
    EXPECT_EQ(jinete(jugador).latigazos, 1);

    // On the straight race the key does nothing.
    router->free_now();
    auto& otro =
        caballo<Caballo_Americano_01_Rigueado>("Enrutador_Caballo1", esqueleto_americano());
    // The jockey is a sibling of the model under the router. Its flag is set before the next step,
    // so the horse updates with it already on.
    router->add_child(std::make_unique<JockeyDePrueba>()).modo_arreo_ritmo = true;
    driver.step(2);
    pulsador.pulsar = true;
    driver.step(2);
    EXPECT_EQ(jinete(otro).latigazos, 0);
    router->free_now();

    auto& rival =
        caballo<Caballo_Americano_01_Rigueado>("Enrutador_Caballo4", esqueleto_americano());
    driver.step(3);
    EXPECT_NEAR(glm::length(rival.basis()[0]), 0.9955f, 1e-4f);
    EXPECT_FALSE(rival.es_jugador());
    // The stub starts with this on, so the rival leaves it as it was while the player's horse
    // turns it off.
    EXPECT_TRUE(jinete(rival).latigo_automatico);
}

TEST_F(Galope, AmericanoHeadKeepsItsSizeAndArmsFollowTheNeck) {
    auto& caballo_a =
        caballo<Caballo_Americano_01_Rigueado>("Enrutador_Caballo3", esqueleto_americano());
    driver.step(2);
    const engine::Skeleton3D& s = *caballo_a.esqueleto();
    EXPECT_NEAR(glm::length(s.get_bone_pose(10).basis[0]), 0.9f, 1e-5f);
    // The two factors cancel: 0.9 * (1 / 0.9) = 1, so a part that takes both scales keeps its
    // size. In this flat skeleton the bones are siblings, hence the check on their local poses.
    EXPECT_NEAR(glm::length(s.get_bone_pose(16).basis[0]), 1.0f / 0.9f, 1e-5f);
    // The rider's own pump is switched off; with the horse standing the arms sit at base.
    EXPECT_EQ(jinete(caballo_a).empuje_brazos, 0.0);
    EXPECT_NEAR(jinete(caballo_a).brazos_adelante, -95.0, 1e-9);
}

TEST_F(Galope, CuartoMillaStandsOnLevelHoovesAndRefitsOnSetters) {
    // Makes the right foreleg a tenth longer: its last joint lies at 1.0 - 0.98 * 1.1 = -0.078
    // instead of 0.02, a difference the fit has to take up.
    prueba::CaballoDePrueba c(1.1f);
    auto& cm = caballo<Caballo_CuartoMilla_01>("Enrutador_Caballo6", c.esq);
    driver.step(2);
    ASSERT_NE(cm.esqueleto(), nullptr);
    const engine::Skeleton3D& s = *cm.esqueleto();
    const HuesosAjuste& h = cm.huesos();
    // The left forehoof serves as the reference, so the check is that the hooves are level with
    // each other, not that they stand at a given height.
    const float objetivo = s.get_bone_global_pose(h.patas[0].pezuna()).origin.y;
    for (int p = 0; p < 4; ++p) {
        SCOPED_TRACE(p);
        EXPECT_TRUE(cm.ajuste().patas[p].formada);
        EXPECT_NEAR(s.get_bone_global_pose(h.patas[p].pezuna()).origin.y, objetivo, 1e-3f);
    }
    const int muslo = h.patas[TraseraIzq].junta[1];
    EXPECT_FALSE(cm.ajuste().tiene_escala[muslo]);
    // No frame is stepped between this call and the checks below, so setting the property by name
    // must redo the fit at once.
    ASSERT_TRUE(cm.set("alzar_cuerpo", engine::Variant(1.1)));
    EXPECT_TRUE(cm.ajuste().tiene_escala[muslo]);
    EXPECT_NEAR(cm.ajuste().factor[muslo], 1.1, 1e-9);

    // Its rider rides 0.62 + 0.6 * (0.22 - 0.12) = 0.68 of a stride behind the phase.
    for (int i = 0; i < 120; ++i) {
        router->set_progress(router->progress() + 20.0 / 60.0);
        driver.step();
    }
    const JineteDePrueba& j = jinete(cm);
    // With a rhythm near zero the product below would be near zero too and say nothing about the
    // lag.
    ASSERT_GT(j.trancos_por_segundo, 0.05);
    // A phase of 0.50 gives 0.50 - 0.68 = -0.18, which wraps to 0.82.
    EXPECT_NEAR(j._t * j.trancos_por_segundo, engine::fposmod(cm.fase() - 0.68, 1.0), 1e-9);
}

TEST_F(Galope, WithoutARouterTheCuartoMillaPreviewGrowsItsStride) {
    prueba::CaballoDePrueba c;
    auto modelo = std::make_unique<Caballo_CuartoMilla_01>();
    auto esqueleto = std::make_unique<engine::Skeleton3D>("Skeleton3D");
    prueba::copiar_a(c.esq, *esqueleto);
    modelo->add_child(std::move(esqueleto));
    auto& cm = app.tree().root().add_child(std::move(modelo));
    struct Caso {
        double segundos, estirar;
    };
    // The times add up, since the horse is kept between cases: the checks fall at 3, 6 and 11.9 s.
    const Caso casos[] = {{3.0, 1.0}, {3.0, 1.3}, {5.9, 1.3}};
    for (const Caso& caso : casos) {
        // Rounds because a product such as 5.9 * 60 may come out just below 354, and a plain cast
        // would then lose a frame.
        driver.step(static_cast<int>(std::lround(caso.segundos * 60)));
        SCOPED_TRACE(caso.estirar);
        EXPECT_NEAR(cm.estiramiento(), caso.estirar, 0.01);
    }
    // Past 12 s the preview starts again at stage 1.
    driver.step(5);  // just short of 12 s: still the third stage
    EXPECT_NEAR(cm.estiramiento(), 1.3, 0.01);
    // The cases ran 180 + 180 + 354 = 714 frames; five more make 719, and these two reach 721,
    // just over the 720 frames of 12 s.
    driver.step(2);
    EXPECT_NEAR(cm.estiramiento(), 0.7, 0.01);
    EXPECT_TRUE(cm.usar_etapas);
    EXPECT_FALSE(cm.corriendo());
}

// Gets the angle from the trace of a pure rotation, 1 + 2 cos(angle): for 10 degrees the trace is
// about 2.9696, and (2.9696 - 1) / 2 = 0.9848. The result has no sign or axis, and a scaled basis
// would falsify it. The clamp keeps rounding from pushing the cosine past 1, where acos gives no
// number.
double angulo_de_giro(const engine::Basis& b) {
    const double traza = b[0][0] + b[1][1] + b[2][2];
    return engine::rad_to_deg(std::acos(engine::clamp((traza - 1.0) / 2.0, -1.0, 1.0)));
}

TEST_F(Galope, InglesStandingTailDroopsOnItsFirstBoneOnly) {
    prueba::CaballoDePrueba c;
    // Assembled by hand instead of with caballo(), because the bone names have to be set before
    // the model enters the tree.
    auto modelo = std::make_unique<Caballo_Ingles_01>();
    modelo->hueso_cuello = "bone_6";
    modelo->hueso_cabeza = "bone_9";
    modelo->hueso_crin = "bone_7";
    modelo->huesos_cola = {"Tail_0", "Tail_1", "bone_32"};
    auto esqueleto = std::make_unique<engine::Skeleton3D>("Skeleton3D");
    prueba::copiar_a(c.esq, *esqueleto);
    modelo->add_child(std::move(esqueleto));
    auto r = std::make_unique<engine::PathFollow3D>("Enrutador_Caballo9");
    r->add_child(std::move(modelo));
    auto& enrutador = app.tree().root().add_child(std::move(r));
    auto& ingles = *enrutador.find_descendant_of_type<Caballo_Ingles_01>();
    driver.step(2);  // standing: strength 0
    const engine::Skeleton3D& s = *ingles.esqueleto();
    EXPECT_NEAR(angulo_de_giro(s.get_bone_pose(c.esq.buscar("Tail_0")).basis), 10.0, 1e-3);
    EXPECT_NEAR(angulo_de_giro(s.get_bone_pose(c.esq.buscar("Tail_1")).basis), 0.0, 1e-3);
    EXPECT_NEAR(angulo_de_giro(s.get_bone_pose(c.esq.buscar("bone_32")).basis), 0.0, 1e-3);
    EXPECT_NEAR(angulo_de_giro(s.get_bone_pose(c.esq.buscar("bone_7")).basis), 0.0, 1e-3);
    // Every hoof stands level on the fitted pose, the 3D straightening included.
    const HuesosAjuste& h = ingles.huesos();
    const float objetivo = s.get_bone_global_pose(h.patas[0].pezuna()).origin.y;
    for (int p = 0; p < 4; ++p) {
        EXPECT_NEAR(s.get_bone_global_pose(h.patas[p].pezuna()).origin.y, objetivo, 1e-3f);
    }
}

TEST_F(Galope, InglesDrivesTheLastFiveBonesAndAnEmptyTailStaysStill) {
    EsqueletoPlano e;
    const int raiz = e.agregar("Root", -1, engine::Transform3D{Basis(1.0f), Vector3(0, 1, 0)});
    e.agregar("Spine_0", raiz, engine::Transform3D{});
    const int cola = e.agregar("Tail_0", raiz, engine::Transform3D{});
    for (const char* prefijo : PREFIJOS_PATAS) {
        int anterior = raiz;
        // Six joints per leg, one more than the fit's five, so the checks below can tell which end
        // is left out.
        for (int j = 0; j < 6; ++j) {
            anterior = e.agregar(std::string(prefijo) + "_" + std::to_string(j), anterior,
                                 engine::Transform3D{Basis(1.0f), Vector3(0, -0.15f, 0)});
        }
    }
    auto& ingles = caballo<Caballo_Ingles_01>("Enrutador_Caballo7", e);
    ingles.huesos_cola.clear();
    // The horse is already in the tree when the tail list is emptied, so the preparation is run
    // again to take up the change.
    ingles.preparar();
    for (int i = 0; i < 30; ++i) {
        // 0.3 per frame is a speed of 18, so the tail is checked on a moving horse.
        router->set_progress(router->progress() + 0.3);
        driver.step();
    }
    const HuesosAjuste& h = ingles.huesos();
    // The fit's first joint is bone 1 and its fifth is bone 5; bone 0 of the leg is passed over.
    EXPECT_EQ(h.patas[0].junta[0], e.buscar("0_Left_Limb_1"));
    EXPECT_EQ(h.patas[0].junta[4], e.buscar("0_Left_Limb_5"));
    EXPECT_EQ(ingles.ajuste().adelante, 1.0);
    // The index from e is valid here because the copy keeps the bone order. Tail_0 exists but is
    // not listed, so its pose stays the identity.
    EXPECT_TRUE(ingles.esqueleto()->get_bone_pose(cola).is_equal_approx(engine::Transform3D{}));
}

}  // namespace
}  // namespace zrv
