// The start of a race as plain state, without a scene: the hold, the 3-2-1 countdown, the
// release, the start text, the swing of the front door leaves and the rule that hides the gate
// once the leader is away. The gate node (AparatoPartida) owns one, feeds it frame times and
// the leader's position, and applies what it answers to the routers, the label and the doors.
#pragma once

#include "engine/math/Math.h"

#include <string>

namespace zrv {

// What one frame of the gate's countdown did, for the node to apply.
struct PasoConteo {
    bool larga = false;   // the release happened in this frame: switch the routers back on
    bool seguir = true;   // false while counting: the hiding step waits for the next frame
};

class ConteoLargada {
public:
    // Tunables, copied from the gate before the hold.
    bool hacer_conteo_de_largada = true;
    int segundos_de_conteo = 3;  // s; below 1, 1 is used
    std::string texto_de_largada = "¡A CORRER!";
    double duracion_texto_largada = 1.2;  // s; 0 or less shows no start text at all
    double angulo_apertura = 95.0;        // degrees
    double segundos_apertura = 0.35;      // s; below 0.01, 0.01 is used

    // State the rest of the game reads.
    double _conteo_restante = 0.0;  // s
    bool _largaron = false;
    double _tiempo_texto_largada = 0.0;  // s
    double _t_apertura = -1.0;           // s since the doors began to swing; -1: not swinging

    // The countdown label: its text and whether it shows.
    const std::string& texto() const { return _texto; }
    bool texto_visible() const { return _texto_visible; }

    // The hold, once the scene is set up. With the countdown off nothing is held, and the first
    // step raises `_largaron`, so readers waiting for the release (music, director) still see it.
    void retener();
    // No track path: nothing can be held, the race counts as started.
    void sin_pista();
    // One frame in which the gate is updated: countdown, release, start text, door swing.
    PasoConteo paso(double delta);

    // Door angle in radians for the present swing time (0 when closed or not yet swinging,
    // the full angle once the swing has ended).
    double angulo_puertas() const { return _angulo_puertas; }
    // A rebuild closes the leaves again.
    void cerrar_puertas();

private:
    void _largar();

    std::string _texto;
    bool _texto_visible = false;
    bool _retenido = false;           // the hold has run: the countdown may advance
    bool _largar_sin_conteo = false;  // countdown off: raise `_largaron` at the first step
    double _angulo_puertas = 0.0;     // rad
};

// Angle in radians of a front leaf `t` seconds into its swing: ease-out cubic to the full
// `angulo_deg`, reached after max(`segundos`, 0.01) seconds.
double angulo_apertura_en(double t, double segundos, double angulo_deg);

// Which of the two gate scripts runs the hiding rule.
enum class VarianteGatera { Completa, Reducida };

enum class DecisionOcultar { Nada, GuardarCamara, Ocultar };

struct EntradaOcultar {
    double offset_lider = 0.0;  // m, the leader's distance along the path
    double d = 0.0;             // m, the gate's follower distance along the path
    double L = 0.0;             // m, the path's baked length
    double distancia_para_ocultar = 30.0;  // m
    bool hay_camara_guardada = false;      // full variant: "camara_largada" stored
    bool camara_cambio = false;            // full variant: the current camera differs from it
};

// Metres the leader is past the gate, wrapped into [0, L); a leader just behind the line is
// nearly L ahead. L must be above 0.
double adelanto_lider(double offset_lider, double d, double L);

// The hiding rule of one frame. The reduced variant hides on distance only; the full variant
// also hides at the first camera change once the leader is at least 1 m out.
DecisionOcultar decidir_ocultar(VarianteGatera variante, const EntradaOcultar& e);

}  // namespace zrv
