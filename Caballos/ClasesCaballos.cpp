/*
 * Ties each horse, rider and tack class to the names by which scenes ask for it. Both entry points
 * register the engine's core classes first, then go through one helper that adds a plain name and,
 * where one is given, a script-path alias. The horses' entry point ends by running the riders'
 * one, while the riders' can also be called alone.
 */
#include "Caballos/ClasesCaballos.h"

#include "Caballos/ArenitaCascos.h"
#include "Caballos/AsignarTexturas.h"
#include "Caballos/Caballo.h"
#include "Caballos/CaballoAjustado.h"
#include "Caballos/CaballoGalope.h"
#include "Caballos/Caballo_Americano_01_Rigueado.h"
#include "Caballos/Caballo_Arabe_01.h"
#include "Caballos/Caballo_CuartoMilla_01.h"
#include "Caballos/Caballo_Ingles_01.h"
#include "Caballos/Caballo_final.h"
#include "Caballos/Estribos.h"
#include "Caballos/Guardrapas.h"
#include "Caballos/Jinete_Sentado.h"
#include "Caballos/Jinete_final.h"
#include "Caballos/Jockey_Tripo_250926.h"
#include "Caballos/Pelajes.h"
#include "Caballos/Riendas.h"
#include "Caballos/RiendasCaballos.h"

#include "engine/app/CoreClasses.h"

namespace zrv {

namespace {

// `Base` is the parent recorded for `T`. An empty `guion` means the class gets no alias and is
// reachable by its plain name alone.
template <class T, class Base>
void registrar(const std::string& nombre, const std::string& guion) {
    engine::register_class<T, Base>(nombre);
    if (!guion.empty()) {
        engine::register_alias(guion, nombre);
    }
}

}  // namespace

void register_caballos_classes() {
    engine::register_core_classes();
    // The order runs from base to derived: CaballoGalope, then CaballoAjustado, then the breeds
    // built on either, so a parent is already registered when a class names it.
    registrar<CaballoGalope, engine::Node3D>("CaballoGalope", "");
    registrar<CaballoAjustado, CaballoGalope>("CaballoAjustado", "");
    registrar<Caballo_Americano_01_Rigueado, CaballoGalope>(
        "Caballo_Americano_01_Rigueado", "Caballos/Caballo_Americano_01_Rigueado");
    registrar<Caballo_Arabe_01, CaballoGalope>("Caballo_Arabe_01", "Caballos/Caballo_Arabe_01");
    registrar<Caballo_CuartoMilla_01, CaballoAjustado>("Caballo_CuartoMilla_01",
                                                       "Caballos/Caballo_CuartoMilla_01");
    registrar<Caballo_Ingles_01, CaballoAjustado>("Caballo_Ingles_01",
                                                  "Caballos/Caballo_Ingles_01");
    registrar<Caballo, engine::Node3D>("Caballo", "Caballos/Caballo");
    registrar<Pelajes, engine::Node>("Pelajes", "");
    registrar<ArenitaCascos, engine::Node3D>("ArenitaCascos", "");
    register_jinetes_classes();
}

void register_jinetes_classes() {
    // Repeated here because this function may be the sole one called; coming from the horses'
    // function, it runs a second time.
    engine::register_core_classes();
    registrar<Jockey_Tripo_250926, engine::Node3D>("Jockey_Tripo_250926", "Caballos/Jockey_Tripo_250926");
    registrar<Riendas, engine::Node3D>("Riendas", "");
    // The script path "Caballos/Riendas" leads to the derived RiendasCaballos, not to Riendas,
    // which has a plain name only.
    registrar<RiendasCaballos, Riendas>("RiendasCaballos", "Caballos/Riendas");
    registrar<Estribos, engine::Node3D>("Estribos", "Caballos/Estribos");
    registrar<Guardrapas, engine::Node3D>("Guardrapas", "Caballos/Guardrapas");
    registrar<AsignarTexturas, engine::Node>("AsignarTexturas", "");
    registrar<Caballo_final, engine::Node3D>("Caballo_final", "Caballos/Caballo_final");
    registrar<Jinete_final, engine::Node3D>("Jinete_final", "Caballos/Jinete_final");
    registrar<Jinete_Sentado, engine::Node3D>("Jinete_Sentado", "Caballos/Jinete_Sentado");
}

}  // namespace zrv
