/*
 * Gives the engine the race's node types by name and creates the singletons that the race code
 * looks up under /root. Core classes go in first, then each race class after its own base, so
 * EnrutadorCaballo precedes the player's router and EnrutadorRival precedes the nine numbered
 * ones. agregar_singletons_carrera runs the registration itself before it builds a node.
 */
#include "race/ClasesCarrera.h"

#include "race/CajaSustituta.h"
#include "race/ConfiguracionCarrera.h"
#include "race/EnrutadorJugador.h"
#include "race/EnrutadorRival.h"
#include "race/GestorNivel.h"
#include "race/LineaMarcador.h"
#include "race/MedioFondo.h"
#include "race/Puntero.h"
#include "race/Rematador.h"
#include "race/RepartidorCaballos.h"
#include "race/TrackPath.h"

#include "engine/app/CoreClasses.h"
#include "engine/core/Application.h"
#include "engine/scene3d/Path3D.h"

#include <memory>

namespace zrv {

namespace {

// EnrutadorRival has no default constructor because it needs its number; EnrutadorRivalN<N>
// supplies one, so N = 4 builds router 4 with its own row of defaults under the name
// Enrutador_Caballo4.
template <int N>
void registrar_rival() {
    engine::register_class<EnrutadorRivalN<N>, EnrutadorRival>("Enrutador_Caballo" +
                                                               std::to_string(N));
}

}  // namespace

void register_race_classes() {
    engine::register_core_classes();
    engine::register_class<ConfiguracionCarrera, engine::Node>("ConfiguracionCarrera");
    engine::register_class<GestorNivel, engine::Node>("GestorNivel");
    engine::register_class<Puntero, engine::Node>("Puntero");
    engine::register_class<Rematador, engine::Node>("Rematador");
    engine::register_class<MedioFondo, engine::Node>("MedioFondo");
    engine::register_class<TrackPath, engine::Path3D>("TrackPath");
    engine::register_class<LineaMarcador, engine::PathFollow3D>("LineaMarcador");
    engine::register_class<CajaSustituta, engine::Node3D>("CajaSustituta");
    engine::register_class<EnrutadorCaballo, engine::PathFollow3D>("EnrutadorCaballo");
    engine::register_class<EnrutadorJugador, EnrutadorCaballo>("Enrutador_Caballo1");
    engine::register_class<EnrutadorRival, EnrutadorCaballo>("EnrutadorRival");
    registrar_rival<2>();
    registrar_rival<3>();
    registrar_rival<4>();
    registrar_rival<5>();
    registrar_rival<6>();
    registrar_rival<7>();
    registrar_rival<8>();
    registrar_rival<9>();
    registrar_rival<10>();
    engine::register_class<RepartidorCaballos, engine::Node>("RepartidorCaballos");
}

// GestorNivel::_ready picks the section of the progress file from /root/ConfiguracionCarrera; if
// that node came later, the first load would run without the chosen race.
void agregar_singletons_carrera(engine::Application& app) {
    register_race_classes();
    app.add_singleton(std::make_unique<ConfiguracionCarrera>());
    app.add_singleton(std::make_unique<GestorNivel>());
    app.add_singleton(std::make_unique<Puntero>());
    app.add_singleton(std::make_unique<Rematador>());
    app.add_singleton(std::make_unique<MedioFondo>());
}

}  // namespace zrv
