// The gallop model every breed's gait shares, as plain functions: the preview stages, the
// speed laws that turn a router's speed into stride rate, strength and stride stretch, the
// speed sample, the leg cycle, the rider rhythm link and the americano size per router.
// CaballoGalope gathers the inputs each frame and calls these; tests call them directly.
#pragma once

#include <optional>
#include <string_view>

namespace zrv {

// Rate and strength of the three-stage preview at a clock value (seconds). `e` is the clock
// in stages, held in [0, 2]; the cuartomilla preview grows its stride stretch with it.
struct EtapaPrevia {
    double trancos = 0.0;  // strides/s
    double fuerza = 0.0;
    double e = 0.0;
};
EtapaPrevia etapa_previa(double reloj, double segundos_por_etapa, const double trancos[3],
                         const double fuerzas[3]);

// The preview clock after the restart rule: back to 0 once it exceeds four stages' time.
double reloj_previa(double reloj, double segundos_por_etapa, bool repetir);

// The speed laws' knobs (the gait's tunables of the same names).
struct LeyVelocidad {
    double velocidad_crucero = 20.0;  // m/s
    double trancos_crucero = 2.1;     // strides/s
    double velocidad_tope = 30.0;     // m/s
    double trancos_tope = 2.8;        // strides/s
    double velocidad_minima = 1.0;    // m/s
    double fuerza_tope = 1.0;         // the third stage's strength
    double zancada_lenta = 0.7;
    double zancada_tope = 1.3;
};

struct ObjetivosGalope {
    double trancos = 0.0;  // strides/s
    double fuerza = 0.0;   // 0 to fuerza_tope
    double estirar = 1.0;  // stride stretch
};
// Targets at speed v (m/s). Rate and strength are 0 at or below the minimum speed; the
// stretch has no such gate.
ObjetivosGalope objetivos_galope(double v, const LeyVelocidad& ley);

// The measured speed after one frame in which the router moved `progreso` metres along the
// path: eased toward the sample at 5/s. A zero frame time, or a move of 50 m or more (a wrap
// at the path's end, a router placed somewhere else), gives no sample.
double medir_velocidad(double vel, double progreso, double dt);

inline constexpr double SALTO_SIN_MUESTRA = 50.0;  // m

// One leg's knobs for the leg cycle. For a fore leg the folds are elbow, knee and fetlock
// flick; for a hind leg stifle, hock and fetlock flick.
struct ParametrosPata {
    bool delantera = true;
    double tiempo_apoyo = 0.3;  // stance fraction of a stride
    double alcance = 34.0;      // deg, before the stride stretch
    double pliegue_1 = 10.0;    // deg
    double pliegue_2 = 60.0;    // deg
    double menudillo = 25.0;    // deg
    double amortiguar = 20.0;   // deg, stance damping K
    double pezuna_derecha_desde = 0.7;
    double pezuna_recta = 35.0;  // deg
};

// Where a leg is in its stride: swing s, load c, fold f, flick h, and the four joint angles
// (degrees, before the strength). Joint 0 carries the swing.
struct CicloPata {
    double q = 0.0;
    double s = 0.0, c = 0.0, f = 0.0, h = 0.0;
    double angulo[4] = {0.0, 0.0, 0.0, 0.0};
};
// `q` is the leg's own cycle position in [0, 1); 0 is touch-down.
CicloPata ciclo_pata(double q, const ParametrosPata& p, double estirar);

// The leg's cycle position for a stride phase and the leg's phase offset.
double posicion_pata(double fase, double desfase);

// The values the gait writes into its rider each race frame. Below 0.05 strides/s only the
// rate (0) is written and the rider keeps its own clock.
struct EnlaceRitmo {
    double trancos_por_segundo = 0.0;
    std::optional<double> t;  // s
};
EnlaceRitmo enlace_ritmo(double fase, double trancos_efectivos, double desfase_jinete);

// The americano's size factor for the horse under `enrutador`: the player's router gets
// `tamano_jugador`; a rival, with k the number after "Enrutador_Caballo" (0 without digits),
// min + (max - min) * frac(k * 0.618034).
double factor_tamano(std::string_view enrutador, double tamano_jugador, double tamano_rival_min,
                     double tamano_rival_max);

// The bone-name rule of the gaits: a bone matches its plain name exactly, or after a prefix
// ending in ':' or '_' ("tripo::Root", "tripo_Root").
bool nombre_de_hueso_coincide(std::string_view hueso, std::string_view buscado);

}  // namespace zrv
