// Saddle cloths for every horse of the race: a cloth on each flank under the saddle with a disc
// carrying the stall number, built once 0.3 s after the scene is ready (also while paused),
// and the cloth's colour given to the reins and the bridle.
#pragma once

#include "engine/core/ClassInfo.h"
#include "engine/scene3d/Node3D.h"
#include "engine/scene3d/PathFollow3D.h"

#include <string>
#include <vector>

namespace zrv {

// Palette colour of stall n without the random draw: entry (n - 1) modulo the size.
std::string color_de_puesto(const std::vector<std::string>& colores, int puesto);
// Disc and number colours for a cloth colour: near-white cloths take a dark disc.
void colores_bola(const engine::Color& pano, engine::Color& bola, engine::Color& numero);
// "arabe", "cuartomilla", "ingles" or "americano" from the model's and its children's names.
std::string raza_de_modelo(const engine::Node& modelo);
// Name of one of a breed's three placement tunables (`base` "separar", "inclinar" or "girar"):
// the base itself for the americano, which also serves any other breed, else base + "_" + raza.
// The model data files use the same names.
std::string nombre_colocacion(const std::string& base, const std::string& raza);

class Guardrapas : public engine::Node3D {
public:
    bool activo = true;
    std::string imagen_pano;
    bool usar_colores_oficiales = true;
    engine::Color color_pano = engine::Color::hex("e3001b");
    std::vector<std::string> colores{"704a2b", "704a2b", "704a2b", "704a2b", "704a2b", "704a2b",
                                     "704a2b", "3b2416", "5a3820", "8b5a2b", "6b2f1c", "1a1a1a",
                                     "3c3c3c", "6e6e6e", "9b0030", "5e0020", "1f2f5a", "0f3d2a",
                                     "2e3b4e", "4a3b52", "3e4a2f", "7a5c3a", "5b4a3f"};
    bool juegos_al_azar = true;
    bool pintar_riendas = true;
    bool pintar_brida = true;
    double ancho = 1.45;
    double alto = 1.0;
    double correr_atras = -0.425;
    double altura = 0.15;
    // Placement per breed. The generated models carry their own fitted values in their data
    // file; those replace these defaults, except where the scene or a panel set one by name.
    double separar = 0.95, inclinar = 20.0, girar = 11.0;
    double separar_arabe = 0.79, inclinar_arabe = -6.0, girar_arabe = -17.0;
    double separar_cuartomilla = 0.79, inclinar_cuartomilla = 3.0, girar_cuartomilla = 2.0;
    double separar_ingles = 0.88, inclinar_ingles = 4.0, girar_ingles = 9.0;
    double radio_bola = 0.22;
    double bola_atras = 0.475;
    double bola_abajo = 0.14;
    double tamano_numero = 1.3;
    std::string ruta_fuente = "Oswald.ttf/static/Oswald-Bold.ttf";
    bool mostrar_diagnostico = true;

    explicit Guardrapas(std::string name = "Guardrapas") : Node3D(std::move(name)) {}
    static void bind_class(engine::ClassInfo<Guardrapas>& c);

    // Builds the cloths on every router now (the timer calls this); returns the horses dressed.
    int poner_todas();
    // Puts the cloths on one router's visible model; false when the horse is skipped.
    bool poner(engine::PathFollow3D& enrutador, int numero, const engine::Color& color);
    // Whether the tunable has been written by name (scene file, tuning panel).
    bool fijado_por_nombre(const std::string& tunable) const;

protected:
    void _ready() override;

private:
    std::string _fuente;
    std::vector<std::string> _fijados;  // placement tunables written by name
};

}  // namespace zrv
