// The americano breed's gait, the default breed's: the shared gallop driven on bones by index
// with one rotation axis for the whole rig. It also sizes its horse by router at the first race
// frame, turns the player's whip key into a stroke of the player's rider, and makes the
// rider's arms follow the horse's neck nod. The horse distributor reads its size tunables.
#pragma once

#include "Caballos/CaballoGalope.h"

#include <optional>
#include <vector>

namespace zrv {

class Caballo_Americano_01_Rigueado final : public CaballoGalope {
public:
    int eje = 2;  // 0 = X, 1 = Y, 2 = Z of each bone's rest frame
    bool invertir_delanteras = true;
    bool invertir_traseras = true;
    bool invertir_lado_derecho = false;
    int hueso_raiz = 0;
    std::vector<int> delantera_izq = {29, 31, 32, 33};
    std::vector<int> delantera_der = {23, 25, 26, 27};
    std::vector<int> trasera_izq = {49, 50, 51, 52};
    std::vector<int> trasera_der = {44, 45, 46, 47};
    std::vector<int> cola = {35, 36, 37, 38, 39, 40, 41, 42, 43};
    std::vector<int> cuello = {10, 11, 12, 13, 14, 15, 16};  // the last one is the head
    double desfase_trasera_izq = 0.0;                        // strides
    double desfase_trasera_der = 0.15;
    double desfase_delantera_izq = 0.35;
    double desfase_delantera_der = 0.47;
    double largo_cuello = 0.9;
    double tamano_cabeza = 1.0;
    double desfase_cabeceo = 0.4;  // strides
    std::vector<double> reparto_cuello = {0.4, 0.3, 0.2, 0.1, 0.0, 0.0, 0.0};
    double compensar_cabeza = 0.8;
    bool brazos_con_el_cuello = true;
    double tamano_jugador = 1.25;
    double tamano_rival_min = 0.92;
    double tamano_rival_max = 1.08;

    static void bind_class(engine::ClassInfo<Caballo_Americano_01_Rigueado>& clase);

    Caballo_Americano_01_Rigueado();

    bool es_jugador() const { return _es_jugador; }

protected:
    bool _esqueleto_sirve(const engine::Skeleton3D& esqueleto) const override { return true; }
    void _buscar_huesos(engine::Skeleton3D& esqueleto) override {}
    void _primer_cuadro_carrera(engine::PathFollow3D& enrutador) override;
    void _fin_paso_pista() override;
    void _tras_enlace(double fuerza) override;
    void _posar(engine::Skeleton3D& esqueleto, double fuerza) override;

private:
    void _poner(engine::Skeleton3D& esqueleto, int hueso, double grados, double escala = 1.0);

    bool _es_jugador = false;
    engine::Ref<engine::Node> _jockey;
    std::optional<double> _brazos_base;
    double _codos_base = 0.0;
    double _empuje = 0.0;
};

}  // namespace zrv
