// How the player rides: timed boosts, pace steps with urge, whip, full gallop and brake,
// stamina and tiredness, tap rhythm on the straight race, and the lane change. The Jockey
// node inherits these tunables and this state, gathers the frame's inputs and applies the
// results to the player's router; nothing here touches the tree, so every rule is testable.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zrv {

// Gesture the rider's animation player should play after an action.
enum class Gesto { Ninguno, Arreo, Frenar, Latigo };

struct Empujon {
    double factor = 1.0;
    double restante = 0.0;  // s
    double duracion = 0.0;  // s
    uint32_t id = 0;
};

// Weight of a boost in its envelope: ramps in over min(entrada, duracion / 2) and out over
// min(salida, duracion / 2). A ramp of 0 counts as already complete.
double peso_empujon(double transcurrido, double restante, double duracion, double entrada,
                    double salida);

// Element at index count / 2 of the ascending speeds (the upper middle for an even count);
// sorts `velocidades` in place. 0 for an empty list.
double mediana_paso(std::vector<double>& velocidades);

struct Montura {
    // Tunables.
    double duracion_efecto = 2.0;  // s
    double penalizacion_proporcion_duracion = 0.5;
    double tiempo_de_entrada = 0.45;  // s
    double tiempo_de_salida = 0.4;    // s
    double tope_empujon = 1.4;
    double piso_empujon = 0.7;
    double tope_latigo_ritmo = 1.25;
    double suavidad_aceleracion = 1.5;  // 1/s
    double arreo_incremento = 0.1;
    double arreo_penalizacion = 0.05;
    double arreo_costo_estamina = 2.0;
    int arreo_limite_seguro = 30;
    int arreo_limite_ritmo = 60;
    double latigazo_incremento = 0.2;
    double latigazo_penalizacion = 0.1;
    double latigazo_costo_estamina = 4.0;
    int latigazo_limite_inicial = 10;
    int limites_desde_nivel = 11;
    double frenado_reduccion = 0.1;
    bool usar_ritmo = true;
    double ritmo_inicial = -2.0;
    double ritmo_minimo = -5.0;
    double ritmo_maximo = 3.0;
    double porcentaje_por_escalon = 2.5;        // % of pack pace per step at or above 0
    double porcentaje_por_escalon_abajo = 4.0;  // % per step below 0
    double gasto_estamina_por_escalon = 2.0;    // per second per positive step
    double recuperacion_estamina_ritmo = 0.5;   // per second at step 0
    double recuperacion_frenando = 2.0;         // multiplier below step 0
    double segundos_cansancio = 1.5;
    double congelar_paso_desde = 0.65;  // director's race progress
    double metros_de_salida = 150.0;    // m
    double costo_latigo_ritmo = 10.0;
    double empuje_latigo_ritmo = 0.15;
    double escalones_por_latigo = 1.0;
    double arreos_por_latigo = 3.0;
    double margen_arreo_bajo_tope = 1.0;
    int latigazos_para_desbocar = 2;
    double segundos_entre_latigazos = 1.5;  // s
    double segundos_desbocado = 4.0;        // s
    double tope_galope_a_fondo = 16.0;      // s
    bool permitir_turbo = false;
    double segundos_ventana_turbo = 0.3;  // s
    double segundos_antes_de_retroceder = 1.0;
    double escalones_retroceso_por_segundo = 0.3;
    double giro_velocidad = 40.0;  // m/s
    double suavidad_giro = 4.0;    // 1/s
    double h_offset_minimo = 0.0;
    double h_offset_maximo = 170.0;
    bool permitir_carril_en_curva = true;
    double estamina_maxima = 100.0;
    double estamina_regen_por_segundo = 3.0;
    double ritmo_intervalo_ideal_min = 0.3;   // s
    double ritmo_intervalo_ideal_max = 0.55;  // s
    double ritmo_boost = 0.16;
    double ritmo_boost_fuera_de_ritmo = 0.05;
    double ritmo_penalizacion = 0.05;
    bool modo_arreo_ritmo = false;

    // Riding state.
    double estamina_actual = 100.0;
    double ritmo_actual = -2.0;
    int conteo_arreos = 0;
    int conteo_racha_actual = 0;
    int limite_racha_actual = 10;

    // Resets the riding state for a new race; `paso_inicial` is the router's start speed.
    void iniciar_montura(double paso_inicial);
    bool por_escalones() const { return usar_ritmo && !modo_arreo_ritmo; }

    // Advances every boost by `delta` and returns their product, clamped to the riding mode's
    // bounds.
    double producto_empujones(double delta);
    // Full-gallop seconds for the streak now held; `segundos` and `tope` come from the
    // distance (or the tunables).
    void frenar_accion(Gesto& gesto);
    void latigazo_accion(bool limites, double segundos, double tope, Gesto& gesto);
    void arreo_accion(bool limites, Gesto& gesto);
    // A tap of the straight race at wall-clock `ms` (milliseconds since start).
    void toque_accion(bool limites, int64_t ms, Gesto& gesto);
    // Lane change: `direccion` +1 outward, -1 inward, 0 none. Returns true and the new offset
    // in `offset` when the horse moves sideways.
    bool cambio_carril(int direccion, double delta, double& offset);
    // Stamina, drift and tiredness after the controls. `salida_pasada`: the start metres are
    // behind (or there is no race manager).
    void estamina_paso(double delta, bool salida_pasada);

    // Speed target for this frame in pace-step riding: pack pace x strength x step percent.
    double base_por_escalon(double fuerza) const;

    // Exposed for tests and the display.
    const std::vector<Empujon>& empujones() const { return _empujones; }
    double galope_restante() const { return _galope_a_fondo; }
    int racha_latigo() const { return _racha; }
    double reloj_ritmo() const { return _reloj_ritmo; }
    bool ultimo_toque_en_ritmo() const { return _ultimo_en_ritmo; }

    double paso_lote = 0.0;          // m/s, smoothed median speed of the rivals
    double velocidad_lateral = 0.0;  // m/s

private:
    void _empezar(double factor, double duracion);
    void _subir_por_latigo(double segundos, double tope);

    std::vector<Empujon> _empujones;
    uint32_t _siguiente_id = 1;
    double _reloj_ritmo = 0.0;
    double _sin_accion = 0.0;
    double _galope_a_fondo = 0.0;
    int _racha = 0;
    double _ultimo_latigo = -1.0;
    uint32_t _id_ultimo_arreo = 0;  // 0: none
    double _t_ultimo_arreo = 0.0;
    double _cansancio = 0.0;
    int64_t _ultimo_toque_ms = -1;
    bool _ultimo_en_ritmo = false;
};

}  // namespace zrv
