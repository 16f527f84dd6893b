// The horse distributor on stand-in breed scenes: quotas by lane and style, replaced models
// hidden, fitted models standing where the player's does, and the player's own breed.
#include "BancoCarrera.h"

#include "race/MedicionCajas.h"

#include "Caballos/ConLatigazo.h"

#include "engine/input/Input.h"
#include "engine/storage/ConfigFile.h"
#include "engine/storage/Files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace zrv {
namespace {

// A rider that counts its whips.
struct JineteDePrueba final : engine::Node3D, ConLatigazo {
    // Public, so the test can read how many whips reached this rider.
    int latigazos = 0;
    // Starts true, so that a false seen later shows the distributor switched it off.
    bool latigo_automatico = true;
    JineteDePrueba() : engine::Node3D("Jinete") {}
    // Binding the field by name lets it be set on a node without knowing this type.
    static void bind_class(engine::ClassInfo<JineteDePrueba>& c) {
        c.tunable("latigo_automatico", &JineteDePrueba::latigo_automatico);
    }
    // The argument is ignored, since only the number of calls matters.
    void latigazo(int) override { ++latigazos; }
};

// Breed scenes whose bodies sit elsewhere in their own frames, so the fit has work to do.
std::string carpeta_de_razas() {
    // The boxes are all 1.6 high, so the centre decides where the body stands: centre height 0.8
    // puts its bottom at 0, the Arabian's 3.0 puts it at 2.2, and the quarter horse's 0 puts it at
    // -0.8 and half a unit to the side.
    const std::string dir = prueba::carpeta_temporal("razas");
    std::filesystem::create_directories(dir + "/Caballos");
    // The root's name matters as much as the file's, because the tests recognise a breed by the
    // prefix of the model's name.
    auto escribir = [&](const std::string& ruta, const std::string& nombre, const std::string& centro) {
        engine::write_file_atomic(
            dir + "/" + ruta + ".json",
            R"({"name": ")" + nombre + R"(", "type": "Node3D", "children": [{"name": "Cuerpo",
                "type": "CajaSustituta", "props": {"tamano": [0.8, 1.6, 2.4], "centro": )" +
                centro + "}}]}");
    };
    escribir("Caballos/Caballo_Americano_Completo", "Caballo_Americano_Completo", "[0, 0.8, -0.3]");
    // Written out by hand because this scene has a rider beside the body and lies in the root
    // folder, not under Caballos.
    engine::write_file_atomic(
        dir + "/Caballo_Arabe_Completo.json",
        R"({"name": "Caballo_Arabe_Completo", "type": "Node3D", "children": [
            {"name": "Cuerpo", "type": "CajaSustituta",
             "props": {"tamano": [0.8, 1.6, 2.4], "centro": [0, 3.0, 1.0]}},
            {"name": "Jinete", "type": "JineteDePrueba"}]})");
    escribir("Caballos/Caballo_CuartoMilla", "Caballo_CuartoMilla", "[0.5, 0.0, 0.0]");
    escribir("Caballos/Caballo_Ingles", "Caballo_Ingles", "[0, 0.8, -0.3]");
    return dir;
}

// A replaced model stays under its router as a hidden child, so the name prefix alone is not
// enough to find the one in use. Gives null when none is visible.
engine::Node3D* modelo_visible(engine::Node& enrutador) {
    for (engine::Node* m : enrutador.children_with_prefix("Caballo")) {
        auto* m3 = dynamic_cast<engine::Node3D*>(m);
        if (m3 != nullptr && m3->is_visible()) {
            return m3;
        }
    }
    return nullptr;
}

TEST(Repartidor, RivalsGetTheirBreedsAndStandWhereThePlayerStands) {
    prueba::Banco banco("repartidor", 5, {carpeta_de_razas()});
    // Set before cargar, so that the scene it loads contains the distributor looked up below.
    banco.escena.con_repartidor = true;
    banco.cargar();
    auto* repartidor = banco.app.tree().current_scene()->get_node_as<RepartidorCaballos>("RepartidorCaballos");
    ASSERT_NE(repartidor, nullptr);
    const auto& asignaciones = repartidor->asignaciones();
    ASSERT_EQ(asignaciones.size(), 9u);
    // The quotas 2, 1 and 4 leave two of the nine rivals for the American breed.
    std::map<std::string, int> cuenta;
    for (const auto& a : asignaciones) {
        ++cuenta[a.raza];
        const int n = numero_enrutador(a.enrutador);
        if (a.raza == "cuartomilla") {
            EXPECT_TRUE(n == 4 || n == 6 || n == 8 || n == 10) << n;
        }
        if (a.raza == "ingles") {
            EXPECT_TRUE(n == 5 || n == 9) << n;
        }
    }
    EXPECT_EQ(cuenta["cuartomilla"], 2);
    EXPECT_EQ(cuenta["ingles"], 1);
    EXPECT_EQ(cuenta["arabe"], 4);
    EXPECT_EQ(cuenta["americano"], 2);
    // The quarter horses were front-runners already and keep their speeds.
    for (const auto& a : asignaciones) {
        auto* rival = dynamic_cast<EnrutadorRival*>(banco.enrutador(numero_enrutador(a.enrutador)));
        if (a.raza == "cuartomilla") {
            EXPECT_TRUE(rival->es_puntero());
        }
        if (a.raza == "ingles") {
            EXPECT_FALSE(rival->es_puntero());
        }
    }
    // The player's model shrinks by 0.8 and keeps its bottom on the ground.
    engine::Node3D* jugador = modelo_visible(*banco.enrutador(1));
    ASSERT_NE(jugador, nullptr);
    // The length of the second basis column is the model's scale along its own Y axis.
    EXPECT_NEAR(glm::length(jugador->global_transform().basis[1]), 0.8, 1e-4);
    engine::Vector3 minimo, maximo;
    ASSERT_TRUE(caja_del_cuerpo(*jugador, minimo, maximo));
    // The American box reaches from 0 to 1.6 in its own frame, so shrinking about the origin
    // leaves its bottom at 0.
    EXPECT_NEAR(minimo.y, 0.0, 1e-3);
    // Each fitted rival: horizontal centre under the router like the player's, floor plus the
    // breed's extra height; replaced models hidden.
    for (const auto& a : asignaciones) {
        SCOPED_TRACE(a.enrutador);
        EnrutadorCaballo* e = banco.enrutador(numero_enrutador(a.enrutador));
        engine::Node3D* modelo = modelo_visible(*e);
        ASSERT_NE(modelo, nullptr);
        const char* prefijo = a.raza == "arabe"         ? "Caballo_Arabe"
                              : a.raza == "cuartomilla" ? "Caballo_CuartoMilla"
                              : a.raza == "ingles"      ? "Caballo_Ingles"
                                                        : "Caballo_Americano";
        EXPECT_TRUE(modelo->name().starts_with(prefijo)) << modelo->name();
        // The hidden original and the new model, also for a rival that stays American.
        EXPECT_EQ(e->children_with_prefix("Caballo").size(), 2u);
        if (a.raza == "americano") {
            continue;  // not fitted
        }
        ASSERT_TRUE(caja_del_cuerpo(*modelo, minimo, maximo));
        // Both offsets are negative, so the lowest point of a fitted body is expected below the
        // router's origin.
        const double extra = a.raza == "arabe" ? -7.5 : -1.0;
        EXPECT_NEAR(minimo.y, e->global_position().y + extra, 1e-3);
        const engine::Vector3 centro = (minimo + maximo) * 0.5f;
        // The centre lies under the router's model slot (4.72 behind along the router's z).
        const engine::Vector3 local = e->to_local(centro);
        // The quarter horse's box is 0.5 off centre in its own scene, so this holds only if the
        // fit moved it back.
        EXPECT_NEAR(local.x, 0.0, 1e-3);
        // The -0.3 is the American body's centre, scaled by each breed's fit. The Arabian's gives
        // -4.72 - 0.3 * 0.9991 = -5.020, the others' -4.72 - 0.291 = -5.011, and the tolerance is
        // small enough to tell them apart.
        EXPECT_NEAR(local.z, -4.72 - 0.3 * (a.raza == "arabe" ? 0.97 * 1.03 : 0.97), 2e-3);
    }
}

TEST(Repartidor, ThePlayerWhipsAnotherBreedWithTheWhipKey) {
    // Comes before the load, because the Arabian scene names this class as a node type.
    engine::register_class<JineteDePrueba, engine::Node3D>("JineteDePrueba");
    prueba::Banco banco("latigo", 5, {carpeta_de_razas()});
    banco.escena.con_repartidor = true;
    engine::ConfigFile sedas;
    sedas.set_value("jugador", "raza", std::string("arabe"));
    // The breed is chosen while the scene loads, so the file has to be there first.
    ASSERT_TRUE(sedas.save(banco.app.user_path("sedas_zrv_v2.cfg")));
    banco.cargar();
    engine::Node3D* modelo = modelo_visible(*banco.enrutador(1));
    ASSERT_NE(modelo, nullptr);
    auto* jinete = dynamic_cast<JineteDePrueba*>(modelo->find_descendant("Jinete"));
    ASSERT_NE(jinete, nullptr);
    // The player whips by key, so the rider's own automatic whip has to be off.
    EXPECT_FALSE(jinete->latigo_automatico);
    // Sized like the American player: 0.8 with no gait node to say otherwise, then 1.03.
    EXPECT_NEAR(glm::length(modelo->global_transform().basis[1]), 0.8 * 1.03, 1e-4);
    // Pressed from code within a frame, before the distributor's update, as the touch pad does.
    struct Pulsador : engine::Node {
        int cuadro = 0;
        Pulsador() : engine::Node("Pulsador") { set_process_priority(-1); }
        void _process(double) override {
            // Pressed in the first update and released in the later ones, so one press is seen
            // over the three steps.
            if (cuadro++ == 0) {
                tree().input().action_press("latigazo_derecho");
            } else {
                tree().input().action_release("latigazo_derecho");
            }
        }
    };
    banco.app.tree().current_scene()->add_child(std::make_unique<Pulsador>());
    banco.driver.step(3);
    EXPECT_EQ(jinete->latigazos, 1);
    // Freed rider: the distributor's update switches itself off.
    jinete->free_now();
    banco.driver.step();
    auto* repartidor = banco.app.tree().current_scene()->get_node_as<RepartidorCaballos>("RepartidorCaballos");
    EXPECT_FALSE(repartidor->is_processing());
}

TEST(Repartidor, ThePlayersBreedComesFromTheSilksFile) {
    struct Caso {
        const char* raza;  // nullptr: no file
        const char* prefijo;
    } casos[] = {{nullptr, "Caballo_Americano"}, {"arabe", "Caballo_Arabe"}, {"xyz", "Caballo_Americano"}};
    const std::string razas = carpeta_de_razas();
    // A breed name that is not known gives the American model, just as a missing file does. Each
    // case builds its own bench, since the breed is read at load.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.raza ? c.raza : "none");
        prueba::Banco banco("sedas", 5, {razas});
        banco.escena.con_repartidor = true;
        if (c.raza != nullptr) {
            engine::ConfigFile sedas;
            sedas.set_value("jugador", "raza", std::string(c.raza));
            ASSERT_TRUE(sedas.save(banco.app.user_path("sedas_zrv_v2.cfg")));
        }
        banco.cargar();
        auto* repartidor = banco.app.tree().current_scene()->get_node_as<RepartidorCaballos>("RepartidorCaballos");
        EXPECT_EQ(repartidor->_raza_del_jugador(), c.raza != nullptr && std::string(c.raza) == "arabe" ? "arabe" : "americano");
        engine::Node3D* modelo = modelo_visible(*banco.enrutador(1));
        ASSERT_NE(modelo, nullptr);
        EXPECT_TRUE(modelo->name().starts_with(c.prefijo)) << modelo->name();
    }
}

TEST(Repartidor, WithoutTheArabianSceneNothingIsReplaced) {
    // The only asset folder given is empty, so no breed scene can be found. The distributor then
    // assigns nothing and each router keeps the single model it came with.
    prueba::Banco banco("sin_razas", 5, {prueba::carpeta_temporal("vacia")});
    banco.escena.con_repartidor = true;
    banco.cargar();
    auto* repartidor = banco.app.tree().current_scene()->get_node_as<RepartidorCaballos>("RepartidorCaballos");
    EXPECT_TRUE(repartidor->asignaciones().empty());
    for (int n = 1; n <= 10; ++n) {
        EXPECT_EQ(banco.enrutador(n)->children_with_prefix("Caballo").size(), 1u);
    }
}

}  // namespace
}  // namespace zrv
