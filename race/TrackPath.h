// The course: the path node under the race scene root that generates the turf oval (and the
// sand oval on sand races), centres the oval finish Meta_LLegada on its straight, creates the
// straight-race finish Meta_Recta when the scene has none, places the start and counts the
// laps, hands the course to GestorNivel, and moves the gate holder and every router to the
// start, all in its enter-tree, before any child is ready. Rivals and the player's lane
// change ask it whether a distance lies on a straight.
#pragma once

#include "engine/core/ClassInfo.h"
#include "engine/math/Curve3D.h"
#include "engine/scene3d/Path3D.h"
#include "engine/scene3d/PathFollow3D.h"

#include <memory>

namespace zrv {

// The closed oval of straights S and turns of radius R, n points per half-turn, as cubic
// points (handles a third of the shorter neighbour distance), the first point repeated last.
std::shared_ptr<engine::Curve3D> construir_ovalo(double S, double R, int n);

// Whether distance `offset` along `curva` lies on a straight (direction within ~1.4 degrees
// of the X axis); false for an empty curve.
bool es_zona_recta_en(const engine::Curve3D* curva, double offset);

// A start at `o` moved onto the nearest straight (backward wins a tie), `margen` further in.
double mover_a_recta(const engine::Curve3D& curva, double o, double paso, double margen);

// The finish `f` moved to the middle of its straight (whose ends go to `inicio` and `fin`);
// unchanged in a turn.
double centrar_en_recta(const engine::Curve3D& curva, double f, double* inicio = nullptr,
                        double* fin = nullptr);

class TrackPath final : public engine::Path3D {
public:
    double largo_recta = 804.0;
    double radio_curva = 318.0;
    int puntos_por_curva = 24;
    double largo_recta_arena = 341.7;
    double radio_curva_arena = 137.0;
    double carril_baranda_arena = 2.5;
    double margen_salida = 40.0;
    double margen_seguridad_recta = 60.0;
    double paso_busqueda_recta = 2.0;
    double distancia_recta_800m_real = 724.0;
    double offset_meta_recta = 780.0;
    double margen_inicio_vuelta_completa = 200.0;
    bool alinear_caballos_en_la_largada = true;
    double z_comun_en_la_largada = -4.72;

    // The turf oval, built every time; `curve()` is the active one (the sand oval on sand).
    std::shared_ptr<engine::Curve3D> curva_grama;

    static void bind_class(engine::ClassInfo<TrackPath>& clase);

    TrackPath() : engine::Path3D("TrackPath") {}

    bool es_zona_recta(double offset) const;
    double salida() const { return _salida; }  // distance of the start found at load
    int vueltas() const { return _vueltas; }

protected:
    void _enter_tree() override;
    void _ready() override;

private:
    void _construir_ovalos();
    void _al_cambiar_forma();  // editor setters rebuild the ovals
    bool _es_carrera_arena() const;
    void _preparar_curso();
    void _colocar_salida(engine::PathFollow3D* meta_llegada, engine::PathFollow3D* meta_recta);
    bool _diagnostico() const;

    bool _preparado = false;
    double _salida = 0.0;
    int _vueltas = 1;
};

}  // namespace zrv
