// Where another machine's horse is shown: the last sample heard of it, its estimated speed and
// the place being shown, which glides toward the sample extrapolated by that speed (at most a
// quarter second ahead) and jumps when it is too far off. Distances along a closed path of
// length L are compared wrapped, so a horse crossing the path's start moves on without a jump;
// the shown distance itself is kept unwrapped. DesafioMultijugador keeps one per remote horse.
#pragma once

namespace zrv {

struct EstadoRemoto {
    double off = 0.0;      // m, last sample's distance along the path
    double h = 0.0;        // m, last sample's lane
    double t = 0.0;        // s, the sender's clock of that sample
    double vel = 0.0;      // m/s, estimated along the path
    double llegada = 0.0;  // s, local clock when that sample arrived
    double ver_off = 0.0;  // m, distance being shown (unwrapped)
    double ver_h = 0.0;    // m, lane being shown
    bool listo = false;    // shown once
};

inline constexpr double VELOCIDAD_REMOTA_MIN = -20.0;  // m/s
inline constexpr double VELOCIDAD_REMOTA_MAX = 90.0;   // m/s

// A new record from a first sample.
EstadoRemoto estado_inicial(double t, double off, double h, double ahora);

// Files a sample: an older or repeated clock is dropped (false); otherwise the speed follows
// the wrapped step when the samples lie more than a millisecond apart.
bool guardar_muestra(EstadoRemoto& e, double t, double off, double h, double ahora, double L);

struct AjustesSeguimiento {
    double suavizado_posicion = 8.0;  // 1/s, decay of the position error
    double suavizado_carril = 12.0;   // 1/s
    double adelanto_maximo = 0.25;    // s
    double salto_maximo = 40.0;       // m
};

// One frame of the shown place; returns the distance to write to the router, in [0, L) when
// L > 0.
double seguir_muestra(EstadoRemoto& e, double ahora, double delta, double L,
                      const AjustesSeguimiento& a);

}  // namespace zrv
