// The rider's pure rules, kept apart from the node so they can be tested without a scene:
// bone lookup by humanoid name, the knob rotation, the trunk twist, the whip stroke shape,
// the whip interval, the urging easing, the silks tables, pattern and draw.
#pragma once

#include "engine/core/Random.h"
#include "engine/math/Math.h"

#include <string>
#include <utility>
#include <vector>

namespace zrv {

// First bone (in index order) named `nombre`, or ending in ":" or "_" followed by it; -1 if none.
int hueso_por_nombre(const std::vector<std::string>& huesos, const std::string& nombre);

// Knob triple in degrees as Ry(y)·Rx(x)·Rz(z).
engine::Basis giro_grados(const engine::Vector3& grados);

// The part of the turn `s` (made orthonormal) about the X axis only; identity when degenerate.
engine::Basis torsion_en_x(const engine::Basis& s);

// Spherical blend of the rotations a (orthonormalised) and b by t.
engine::Basis mezclar_giros(const engine::Basis& a, const engine::Basis& b, double t);

struct PesosGolpe {
    double arriba = 0.0;
    double medio = 0.0;
    double abajo = 0.0;
    double muneca = 0.0;  // -0.6 cocked back .. 1 snapped through
};
// Key-pose weights and wrist signal at stroke position p in [0, 1).
PesosGolpe pesos_golpe(double p, double subida, double bajada);

struct ReglasIntervalo {
    double variacion = 0.5;
    double cada = 6.0;
    double cada_final = 1.8;
    double pausa_corrido = 0.15;
};
double intervalo_latigo(const ReglasIntervalo& r, bool en_final, bool corrido, double factor,
                        engine::Random& azar);

// Moves the urging strength toward the target by at most delta * suavidad.
double acercar_arreo(double actual, double objetivo, double delta, double suavidad);

// ---- Silks -----------------------------------------------------------------------------------
extern const char* const SEDAS_VIVOS[14];
extern const char* const SEDAS_OSCUROS[4];
extern const std::pair<const char*, const char*> SEDAS_CONTRASTES[7];
extern const char* const SEDAS_BOTAS[4];
extern const char* const DISENOS_CUERPO[12];
extern const char* const DISENOS_MANGAS[4];

// The 126 candidate pairs in draw order.
std::vector<std::pair<std::string, std::string>> parejas_candidatas();

// Pattern value (0 ground, 1 design colour) of the silks shader, computed on the CPU.
int patron_sedas(int diseno, bool manga, double cantidad, double u, double v);

// A silks colour from outside (file, peer): exactly six hex digits, optional '#'.
bool hex_seis_digitos(const std::string& texto);

// The silks shader source (jacket and sleeves).
const std::string& codigo_sedas();

}  // namespace zrv
