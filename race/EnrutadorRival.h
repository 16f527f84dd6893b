// A rival router (Enrutador_Caballo2 to 10): its own speed law (steady pace around
// `velocidad_base`, or two phases from `velocidad_inicial` to `velocidad_final` over the last
// stretch), a form of the day and the level's extra speed drawn at ready, the pack pull, and
// lane steering through GestorNivel. The nine rivals differ only in their defaults, so each
// number is a tiny subclass registered under its router's name.
#pragma once

#include "race/EnrutadorCaballo.h"

namespace zrv {

enum class LeyVelocidad { Ritmo, DosFases };

struct ValoresRival {
    LeyVelocidad ley;
    double velocidad_base;  // steady
    double velocidad_inicial, velocidad_final, distancia_ultimo_tramo;  // two-phase
    double variacion_maxima;
    double separacion_lateral;
    double factor_agrupacion;
    double correccion_maxima;
};

// Defaults of routers 2..10 (index = number - 2).
const ValoresRival& valores_rival(int numero);

// The two-phase law with `restante` metres left of the race distance D: the initial speed
// while D <= 0 or more than the stretch T is left, then the blend to the final speed; false
// once nothing is left (the caller jitters around the final speed).
bool velocidad_dos_fases(double D, double restante, double T, double inicial, double final_,
                         double& velocidad);

class EnrutadorRival : public EnrutadorCaballo {
public:
    LeyVelocidad ley = LeyVelocidad::Ritmo;
    double velocidad_base = 24.0;
    double velocidad_inicial = 31.0;
    double velocidad_final = 21.0;
    double distancia_ultimo_tramo = 400.0;  // m, scaled once at ready
    double variacion_maxima = 4.0;
    double velocidad_ajuste_lateral = 2.0;  // 1/s
    double velocidad_suavizado = 1.5;  // 1/s
    double velocidad_actual = 24.0;
    double velocidad_objetivo = 24.0;
    double tiempo_hasta_cambio = 0.0;  // s

    static void bind_class(engine::ClassInfo<EnrutadorRival>& clase);

    explicit EnrutadorRival(int numero);

    bool es_dos_fases() const { return ley == LeyVelocidad::DosFases; }
    bool es_puntero() const { return es_dos_fases() && velocidad_inicial >= velocidad_final; }
    void _corregir_rumbo() { _corregir_rumbo_interno(); }

protected:
    void _ready() override;
    void _process(double delta) override;

private:
    void _paso_carril(double delta);
    void _ley_velocidad(double delta);
    void _vaiven(double centro, double delta);
};

template <int N>
class EnrutadorRivalN final : public EnrutadorRival {
public:
    EnrutadorRivalN() : EnrutadorRival(N) {}
};

}  // namespace zrv
