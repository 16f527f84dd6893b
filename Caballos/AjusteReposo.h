// The rest-pose fitting of the cuartomilla and ingles gaits, as plain functions on a plain
// skeleton: it finds the model's side, down and forward directions, measures each pair of
// legs, scales the longer leg of a pair to the shorter one (directional scales with
// counter-scales on the child joints), brings all hooves to one height by a two-bone solve
// (or a knee bend for a leg that could not be measured), and measures how far the neck must
// turn to look along the body. The gait keeps the result and poses on top of it each frame.
#pragma once

#include "Caballos/EsqueletoPlano.h"

#include "engine/math/Math.h"

#include <array>
#include <vector>

namespace zrv {

// Legs in the order the fitting handles them; pairs are (0, 1) and (2, 3).
enum Pata { DelanteraIzq = 0, DelanteraDer = 1, TraseraIzq = 2, TraseraDer = 3 };

struct HuesosPata {
    std::array<int, 5> junta = {-1, -1, -1, -1, -1};  // joints 0 to 3 driven, 4 the hoof
    bool delantera = true;

    int pezuna() const { return junta[4] >= 0 ? junta[4] : junta[3]; }
};

// The bones the fitting looks at (-1 where a name was not found).
struct HuesosAjuste {
    int raiz = -1;
    int cuello = -1;
    int cabeza = -1;
    int frente = -1;
    std::vector<int> cola;   // the first gives the forward sign
    std::vector<int> otros;  // further driven bones that need a side axis (the mane)
    std::array<HuesosPata, 4> patas;
};

// A leg's joints from the bones found for its suffixes in order (missing ones left out): the
// last five, so a leg rigged with six or more bones is driven on its highest suffixes.
std::array<int, 5> cadena_de_pata(const std::vector<int>& encontrados);

struct OpcionesAjuste {
    double angulo_brazo = 10.0;      // deg
    double angulo_cuartilla = 25.0;  // deg
    double angulo_muslo = 28.0;      // deg
    double angulo_pierna = 28.0;     // deg, taken negative
    double igualar_largo = 1.0;
    double alargar_cuerpo = 1.0;
    double alzar_cuerpo = 1.0;
    engine::Vector3 abajo_modelo{0.0f, -1.0f, 0.0f};  // the gait node's down, skeleton space
    bool tres_d = false;                              // ingles: joint 0 also straightened sideways
    double giro_cuello_previo = 0.0;                  // kept when neck or head is missing
};

struct PataAjustada {
    bool formada = false;              // its pair was measured completely
    double reposo[4] = {0, 0, 0, 0};   // deg, rest standing angles
    double lateral[4] = {0, 0, 0, 0};  // side-view lengths
    double largo[4] = {0, 0, 0, 0};    // 3D lengths
    double fijo[4] = {0, 0, 0, 0};     // deg, joint rotations of the fitted standing pose
    double neutro = 0.0;               // deg, joint-0 angle of an unshaped leg
    double doblez = 0.0;               // deg, knee bend of an unshaped leg
    engine::Basis neutro_3d{1.0f};     // ingles: joint 0's fixed rotation
};

struct ResultadoAjuste {
    std::vector<engine::Vector3> eje;         // per bone: side axis in its rest frame (0: none)
    std::vector<engine::Vector3> eje_arriba;  // per bone: up axis (0: none)
    std::vector<engine::Basis> escala;        // per bone: directional scale of its segment
    std::vector<double> factor;               // per bone: that scale's factor (1: none)
    std::vector<engine::Basis> anula;         // per bone: counter-scale
    std::vector<bool> tiene_escala;
    std::vector<bool> tiene_anula;
    engine::Vector3 lado{1.0f, 0.0f, 0.0f};  // skeleton space
    engine::Vector3 abajo{0.0f, -1.0f, 0.0f};
    engine::Vector3 adelante_dir{0.0f, 0.0f, -1.0f};
    engine::Vector3 arriba_raiz{0.0f};
    double adelante = 1.0;
    std::vector<int> cadena_cuello;
    double giro_cuello = 0.0;  // deg
    std::array<PataAjustada, 4> patas;
    int i_frente = -1;
    engine::Vector3 corrimiento_frente{0.0f};
    double subir_patas = 0.0;  // skeleton units along up
};

// Directional scale by f along unit direction d: identity + (f - 1) d dᵀ.
engine::Basis escala_direccional(const engine::Vector3& d, double f);

// Side-view measure of one leg (the fitting's step "measure a leg"); false when a joint is
// missing or a segment has no length, so the pair stays unshaped instead of dividing by zero.
bool medir_pata(const EsqueletoPlano& esq, const HuesosPata& pata, const engine::Vector3& adelante,
                const engine::Vector3& abajo, PataAjustada& out);

// Standing angles of a leg, degrees, segments 0 to 3.
std::array<double, 4> angulos_de_pie(bool delantera, const OpcionesAjuste& o);

// The fitted standing angles for a lift L (L > 0 pulls the hoof up) as joint rotations:
// rotation k = (Δk − Δk−1) × adelante with Δk = tk − rk.
std::array<double, 4> forma_para_alzada(const PataAjustada& pata, bool delantera,
                                        const OpcionesAjuste& o, double alzada, double adelante);

// The whole fitting. Leaves every pose of `esq` at the identity.
ResultadoAjuste ajustar_reposo(EsqueletoPlano& esq, const HuesosAjuste& huesos,
                               const OpcionesAjuste& opciones);

// The pose of a driven bone for a rotation G: counter-scale · G · own scale, no translation.
engine::Basis pose_con_escalas(const ResultadoAjuste& r, int hueso, const engine::Basis& giro);
// A rotation of `grados` about the bone's side (or up) axis; identity without one.
engine::Basis giro_lateral(const ResultadoAjuste& r, int hueso, double grados);
engine::Basis giro_arriba(const ResultadoAjuste& r, int hueso, double grados);

// Spherical interpolation from the identity to rotation `q` by t.
engine::Basis fraccion_de_giro(const engine::Basis& q, double t);

}  // namespace zrv
