/*
 * Keeps one remote horse's shown place in step: estado_inicial opens the record, guardar_muestra
 * files each later sample and its speed, and seguir_muestra glides the shown place after them
 * every frame.
 */
#include "online/EstadoRemoto.h"

#include "online/ReglasDesafio.h"

#include <algorithm>
#include <cmath>

namespace zrv {

EstadoRemoto estado_inicial(double t, double off, double h, double ahora) {
    EstadoRemoto e;
    e.off = off;
    e.h = h;
    e.t = t;
    e.llegada = ahora;
    e.ver_off = off;
    e.ver_h = h;
    return e;
}

bool guardar_muestra(EstadoRemoto& e, double t, double off, double h, double ahora, double L) {
    // Written as a negation so that a NaN clock is dropped too.
    if (!(t > e.t)) {
        return false;
    }
    const double dt = t - e.t;
    if (dt > 0.001) {
        // With L = 1000, a step from 995 to 5 wraps to 10 m, not -990; over 0.5 s that gives 20
        // m/s.
        const double d = envolver(off - e.off, L);
        e.vel = std::clamp(d / dt, VELOCIDAD_REMOTA_MIN, VELOCIDAD_REMOTA_MAX);
    }
    e.off = off;
    e.h = h;
    e.t = t;
    e.llegada = ahora;
    return true;
}

double seguir_muestra(EstadoRemoto& e, double ahora, double delta, double L,
                      const AjustesSeguimiento& a) {
    const double edad = std::clamp(ahora - e.llegada, 0.0, a.adelanto_maximo);
    const double objetivo = e.off + e.vel * edad;
    if (!e.listo) {
        e.ver_off = objetivo;
        e.ver_h = e.h;
        e.listo = true;
    } else {
        const double decaimiento = std::exp(-a.suavizado_posicion * delta);
        const double paso_carril = std::clamp(a.suavizado_carril * delta, 0.0, 1.0);
        // The old place is first moved on by one frame, so only the real error decays, not the
        // horse's own advance.
        double error = envolver(e.ver_off + e.vel * delta - objetivo, L);
        if (std::abs(error) > a.salto_maximo) {
            error = 0.0;
        }
        e.ver_off = objetivo + error * decaimiento;
        e.ver_h += (e.h - e.ver_h) * paso_carril;
    }
    if (L > 0.0) {
        double d = std::fmod(e.ver_off, L);
        if (d < 0.0) {
            d += L;
        }
        return d >= L ? 0.0 : d;
    }
    return e.ver_off;
}

}  // namespace zrv
