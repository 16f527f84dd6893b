// The photo at the line: which vertex of a horse's body mesh is the tip of its nose and which
// bone carries it, how far past the finish line that tip (or the mesh's box front) stands,
// and the rule that fires the photo once. Plain data in, plain numbers out: the Jockey node
// copies the mesh arrays and skeleton poses into these records, so tests need no renderer.
#pragma once

#include "engine/math/Math.h"
#include "engine/resources/AABB.h"

#include <array>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace zrv {

inline constexpr int PASO_PUNTOS_NARIZ = 3;  // every third vertex is examined

// One surface's skinning arrays; `huesos` and `pesos` hold four entries per vertex.
struct SuperficieNariz {
    std::vector<engine::Vector3> vertices;
    std::vector<int> huesos;
    std::vector<float> pesos;
};

struct HuesoNariz {
    std::string nombre;
    int padre = -1;
    engine::Transform3D reposo;  // relative to the parent
};

struct BindNariz {
    int hueso = -1;            // skeleton bone, -1 when the bind's name is not a bone
    engine::Transform3D pose;  // mesh space -> bone space
};

struct BindPiel {
    std::string nombre;  // "" : use `hueso`
    int hueso = -1;
    engine::Transform3D pose;
};

// Binds from a skin: a named bind takes the skeleton's bone of that name.
std::vector<BindNariz> binds_de_piel(const std::vector<BindPiel>& piel,
                                     const std::vector<HuesoNariz>& esqueleto);
// Without a skin: one bind per bone, the inverse of its rest in skeleton space (at most 256
// parents followed, so a broken chain cannot loop).
std::vector<BindNariz> binds_de_reposo(const std::vector<HuesoNariz>& esqueleto);

struct DatosNariz {
    std::string hueso;      // bone carrying the nose vertex
    engine::Vector3 punto;  // that vertex in the bone's own space
};

// The nose of a mesh whose own box is `caja`; empty when no vertex is bound, no front can be
// told, or no vertex stands at or above mid-height.
std::optional<DatosNariz> calcular_nariz(const std::vector<SuperficieNariz>& superficies,
                                         const std::vector<BindNariz>& binds,
                                         const std::vector<HuesoNariz>& esqueleto,
                                         const engine::AABB& caja);

// Farthest point of a global box along `dir` past `punto`.
double frente_de_caja(const engine::AABB& caja_global, const engine::Vector3& punto,
                      const engine::Vector3& dir);
// Signed distance past the line of a nose tip at global `punta` (none: the box front is used),
// taken only when it is ahead of the box centre.
double distancia_punta(std::optional<engine::Vector3> punta, const engine::AABB& caja_global,
                       const engine::Vector3& punto, const engine::Vector3& dir);

// Fires once, in the first frame whose leading tip plus half its last advance reaches `ajuste`.
class DisparoFoto {
public:
    // Returns true in the frame the photo is taken.
    bool paso(double cabeza, double ajuste);
    bool disparada() const { return _disparada; }

private:
    double _anterior = -std::numeric_limits<double>::infinity();
    bool _disparada = false;
};

// Vertical field of view (degrees) that keeps the horizontal view when a picture `alto_viejo`
// pixels high becomes `alto_nuevo` high.
double campo_vision_para_alto(double campo_grados, double alto_viejo, double alto_nuevo);

}  // namespace zrv
