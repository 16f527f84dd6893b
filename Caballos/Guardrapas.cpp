/*
 * Finds the horse routers of the current scene a moment after start, gives each numbered one a
 * cloth colour, and hangs a cloth, a disc and a number on both flanks. poner_todas settles the
 * font, numbers and colours, then poner builds the nodes under the bone attachment that carries
 * the saddle. All sizes come from the saddle's length, measured in a frame aligned with the horse.
 * The setters registered in bind_class record placement values written by name, and poner consults
 * that record before a model's data file may replace a value. poner reads the font path stored by
 * poner_todas, so the font has to be resolved first.
 */
#include "Caballos/Guardrapas.h"

#include "Caballos/DatosModelo.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneTree.h"
#include "engine/resources/ResourceLoader.h"
#include "engine/resources/StandardMaterial3D.h"
#include "engine/resources/SurfaceTool.h"
#include "engine/resources/Texture.h"
#include "engine/scene3d/BoneAttachment3D.h"
#include "engine/scene3d/Label3D.h"
#include "engine/scene3d/MeshInstance3D.h"
#include "race/GestorNivel.h"

#include <algorithm>
#include <cmath>

namespace zrv {

using engine::Basis;
using engine::Color;
using engine::Transform3D;
using engine::Vector3;

namespace {

const char* const SILLA = "Silla_Americano_Cuero.material";

// The length test comes first because the sizes are unsigned: with a shorter s the subtraction
// would wrap round to a huge start index.
bool termina_en(const std::string& s, const std::string& fin) {
    return s.size() >= fin.size() && s.compare(s.size() - fin.size(), fin.size(), fin) == 0;
}

// Depth-first search that returns the first match, testing a node before its children. Hidden
// meshes are passed over, so of several models under one router the shown one supplies the saddle.
engine::MeshInstance3D* buscar_silla(engine::Node& n) {
    if (auto* mi = dynamic_cast<engine::MeshInstance3D*>(&n)) {
        const auto& m = mi->material_override();
        // The path may sit on the loaded material or only in the node's own property, so either
        // will do, but a material override has to be present in both cases.
        if (mi->is_visible_in_tree() && m &&
            (termina_en(m->resource_path(), SILLA) || termina_en(mi->material_override_path, SILLA))) {
            return mi;
        }
    }
    for (const auto& h : n.children()) {
        if (auto* s = buscar_silla(*h)) {
            return s;
        }
    }
    return nullptr;
}

// Collects routers by name prefix at any depth below n; n itself is not tested. The search does
// not descend into a router once found, so a router nested inside another is not listed.
void buscar_enrutadores(engine::Node& n, std::vector<engine::PathFollow3D*>& fuera) {
    for (const auto& h : n.children()) {
        auto* r = dynamic_cast<engine::PathFollow3D*>(h.get());
        if (r != nullptr && r->name().rfind("Enrutador_Caballo", 0) == 0) {
            fuera.push_back(r);
            continue;
        }
        buscar_enrutadores(*h, fuera);
    }
}

std::shared_ptr<engine::StandardMaterial3D> mate(const Color& c) {
    auto m = engine::StandardMaterial3D::create(c);
    m->roughness = 0.8f;
    // The cloth and disc are single flat sheets, so both faces are drawn; with culling they would
    // vanish when seen from the horse's side.
    m->cull_mode = engine::CullMode::Disabled;
    return m;
}

// Builds a flat w by h sheet in the XY plane, centred on the origin and facing +Z, as a fan of
// triangles round the centre. The rounded outline has 4 corners of 7 points each, so 28 triangles;
// the rectangle has 4.
std::shared_ptr<engine::ArrayMesh> malla_pano(double w, double h, bool rectangulo) {
    std::vector<engine::Vector2> borde;
    if (rectangulo) {
        borde = {{float(w / 2), float(-h / 2)}, {float(w / 2), float(h / 2)},
                 {float(-w / 2), float(h / 2)}, {float(-w / 2), float(-h / 2)}};
    } else {
        // The corner radius is 18% of the shorter side, so it stays below half of either side and
        // the corner centres cannot cross. Each corner sweeps a quarter turn in 6 steps, starting
        // at the lower right and going anticlockwise.
        const double r = 0.18 * std::min(w, h);
        const engine::Vector2 centros[4] = {{float(w / 2 - r), float(-h / 2 + r)}, {float(w / 2 - r), float(h / 2 - r)},
                                            {float(-w / 2 + r), float(h / 2 - r)}, {float(-w / 2 + r), float(-h / 2 + r)}};
        const double inicio[4] = {-engine::PI / 2, 0.0, engine::PI / 2, engine::PI};
        for (int e = 0; e < 4; ++e) {
            for (int i = 0; i < 7; ++i) {
                const double a = inicio[e] + (engine::PI / 2) * i / 6.0;
                borde.push_back(centros[e] + engine::Vector2(float(r * std::cos(a)), float(r * std::sin(a))));
            }
        }
    }
    engine::SurfaceTool st;
    st.begin();
    st.set_normal({0, 0, 1});
    auto punto = [&](const engine::Vector2& p) {
        // V is flipped because images run downward: the top edge y = h/2 gives v = 0 and the
        // bottom edge gives v = 1.
        st.set_uv({float(p.x / w + 0.5), float(0.5 - p.y / h)});
        st.add_vertex({p.x, p.y, 0});
    };
    for (size_t i = 0; i < borde.size(); ++i) {
        punto({0, 0});
        // The modulo joins the last outline point to the first and closes the fan. The next point
        // goes before the current one, so the triangles wind clockwise seen from +Z; malla_bola
        // keeps the same order.
        punto(borde[(i + 1) % borde.size()]);
        punto(borde[i]);
    }
    return st.commit();
}

std::shared_ptr<engine::ArrayMesh> malla_bola(double radio) {
    engine::SurfaceTool st;
    st.begin();
    st.set_normal({0, 0, 1});
    for (int i = 0; i < 32; ++i) {
        const double a0 = engine::TAU * i / 32, a1 = engine::TAU * (i + 1) / 32;
        st.add_vertex({0, 0, 0});
        st.add_vertex({float(radio * std::cos(a1)), float(radio * std::sin(a1)), 0});
        st.add_vertex({float(radio * std::cos(a0)), float(radio * std::sin(a0)), 0});
    }
    return st.commit();
}

}  // namespace

std::string color_de_puesto(const std::vector<std::string>& colores, int puesto) {
    if (colores.empty()) {
        return {};
    }
    const int n = static_cast<int>(colores.size());
    // The remainder of a negative number is negative in C++, hence the second modulo. With 23
    // colours, stall 24 gives index 0 again, and stall 0 gives (-1 + 23) % 23 = 22, the last
    // entry.
    return colores[((puesto - 1) % n + n) % n];
}

void colores_bola(const Color& pano, Color& bola, Color& numero) {
    // Near-white means bright and barely saturated; a white disc and a number in the cloth's
    // colour would not show there. A bright yellow cloth has high saturation and so keeps the
    // white disc.
    if (pano.v() > 0.9f && pano.s() < 0.15f) {
        bola = Color::hex("111111");
        numero = Color::hex("ffffff");
    } else {
        bola = Color::hex("ffffff");
        numero = pano;
    }
}

std::string nombre_colocacion(const std::string& base, const std::string& raza) {
    return raza == "americano" ? base : base + "_" + raza;
}

std::string raza_de_modelo(const engine::Node& modelo) {
    // Only the model and its direct children count. The joining space keeps a match from forming
    // across two names, and if several breeds appear the order of the tests below decides.
    std::string nombres = modelo.name();
    for (const auto& h : modelo.children()) {
        nombres += " " + h->name();
    }
    if (nombres.find("Arabe") != std::string::npos) {
        return "arabe";
    }
    if (nombres.find("CuartoMilla") != std::string::npos) {
        return "cuartomilla";
    }
    if (nombres.find("Ingles") != std::string::npos) {
        return "ingles";
    }
    return "americano";
}

void Guardrapas::bind_class(engine::ClassInfo<Guardrapas>& c) {
    using G = Guardrapas;
    c.tunable("activo", &G::activo);
    c.tunable("imagen_pano", &G::imagen_pano);
    c.tunable("usar_colores_oficiales", &G::usar_colores_oficiales);
    c.tunable("color_pano", &G::color_pano);
    c.tunable("colores", &G::colores);
    c.tunable("juegos_al_azar", &G::juegos_al_azar);
    c.tunable("pintar_riendas", &G::pintar_riendas);
    c.tunable("pintar_brida", &G::pintar_brida);
    c.tunable("ancho", &G::ancho);
    c.tunable("alto", &G::alto);
    c.tunable("correr_atras", &G::correr_atras);
    c.tunable("altura", &G::altura);
    // The placement tunables remember a write by name, so it wins over a model's data file.
    const struct {
        const char* nombre;
        double G::*campo;
    } colocacion[] = {
        {"separar", &G::separar},
        {"inclinar", &G::inclinar},
        {"girar", &G::girar},
        {"separar_arabe", &G::separar_arabe},
        {"inclinar_arabe", &G::inclinar_arabe},
        {"girar_arabe", &G::girar_arabe},
        {"separar_cuartomilla", &G::separar_cuartomilla},
        {"inclinar_cuartomilla", &G::inclinar_cuartomilla},
        {"girar_cuartomilla", &G::girar_cuartomilla},
        {"separar_ingles", &G::separar_ingles},
        {"inclinar_ingles", &G::inclinar_ingles},
        {"girar_ingles", &G::girar_ingles},
    };
    for (const auto& t : colocacion) {
        // The name and member pointer are copied into locals so that the lambdas can capture them
        // by value; they outlive this loop and the local table.
        const std::string nombre = t.nombre;
        const auto campo = t.campo;
        c.property(
            nombre, engine::Variant::Type::Real, [campo](const G& g) { return engine::Variant(g.*campo); },
            [nombre, campo](G& g, const engine::Variant& v) {
                double valor = 0.0;
                // A value that cannot be converted leaves both the field and the record untouched.
                // A successful write is recorded even if it equals the default, whereas assigning
                // the C++ field directly leaves no record.
                if (!engine::variant_to(v, valor)) {
                    return false;
                }
                g.*campo = valor;
                if (!g.fijado_por_nombre(nombre)) {
                    g._fijados.push_back(nombre);
                }
                return true;
            });
    }
    c.tunable("radio_bola", &G::radio_bola);
    c.tunable("bola_atras", &G::bola_atras);
    c.tunable("bola_abajo", &G::bola_abajo);
    c.tunable("tamano_numero", &G::tamano_numero);
    c.tunable("ruta_fuente", &G::ruta_fuente);
    c.tunable("mostrar_diagnostico", &G::mostrar_diagnostico);
}

bool Guardrapas::fijado_por_nombre(const std::string& tunable) const {
    return std::find(_fijados.begin(), _fijados.end(), tunable) != _fijados.end();
}

void Guardrapas::_ready() {
    if (activo) {
        tree().create_timer(*this, 0.3, [this] { poner_todas(); }, true);
    }
}

int Guardrapas::poner_todas() {
    engine::Node* escena = tree().current_scene();
    if (escena == nullptr) {
        return 0;
    }
    _fuente = !ruta_fuente.empty() && tree().resources().exists(ruta_fuente) ? ruta_fuente : std::string();
    engine::Random azar = engine::Random::from_entropy();
    std::vector<engine::PathFollow3D*> enrutadores;
    // The routers are gathered before any horse is dressed, because poner adds and frees nodes in
    // the same tree.
    buscar_enrutadores(*escena, enrutadores);
    auto* gestor = get_node_as<GestorNivel>("/root/GestorNivel");
    int puestas = 0;
    for (engine::PathFollow3D* r : enrutadores) {
        int n = 0;
        if (gestor != nullptr) {
            n = gestor->obtener_puesto(r);
        } else if (r->name().size() > 17) {
            // The prefix Enrutador_Caballo is 17 characters long, so Enrutador_Caballo12 yields
            // stall 12. A tail that does not start with a number makes stoi throw, which becomes 0
            // and skips the horse below.
            try {
                n = std::stoi(r->name().substr(17));
            } catch (const std::exception&) {
                n = 0;
            }
        }
        if (n <= 0) {
            continue;
        }
        Color k = color_pano;
        if (usar_colores_oficiales && !colores.empty()) {
            // Each horse draws independently, so two may share a colour. The stall number picks
            // the colour only when the draw is off, and a malformed palette entry falls back to
            // color_pano.
            const std::string hex = juegos_al_azar
                                        ? colores[azar.randi_range(0, static_cast<int>(colores.size()) - 1)]
                                        : color_de_puesto(colores, n);
            k = Color::from_hex(hex).value_or(color_pano);
        }
        if (poner(*r, n, k)) {
            ++puestas;
        }
    }
    if (mostrar_diagnostico) {
        engine::log_line("[ZRV-Guardrapas] puestas: " + std::to_string(puestas));
    }
    return puestas;
}

bool Guardrapas::poner(engine::PathFollow3D& enrutador, int numero, const Color& k) {
    engine::MeshInstance3D* silla = buscar_silla(enrutador);
    if (silla == nullptr) {
        if (mostrar_diagnostico) {
            engine::log_line("[ZRV-Guardrapas] " + enrutador.name() + ": no encontre la silla");
        }
        return false;
    }
    auto* enganche = silla->find_ancestor_of_type<engine::BoneAttachment3D>();
    if (enganche == nullptr) {
        return false;
    }
    // Removes the cloth of an earlier run, so that calling poner again replaces it instead of
    // stacking a second one.
    if (engine::Node* viejo = enganche->find_child_by_name("Guardrapa")) {
        viejo->free_now();
    }
    engine::Node* modelo = silla;
    // Climbs from the saddle to the direct child of the router, which is the root of this horse's
    // model; the breed name, head and reins are looked up from there.
    while (modelo->parent() != nullptr && modelo->parent() != &enrutador) {
        modelo = modelo->parent();
    }
    const Vector3 c = silla->global_aabb().center();
    const Vector3 arriba(0, 1, 0);
    Vector3 f(0, 0, -1);
    auto* cabeza = dynamic_cast<engine::Node3D*>(modelo->find_descendant("BoneAttachment_Cabeza"));
    if (cabeza != nullptr) {
        f = cabeza->global_position() - c;
    }
    // The saddle's own X axis, flattened, gives the horse's long direction, and the head only
    // settles which end is the front. If that axis is nearly vertical, the direction to the head
    // serves instead, and -Z stands in when there is no head node.
    Vector3 x = silla->global_transform().basis[0];
    x.y = 0.0f;
    if (glm::length(x) > 0.0001f) {
        f = glm::dot(x, f) < 0.0f ? -x : x;
    }
    f.y = 0.0f;
    f = engine::normalized_or_zero(f);
    const Vector3 s = engine::normalized_or_zero(glm::cross(arriba, f));
    // An unscaled frame at the saddle's centre: x to the horse's left, y up, z forward. Bounds
    // taken in it are in world units along the horse, whatever rotation or scale the saddle mesh
    // has.
    const Transform3D marco{Basis(s, arriba, f), c};
    const Transform3D a_marco = marco.affine_inverse() * silla->global_transform();
    Vector3 lo(1e30f), hi(-1e30f);
    for (const Vector3& p : silla->get_aabb().corners()) {
        const Vector3 q = a_marco.xform(p);
        lo = glm::min(lo, q);
        hi = glm::max(hi, q);
    }
    const double L = hi.z - lo.z;
    // Written as a negated comparison so that a NaN length is rejected together with zero.
    if (!(L > 0.0)) {
        return false;
    }
    // The wider side is used for both flanks, which keeps the two cloths at equal distances from
    // the centre.
    const double w2 = std::max(std::abs(lo.x), std::abs(hi.x));
    const double H = hi.y - lo.y;
    Color bola, numero_color;
    colores_bola(k, bola, numero_color);

    auto& guardrapa = enganche->add_child(std::make_unique<engine::Node3D>("Guardrapa"));
    // Set after the node has its parent, since the global placement is worked out against the bone
    // attachment. From then on the cloth follows that bone.
    guardrapa.set_global_transform(marco);
    // Side distance, tilt and turn of this breed: the tunable, or the value the model's data
    // file fitted to its own flank unless the tunable was set by name.
    const std::string raza = raza_de_modelo(*modelo);
    const auto datos = datos_del_modelo(*silla);
    // Starts from the tunable, and takes the file's number only if the tunable was not written by
    // name. A missing block, missing key or non-numeric entry keeps the tunable. The name must be
    // one registered in bind_class, since get looks it up there.
    auto colocacion = [&](const char* base) {
        const std::string nombre = nombre_colocacion(base, raza);
        double valor = get(nombre).as_real();
        if (datos && !fijado_por_nombre(nombre)) {
            const auto& j = datos->json;
            if (j.is_object() && j.contains("guardrapas") && j["guardrapas"].is_object()) {
                const auto& g = j["guardrapas"];
                if (g.contains(nombre) && g[nombre].is_number()) {
                    valor = g[nombre].get<double>();
                }
            }
        }
        return valor;
    };
    const double sep = colocacion("separar");
    const double inc = colocacion("inclinar");
    const double gir = colocacion("girar");
    // Measured from the saddle's rear edge, with positive values going backward: the default
    // -0.425 puts the cloth's centre 0.425 L ahead of that edge.
    const double cz = lo.z - L * correr_atras;
    const double cy = lo.y + H * altura;
    std::shared_ptr<engine::Texture> imagen;
    if (!imagen_pano.empty()) {
        imagen = tree().resources().load_as<engine::Texture>(imagen_pano);
    }
    auto material_pano = mate(k);
    if (imagen) {
        material_pano->albedo_texture = imagen;
        material_pano->transparency = engine::Transparency::AlphaScissor;
        material_pano->alpha_scissor_threshold = 0.5f;
    }
    // An image brings its own outline through its alpha, so the cloth stays a plain rectangle and
    // the cutout material trims it.
    const auto pano = malla_pano(L * ancho, L * alto, imagen != nullptr);
    const double rho = L * radio_bola;
    const auto disco = malla_bola(rho);
    const auto material_bola = mate(bola);
    const float t = static_cast<float>(engine::deg_to_rad(inc));
    // One pass per flank, +1 for the horse's left and -1 for its right. The right vector r is
    // rebuilt from u and n rather than mirrored, so the number reads correctly from either side.
    for (float sigma : {1.0f, -1.0f}) {
        Vector3 n(sigma * std::cos(t), std::sin(t), 0);
        Vector3 u = glm::normalize(arriba - n * n.y);
        const Vector3 r = glm::normalize(glm::cross(u, n));
        // The angle changes sign with the flank, so a positive turn makes both cloths face
        // slightly to the rear.
        const Basis giro = engine::basis_rotation(arriba, static_cast<float>(sigma * engine::deg_to_rad(gir)));
        const Basis b = giro * Basis(r, u, n);
        // Re-read after the turn, because the offsets below must follow the turned cloth and not
        // the untilted frame.
        n = b[2];
        u = b[1];
        const Vector3 p(static_cast<float>(sigma * w2 * sep), static_cast<float>(cy), static_cast<float>(cz));
        auto& nodo_pano = guardrapa.add_child(std::make_unique<engine::MeshInstance3D>("Pano"));
        nodo_pano.set_mesh(pano);
        nodo_pano.set_material_override(material_pano);
        nodo_pano.set_transform({b, p});
        // Slides the disc back and down within the cloth's plane. With the defaults its rear edge
        // reaches 0.475 + 0.22 = 0.695 L, just inside the cloth's half width of 0.725 L.
        const Vector3 d = giro * Vector3(0, 0, static_cast<float>(-L * bola_atras)) - u * static_cast<float>(L * bola_abajo);
        auto& nodo_bola = guardrapa.add_child(std::make_unique<engine::MeshInstance3D>("Bola"));
        nodo_bola.set_mesh(disco);
        nodo_bola.set_material_override(material_bola);
        // The disc floats 0.004 L off the cloth and the number 0.008 L, so the coplanar layers do
        // not flicker through each other.
        nodo_bola.set_transform({b, p + d + n * static_cast<float>(0.004 * L)});
        auto& etiqueta = guardrapa.add_child(std::make_unique<engine::Label3D>("Numero"));
        etiqueta.text = std::to_string(numero);
        etiqueta.modulate = numero_color;
        etiqueta.font = _fuente;
        etiqueta.font_size = 96;
        etiqueta.outline_size = 0;
        etiqueta.double_sided = false;
        // Makes the 96 pixel font size span rho * tamano_numero: with L = 0.5 and the defaults,
        // 0.11 * 1.3 = 0.143 units.
        etiqueta.pixel_size = static_cast<float>(rho * tamano_numero / 96.0);
        etiqueta.set_transform({b, p + d + n * static_cast<float>(0.008 * L)});
    }
    // Tack in the cloth's colour.
    if (pintar_riendas) {
        std::vector<engine::Node*> pila{modelo};
        while (!pila.empty()) {
            engine::Node* x = pila.back();
            pila.pop_back();
            // Reins are recognised by having a color_rienda property, not by type, so nodes
            // without it are left alone.
            if (!x->get("color_rienda").is_nil()) {
                x->set("color_rienda", engine::Variant(k));
            }
            for (const auto& h : x->children()) {
                pila.push_back(h.get());
            }
        }
    }
    if (pintar_brida && cabeza != nullptr) {
        auto brida = engine::StandardMaterial3D::create(k);
        brida->roughness = 1.0f;
        std::vector<engine::Node*> pila{cabeza};
        while (!pila.empty()) {
            engine::Node* x = pila.back();
            pila.pop_back();
            // Every mesh below the head node is repainted, but only on surface 0; the count check
            // guards that index.
            if (auto* mi = dynamic_cast<engine::MeshInstance3D*>(x); mi != nullptr && mi->surface_count() > 0) {
                mi->set_surface_override_material(0, brida);
            }
            for (const auto& h : x->children()) {
                pila.push_back(h.get());
            }
        }
    }
    if (mostrar_diagnostico) {
        engine::log_line("[ZRV-Guardrapas] " + enrutador.name() + ": puesta (" + raza + ") color " + k.to_hex());
    }
    return true;
}

}  // namespace zrv
