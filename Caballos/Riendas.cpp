/*
 * Hangs two reins between the rider's hands and the horse's mouth, drawn as chains of stretched
 * boxes in one multimesh. `_construir` finds both skeletons, chooses the breed's measurements and
 * creates the boxes; `_process` retries it until it succeeds and then decides on which frames to
 * lay the reins again. `_actualizar` brings the neck, hands and rings into the rider's space,
 * where `tender_cuerda` bends each rope around the neck. The node must sit inside the rider, and
 * the rider inside a bone attachment directly under the horse's skeleton.
 */
#include "Caballos/Riendas.h"

#include "Caballos/DatosModelo.h"
#include "Caballos/JineteLogica.h"

#include "engine/core/Log.h"
#include "engine/core/SceneTree.h"
#include "engine/render/Viewport.h"
#include "engine/resources/JsonDocument.h"
#include "engine/resources/PrimitiveMeshes.h"
#include "engine/resources/ResourceLoader.h"
#include "engine/scene3d/BoneAttachment3D.h"
#include "engine/scene3d/Camera3D.h"
#include "engine/scene3d/Skeleton3D.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace zrv {

using engine::Transform3D;
using engine::Vector3;

namespace {

using V = Vector3;

// `elipses` holds one entry for each bone in `cuello` followed by one for each of `puntos_cabeza`,
// here 8 + 2 = 10. The lists are paired by index, so a point added to one needs its ellipse at the
// same place. In an ellipse, x shifts the centre along the neck's height, y is the half width and
// z the half height.
RazaRiendas arabe() {
    RazaRiendas r;
    r.cabeza = "tripo::Head_5";
    r.argolla = {-0.281f, 0.176f, 0.08f};
    r.cuello = {"tripo::Spine_8", "tripo::Spine_9", "tripo::Head_0", "tripo::Head_1",
                "tripo::Head_2", "tripo::Head_3", "tripo::Head_4", "tripo::Head_5"};
    r.puntos_cabeza = {V(-0.0983f, 0.0616f, 0.0f), V(-0.1826f, 0.1144f, 0.0f)};
    r.elipses = {V(-0.0894f, 0.2041f, 0.1708f), V(-0.0763f, 0.1604f, 0.189f), V(-0.0798f, 0.1486f, 0.2128f),
                 V(-0.002f, 0.1405f, 0.2884f),  V(0.0482f, 0.1226f, 0.2431f), V(0.0872f, 0.1126f, 0.2051f),
                 V(0.0629f, 0.1148f, 0.1747f),  V(0.0937f, 0.1161f, 0.2095f), V(0.0751f, 0.1161f, 0.1987f),
                 V(0.095f, 0.1009f, 0.1965f)};
    return r;
}

RazaRiendas americano() {
    RazaRiendas r;
    r.cabeza = "bone_16";
    r.argolla = {-0.064f, -0.14f, 0.0365f};
    for (int i = 9; i <= 16; ++i) {
        r.cuello.push_back("bone_" + std::to_string(i));
    }
    r.puntos_cabeza = {V(-0.0224f, -0.049f, 0.0f), V(-0.0416f, -0.091f, 0.0f)};
    r.elipses = {V(-0.035f, 0.0567f, 0.0771f), V(-0.0357f, 0.0535f, 0.0842f), V(-0.0029f, 0.0499f, 0.1167f),
                 V(0.0045f, 0.0518f, 0.1125f), V(0.0194f, 0.0509f, 0.0879f),  V(0.0453f, 0.0489f, 0.0741f),
                 V(0.0431f, 0.0497f, 0.0666f), V(0.041f, 0.0584f, 0.0748f),   V(0.0332f, 0.0608f, 0.0831f),
                 V(0.0349f, 0.0533f, 0.079f)};
    return r;
}

// Builds one of two sets of measurements; `arabe` and `americano` are the same in both. The two
// `manual` breeds differ in neck bones, rings and ellipses, and each branch keeps its own lists
// equal in length.
std::map<std::string, RazaRiendas> hacer_tabla(bool copia_caballos) {
    std::map<std::string, RazaRiendas> t;
    t["arabe"] = arabe();
    t["americano"] = americano();
    RazaRiendas cm;
    // This head bone is also a neck bone of `americano`, just as `tripo::Head_1` below is one of
    // `arabe`. Finding it proves nothing about the breed, so both entries are `manual` and the
    // automatic search skips them.
    cm.cabeza = "bone_9";
    cm.manual = true;
    cm.puntos_cabeza = {V(0.0189f, 0.0611f, -0.0515f), V(0.0356f, 0.0496f, -0.0973f)};
    const std::vector<V> seis = {V(-0.0375f, 0.0976f, 0.12f),  V(-0.0188f, 0.0696f, 0.1047f),
                                 V(0.0125f, 0.0686f, 0.1094f), V(0.0391f, 0.0631f, 0.1096f),
                                 V(0.0626f, 0.0603f, 0.0877f), V(0.0628f, 0.0568f, 0.0922f)};
    RazaRiendas in;
    in.cabeza = "tripo::Head_1";
    in.manual = true;
    const std::vector<V> tres = {V(0.1387f, 0.0489f, 0.0013f), V(0.1698f, 0.1282f, -0.0006f),
                                 V(0.1306f, 0.1621f, -0.0127f)};
    if (copia_caballos) {
        cm.argolla = {0.018f, 0.0102f, -0.1795f};
        // The right ring is given outright because mirroring the left one in z would put it
        // elsewhere: both have a negative z.
        cm.argolla_der = V(0.0966f, 0.0111f, -0.1519f);
        cm.cuello = {"bone_6", "bone_7", "bone_8", "bone_9"};
        cm.elipses = seis;
        in.argolla = {0.0554f, 0.1944f, 0.019f};
        in.argolla_der = V(0.0692f, 0.1916f, -0.0663f);
        in.cuello = {"tripo::Head_1"};
        in.puntos_cabeza = tres;
        in.elipses = {V(0.0027f, 0.092f, 0.09f), V(-0.0109f, 0.0549f, 0.0891f), V(0.0653f, 0.06f, 0.06f),
                      V(0.0565f, 0.0582f, 0.0876f)};
    } else {
        cm.argolla = {0.0178f, 0.0339f, -0.1638f};
        cm.argolla_der = V(0.0924f, 0.0386f, -0.1377f);
        cm.cuello = {"tripo::Head_0", "bone_6", "bone_7", "bone_8", "bone_9"};
        cm.elipses = {V(0.0069f, 0.0968f, 0.1118f)};
        cm.elipses.insert(cm.elipses.end(), seis.begin(), seis.end());
        in.argolla = {0.0819f, 0.2126f, 0.0135f};
        in.argolla_der = V(0.088f, 0.1906f, -0.0674f);
        in.cuello = {"tripo::Spine_6", "tripo::Head_0", "tripo::Head_1"};
        in.puntos_cabeza = {V(0.1264f, -0.0518f, 0.0083f)};
        in.puntos_cabeza.insert(in.puntos_cabeza.end(), tres.begin(), tres.end());
        in.elipses = {V(-0.0164f, 0.1123f, 0.0715f), V(-0.0291f, 0.1551f, 0.1279f), V(0.0027f, 0.1668f, 0.1446f),
                      V(0.0427f, 0.08f, 0.1008f),    V(-0.0109f, 0.0549f, 0.0891f), V(0.0653f, 0.0823f, 0.092f),
                      V(0.0565f, 0.0582f, 0.0876f)};
    }
    t["cuartomilla"] = cm;
    t["ingles"] = in;
    return t;
}

// Makes names comparable when ':' or '/' was replaced by '_' in the skeleton: `tripo::Head_5`
// becomes `tripo__Head_5`.
std::string sustituir(std::string s) {
    std::replace(s.begin(), s.end(), ':', '_');
    std::replace(s.begin(), s.end(), '/', '_');
    return s;
}

// Tries the exact name, then the name with separators replaced, then any bone ending in the part
// after the last ':'. The loosest test comes last so that it cannot win over a better match;
// within a test the lowest bone index wins. Returns -1 when all three fail.
int hueso_caballo(const engine::Skeleton3D& esq, const std::string& nombre) {
    const int exacto = esq.find_bone(nombre);
    if (exacto >= 0) {
        return exacto;
    }
    const std::string buscado = sustituir(nombre);
    for (int i = 0; i < esq.get_bone_count(); ++i) {
        if (sustituir(esq.get_bone_name(i)) == buscado) {
            return i;
        }
    }
    const size_t dos_puntos = nombre.rfind(':');
    const std::string cola = dos_puntos == std::string::npos ? nombre : nombre.substr(dos_puntos + 1);
    for (int i = 0; i < esq.get_bone_count(); ++i) {
        const std::string& b = esq.get_bone_name(i);
        if (b.size() >= cola.size() && b.compare(b.size() - cola.size(), cola.size(), cola) == 0) {
            return i;
        }
    }
    return -1;
}

// Depth-first search that does not enter `fuera`; `_construir` passes this node there, so only the
// rest of the rider is searched.
engine::Skeleton3D* esqueleto_sin(engine::Node& n, const engine::Node* fuera) {
    if (&n == fuera) {
        return nullptr;
    }
    if (auto* e = dynamic_cast<engine::Skeleton3D*>(&n)) {
        return e;
    }
    for (const auto& h : n.children()) {
        if (engine::Skeleton3D* e = esqueleto_sin(*h, fuera)) {
            return e;
        }
    }
    return nullptr;
}

std::string lista(const std::vector<int>& v) {
    std::string s = "[";
    for (size_t i = 0; i < v.size(); ++i) {
        s += (i ? ", " : "") + std::to_string(v[i]);
    }
    return s + "]";
}

Vector3 v3_json(const nlohmann::json& j) {
    return {j.at(0).get<float>(), j.at(1).get<float>(), j.at(2).get<float>()};
}

}  // namespace

// Each name must be a key of the table, because `_construir` looks it up with `at`, which throws
// on an unknown key.
const char* const Riendas::ORDEN[4] = {"arabe", "cuartomilla", "ingles", "americano"};

// Both tables are built once and never changed afterwards, so `_raza` can keep a pointer into
// them.
const std::map<std::string, RazaRiendas>& Riendas::tabla(bool copia_caballos) {
    static const auto a = hacer_tabla(true);
    static const auto b = hacer_tabla(false);
    return copia_caballos ? a : b;
}

// Moves the inner points of the rope sideways out of the neck, a tube of ellipses along `linea`.
// `c` is the axis across the horse and `signo` the side the rope must stay on. The first and last
// points, hand and ring, never move. A point moved by one segment is tested in its new place
// against the next.
void empujar_fuera_del_cuello(std::vector<Vector3>& cuerda, const std::vector<Vector3>& linea,
                              const std::vector<Vector3>& elipses, const Vector3& c, double signo) {
    for (size_t k = 1; k + 1 < cuerda.size(); ++k) {
        Vector3 p = cuerda[k];
        for (size_t j = 0; j + 1 < linea.size() && j + 1 < elipses.size(); ++j) {
            const Vector3 a = linea[j], b = linea[j + 1];
            const float largo = glm::length(b - a);
            // Two neck points in the same place give no direction, and dividing by their distance
            // would spread NaN along the rope.
            if (largo < 0.00001f) {
                continue;
            }
            const Vector3 d = (b - a) / largo;
            // `g` runs through the neck's height and `l` across it. `l` is `c` without its part
            // along the neck, so it points to the same side as `c` and `signo` keeps its meaning
            // on every segment. A segment parallel to `c` has no such frame and is skipped.
            Vector3 g = glm::cross(c, d);
            if (glm::length(g) < 0.00001f) {
                continue;
            }
            g = glm::normalize(g);
            const Vector3 l = glm::cross(d, g);
            // The clamp makes a point beyond either end of the segment use the ellipse at that
            // end.
            const float t = std::clamp(glm::dot(p - a, d) / largo, 0.0f, 1.0f);
            const Vector3 e = elipses[j] + (elipses[j + 1] - elipses[j]) * t;
            const Vector3 centro = a + d * (t * largo) + g * e.x;
            const float x = glm::dot(p - centro, l), y = glm::dot(p - centro, g);
            if (std::abs(y) < e.z && e.z > 0.0f) {
                // Half width of the ellipse at the point's height. With half width 0.2041, half
                // height 0.1708 and y = 0.0854, it is 0.2041 * 0.866, about 0.177.
                const float ext = e.y * std::sqrt(1.0f - (y / e.z) * (y / e.z));
                // The signed test also catches a point on the wrong side of the neck. With `signo`
                // -1, x = 0.05 and `ext` 0.177, the point moves by -0.227 and ends at -0.177, on
                // its own side.
                if (signo * x < ext) {
                    p += l * (static_cast<float>(signo) * ext - x);
                }
            }
        }
        cuerda[k] = p;
    }
}

// Starts from a straight line of `n` + 1 points and alternates pushing with smoothing, so the bend
// spreads along the rope instead of leaving a kink. `n` must be at least 1, since it divides;
// `_construir` guarantees 2.
std::vector<Vector3> tender_cuerda(const Vector3& p, const Vector3& q, int n, int vueltas,
                                   const std::vector<Vector3>& linea, const std::vector<Vector3>& elipses,
                                   const Vector3& c, double signo) {
    std::vector<Vector3> cuerda(n + 1);
    for (int i = 0; i <= n; ++i) {
        cuerda[i] = p + (q - p) * (static_cast<float>(i) / n);
    }
    for (int v = 0; v < std::max(vueltas, 1); ++v) {
        empujar_fuera_del_cuello(cuerda, linea, elipses, c, signo);
        // Smoothing reads from a copy so that each point sees its neighbours as they were; in
        // place, the result would depend on the direction of the loop.
        const std::vector<Vector3> antes = cuerda;
        for (int i = 1; i < n; ++i) {
            cuerda[i] = 0.5f * antes[i] + 0.25f * (antes[i - 1] + antes[i + 1]);
        }
    }
    // Smoothing pulls points back toward the neck, so the last step has to be a push.
    empujar_fuera_del_cuello(cuerda, linea, elipses, c, signo);
    return cuerda;
}

void Riendas::bind_class(engine::ClassInfo<Riendas>& c) {
    c.tunable("ancho_rienda", &Riendas::ancho_rienda);
    c.tunable("grosor_rienda", &Riendas::grosor_rienda);
    // The colour has a callback because the material receives it only when built. The sizes are
    // read again at each layout, `segmentos` is compared in `_process`, and `caballo` counts only
    // at the next build.
    c.tunable("color_rienda", &Riendas::color_rienda, &Riendas::_recolorear);
    c.tunable("separar_del_cuello", &Riendas::separar_del_cuello);
    c.tunable("grosor_cuello", &Riendas::grosor_cuello);
    c.tunable("agarre_mano", &Riendas::agarre_mano);
    c.tunable("segmentos", &Riendas::segmentos);
    c.tunable("vueltas_ajuste", &Riendas::vueltas_ajuste);
    c.tunable("distancia_detalle", &Riendas::distancia_detalle);
    c.tunable("cuadros_lejos", &Riendas::cuadros_lejos);
    c.tunable("riendas_en_una_mano", &Riendas::riendas_en_una_mano);
    c.tunable("soltar_para_latigo", &Riendas::soltar_para_latigo);
    c.tunable("tiempo_regreso", &Riendas::tiempo_regreso);
    c.tunable("caballo", &Riendas::caballo);
    c.tunable("estado", &Riendas::estado);
}

void Riendas::_recolorear() {
    if (_material) {
        _material->albedo_color = color_rienda;
    }
}

// A failed build is tried again every frame, so a repeated text is dropped here to keep it from
// filling the log.
void Riendas::_mensaje(const std::string& texto) {
    if (texto == _ultimo_mensaje) {
        return;
    }
    _ultimo_mensaje = texto;
    estado = texto;
    engine::log_line("RIENDAS (" + (parent() != nullptr ? parent()->name() : std::string("?")) + "): " + texto);
}

void Riendas::_ready() {
    set_process(true);
    _construir();
}

// The generated horse models ship their own reins table beside the model file.
const RazaRiendas* Riendas::_raza_del_modelo(const engine::Skeleton3D& esq) {
    // `_raza` may still point into the old table, so the caller must overwrite it with this result
    // at once, as `_construir` does.
    _raza_modelo.reset();
    if (!is_inside_tree()) {
        return nullptr;
    }
    auto doc = datos_del_modelo(esq);
    if (!doc || !doc->json.is_object() || !doc->json.contains("riendas")) {
        return nullptr;
    }
    try {
        const std::string raza = doc->json.value("raza", "");
        // A breed chosen by hand that differs from the model's own rejects this table, and
        // `_construir` then looks the name up in the built-in one.
        if (!caballo.empty() && caballo != raza) {
            return nullptr;
        }
        const auto& j = doc->json["riendas"];
        // Filled in a local first: a missing key or a vector with fewer than three numbers throws
        // before `_raza_modelo` is set, so a half-read table is never used.
        RazaRiendas r;
        r.cabeza = j.at("cabeza").get<std::string>();
        r.argolla = v3_json(j.at("argolla"));
        if (j.contains("argolla_der")) {
            r.argolla_der = v3_json(j["argolla_der"]);
        }
        r.cuello = j.at("cuello").get<std::vector<std::string>>();
        for (const auto& p : j.at("puntos_cabeza")) {
            r.puntos_cabeza.push_back(v3_json(p));
        }
        for (const auto& e : j.at("elipses")) {
            r.elipses.push_back(v3_json(e));
        }
        _raza_modelo = r;
        return &*_raza_modelo;
    } catch (const std::exception&) {
        return nullptr;  // a broken data file falls back to the built-in table
    }
}

void Riendas::_construir() {
    if (engine::MultiMeshInstance3D* viejo = _nodo.get()) {
        viejo->queue_free();
    }
    _nodo = {};
    // Stays false until the last step, so every early return below leaves the node unbuilt and
    // `_process` tries again on the next frame.
    _construido = false;
    engine::Node* jinete = parent();
    if (jinete == nullptr) {
        return;
    }
    auto* enganche = dynamic_cast<engine::BoneAttachment3D*>(jinete->parent());
    if (enganche == nullptr) {
        _mensaje("el nodo Riendas debe ir dentro del jinete, y el jinete dentro del BoneAttachment del caballo");
        return;
    }
    auto* esq = dynamic_cast<engine::Skeleton3D*>(enganche->parent());
    if (esq == nullptr) {
        _mensaje("no encuentro el esqueleto del caballo");
        return;
    }
    const auto& t = tabla(_copia_caballos);
    _raza = _raza_del_modelo(*esq);
    if (_raza == nullptr) {
        if (!caballo.empty()) {
            auto it = t.find(caballo);
            if (it == t.end()) {
                _mensaje("no conozco el caballo \"" + caballo + "\"");
                return;
            }
            _raza = &it->second;
        } else {
            // There is no break, so the last match in `ORDEN` wins: a skeleton with the head bones
            // of both `arabe` and `americano` is taken as `americano`.
            for (const char* clave : ORDEN) {
                const RazaRiendas& r = t.at(clave);
                if (!r.manual && hueso_caballo(*esq, r.cabeza) >= 0) {
                    _raza = &r;
                }
            }
            if (_raza == nullptr) {
                _mensaje("no reconozco al caballo");
                return;
            }
        }
    }
    engine::Skeleton3D* jin = esqueleto_sin(*jinete, this);
    if (jin == nullptr) {
        _mensaje("no encuentro el esqueleto del jinete");
        return;
    }
    // The bone the rider is attached to is the link between the horse's skeleton and the rider's
    // space in `_actualizar`.
    _lomo = enganche->bone();
    _cabeza = hueso_caballo(*esq, _raza->cabeza);
    _cuello.clear();
    for (const auto& n : _raza->cuello) {
        _cuello.push_back(hueso_caballo(*esq, n));
    }
    std::vector<std::string> nombres(jin->get_bone_count());
    for (int i = 0; i < jin->get_bone_count(); ++i) {
        nombres[i] = jin->get_bone_name(i);
    }
    _manos[0] = hueso_por_nombre(nombres, "LeftHand");
    _manos[1] = hueso_por_nombre(nombres, "RightHand");
    // One missing neck bone is enough to stop, because dropping it would shift the pairing of
    // `_linea` with `_elipses`.
    const bool falta = _lomo < 0 || _cabeza < 0 || _manos[0] < 0 || _manos[1] < 0 ||
                       std::find(_cuello.begin(), _cuello.end(), -1) != _cuello.end();
    if (falta) {
        char texto[256];
        std::snprintf(texto, sizeof texto, "faltan huesos: lomo %d, cabeza %d, manos %s, cuello %s", _lomo, _cabeza,
                      lista({_manos[0], _manos[1]}).c_str(), lista(_cuello).c_str());
        _mensaje(texto);
        return;
    }
    _esq_caballo = engine::Ref<engine::Skeleton3D>(esq);
    _esq_jinete = engine::Ref<engine::Skeleton3D>(jin);
    _enganche = engine::Ref<engine::BoneAttachment3D>(enganche);
    _material = engine::StandardMaterial3D::create(color_rienda);
    _material->roughness = 0.8f;
    // Two boxes is the minimum that leaves the rope an inner point to push off the neck.
    _cajas = std::max(segmentos, 2);
    _mm = std::make_shared<engine::MultiMesh>();
    // A unit box lets each instance's basis carry the width, length and thickness directly.
    _mm->mesh = engine::primitives::box({1, 1, 1});
    _mm->set_instance_count(2 * static_cast<size_t>(_cajas));
    auto nodo = std::make_unique<engine::MultiMeshInstance3D>("RiendasMalla");
    nodo->multimesh = _mm;
    nodo->set_material_override(_material);
    nodo->hide();  // its boxes sit at the origin until the first layout places them
    _nodo = engine::Ref<engine::MultiMeshInstance3D>(&add_child(std::move(nodo)));
    _construido = true;
    _mensaje("listas");
}

void Riendas::_process(double delta) {
    // The same minimum as in `_construir` is applied here; comparing with the raw value would
    // rebuild on every frame when `segmentos` is below 2.
    if (!_construido || _cajas != std::max(segmentos, 2)) {
        _construir();
        if (!_construido) {
            return;
        }
    }
    // When a node has gone, this frame is given up and the next one builds from scratch.
    if (parent() == nullptr || _esq_caballo.get() == nullptr || _esq_jinete.get() == nullptr ||
        _enganche.get() == nullptr || _nodo.get() == nullptr) {
        _construido = false;
        return;
    }
    if (!tree().is_editor()) {
        if (!is_visible_in_tree()) {
            return;
        }
        const int lejos = std::max(cuadros_lejos, 1);
        if (_contador < 0) {
            // Starting from the id spreads distant horses over different frames. With
            // `cuadros_lejos` 3, ids 7 and 8 start at 1 and 2, so the second is laid on this frame
            // and the first on the next.
            _contador = static_cast<long long>(id() % static_cast<engine::ObjectId>(lejos));
            // Looked up once, on the first visible frame; under `_copia_caballos` the player's
            // reins are then laid on every frame, whatever the distance.
            if (_copia_caballos) {
                for (engine::Node* p = parent(); p != nullptr; p = p->parent()) {
                    _del_jugador = _del_jugador || p->name() == "Enrutador_Caballo1";
                }
            }
        }
        ++_contador;
        const engine::Viewport* vista = engine::viewport_of(*this);
        const engine::Camera3D* camara = vista != nullptr ? vista->current_camera() : nullptr;
        if (camara != nullptr && cuadros_lejos > 1 && !(_copia_caballos && _del_jugador) &&
            glm::distance(camara->global_position(), global_position()) > distancia_detalle &&
            _contador % cuadros_lejos != 0) {
            return;
        }
    }
    _actualizar(delta);
}

void Riendas::_actualizar(double delta) {
    if (engine::MultiMeshInstance3D* n = _nodo.get()) {
        n->show();
    }
    auto* jinete = dynamic_cast<engine::Node3D*>(parent());
    engine::Skeleton3D* caballo_esq = _esq_caballo.get();
    engine::Skeleton3D* jin = _esq_jinete.get();
    if (jinete == nullptr) {
        _construido = false;
        return;
    }
    const Transform3D lomo = caballo_esq->get_bone_global_pose(_lomo);
    // The rider hangs from the back bone, so undoing the bone's pose and then the rider's own
    // transform takes a point from the horse's skeleton into the rider's space.
    const Transform3D caballo_a_jinete = jinete->transform().affine_inverse() * lomo.affine_inverse();
    const Transform3D jin_a_jinete = jinete->global_transform().affine_inverse() * jin->global_transform();
    // Only the x scale is read here and in the next line, which supposes uniform scaling.
    const float escala_caballo = engine::basis_scale(caballo_a_jinete.basis).x;
    const float global = std::max(engine::basis_scale(jinete->global_transform().basis).x, 0.0001f);
    // The setting is in hundredths of a world unit, and dividing by the rider's scale turns it
    // into local units: 2 at scale 0.5 becomes 0.04. The floor on `global` prevents a division by
    // zero.
    const float a = static_cast<float>(separar_del_cuello / 100.0) / global;
    // The attachment's z axis seen from the rider, used as the direction across the horse; +`_c`
    // is the side of the first rein.
    _c = engine::normalized_or_zero(jinete->transform().affine_inverse().basis[2]);
    const Transform3D cabeza = caballo_esq->get_bone_global_pose(_cabeza);

    const engine::Variant latigo = jinete->get("_latigo_activo");
    // A rider without a Bool under this name counts as not using the whip.
    const bool latigo_activo = latigo.type() == engine::Variant::Type::Bool && latigo.as_bool();
    if (riendas_en_una_mano || (soltar_para_latigo && latigo_activo)) {
        _mezcla = 1.0;
    } else {
        // The right rein jumps to the left hand at once but comes back gradually: with
        // `tiempo_regreso` 0.5 and a `delta` of 0.1, the blend falls by 0.2 per layout.
        _mezcla = std::max(0.0, _mezcla - delta / std::max(tiempo_regreso, 0.01));
    }

    // Neck bones first, then head points: the order in which the breed's ellipses are stored.
    _linea.clear();
    _elipses.clear();
    for (int h : _cuello) {
        _linea.push_back(caballo_a_jinete.xform(caballo_esq->get_bone_global_pose(h).origin));
    }
    for (const Vector3& p : _raza->puntos_cabeza) {
        _linea.push_back(caballo_a_jinete.xform(cabeza.xform(p)));
    }
    const float grosor = static_cast<float>(grosor_cuello);
    for (const Vector3& e : _raza->elipses) {
        // The clearance is added after scaling, so it stays the same distance on any size of
        // horse. A half width of 0.2041 with thickness 1.1, scale 1 and clearance 0.02 becomes
        // about 0.245.
        _elipses.emplace_back(e.x * escala_caballo, e.y * grosor * escala_caballo + a, e.z * grosor * escala_caballo + a);
    }
    const float w = static_cast<float>(ancho_rienda / 100.0) / global;
    const float th = static_cast<float>(grosor_rienda / 100.0) / global;
    const Transform3D al_nodo = transform().affine_inverse();
    const int n = _cajas;
    for (int lado = 0; lado < 2; ++lado) {
        const float signo = lado == 0 ? 1.0f : -1.0f;
        Vector3 argolla = _raza->argolla;
        if (lado == 1) {
            // Without a right ring of its own, the breed's left one is mirrored in z: for `arabe`,
            // 0.08 becomes -0.08.
            argolla = _raza->argolla_der ? *_raza->argolla_der : Vector3(argolla.x, argolla.y, -argolla.z);
        }
        const Vector3 agarre(agarre_mano.x * signo, agarre_mano.y, agarre_mano.z * signo);
        Vector3 mano = jin_a_jinete.xform(jin->get_bone_global_pose(_manos[lado]).xform(agarre));
        if (lado == 1 && _mezcla > 0.0) {
            // The target lies 1.5 hundredths of a world unit beside the left grip, so that the two
            // reins do not coincide in one hand. `signo` stays -1, so the rope still passes on its
            // own side of the neck.
            const Vector3 izquierda = jin_a_jinete.xform(jin->get_bone_global_pose(_manos[0]).xform(agarre_mano)) -
                                      _c * (1.5f / 100.0f / global);
            mano = mano + (izquierda - mano) * static_cast<float>(_mezcla);
        }
        const Vector3 boca = caballo_a_jinete.xform(cabeza.xform(argolla));
        _cuerdas[lado] = tender_cuerda(mano, boca, n, vueltas_ajuste, _linea, _elipses, _c, signo);
        const auto& cuerda = _cuerdas[lado];
        for (int i = 0; i < n; ++i) {
            const Vector3 d = cuerda[i + 1] - cuerda[i];
            const float l = glm::length(d);
            // A zero basis shrinks the box to nothing, which hides a segment too short to have a
            // direction.
            Transform3D caja{engine::Basis(0.0f), Vector3(0.0f)};
            if (l >= 0.00001f) {
                const Vector3 y = d / l;
                // Taking out the part of `_c` along the segment leaves an axis at right angles to
                // it. The thickness goes on this axis, so the strap lies flat against the side of
                // the neck. A segment almost parallel to `_c` leaves nothing, hence the fallback.
                Vector3 z = _c - y * glm::dot(_c, y);
                if (glm::length(z) < 0.001f) {
                    z = glm::cross(y, Vector3(0, 1, 0));
                }
                z = engine::normalized_or_zero(z);
                const Vector3 x = glm::cross(y, z);
                // Layout is done in the rider's space, but the boxes are drawn under this node, so
                // its own transform is undone here.
                caja = al_nodo * Transform3D{engine::Basis(x * w, y * l, z * th), (cuerda[i] + cuerda[i + 1]) * 0.5f};
            }
            // The first rein fills instances 0 to `n` - 1 and the second the next `n`: with 12
            // boxes, box 3 of the second rein is instance 15.
            _mm->set_instance_transform(static_cast<size_t>(lado * n + i), caja);
        }
    }
}

}  // namespace zrv
