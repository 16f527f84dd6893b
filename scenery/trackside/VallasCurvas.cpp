/*
 * Lines the outside of each bend of the track's oval with picture boards on legs and palms, and
 * merges each bend into one mesh. A rebuild finds the bends by testing the curve's heading every 2
 * m, picks the one that leads to the finish, loads the pictures, then walks a line parallel to the
 * curve and places boards and palms at equal spacing. Vertices are gathered in lists keyed by
 * material, in world coordinates, and each list becomes a surface. The loaded pictures and a
 * running picture counter are members shared by the bends, so they must be ready before the first
 * bend is dressed. Sibling boxes chosen by name keep their ground free of boards and palms.
 */
#include "scenery/trackside/VallasCurvas.h"

#include "race/TrackPath.h"

#include "engine/core/SceneTree.h"
#include "engine/resources/Image.h"
#include "engine/resources/ResourceLoader.h"
#include "engine/resources/StandardMaterial3D.h"
#include "engine/scene3d/PathFollow3D.h"

#include <cmath>
#include <limits>

namespace zrv {

using engine::Color;
using engine::Vector2;
using engine::Vector3;

void VallasCurvas::bind_class(engine::ClassInfo<VallasCurvas>& clase) {
    using V = VallasCurvas;
    clase.tunable("trackpath_path", &V::trackpath_path)
        .tunable("barandas_path", &V::barandas_path)
        .tunable("meta_path", &V::meta_path)
        .tunable("poner_en_ultima_curva", &V::poner_en_ultima_curva)
        .tunable("poner_en_primera_curva", &V::poner_en_primera_curva)
        .tunable("distancia_desde_baranda", &V::distancia_desde_baranda)
        .tunable("separacion_vallas", &V::separacion_vallas)
        .tunable("empezar_antes_de_curva", &V::empezar_antes_de_curva)
        .tunable("terminar_despues_de_curva", &V::terminar_despues_de_curva)
        .tunable("giro_hacia_caballos", &V::giro_hacia_caballos)
        .tunable("altura_suelo", &V::altura_suelo)
        .tunable("respetar_cajas", &V::respetar_cajas)
        .tunable("margen_cajas", &V::margen_cajas)
        .tunable("ancho_valla", &V::ancho_valla)
        .tunable("alto_valla", &V::alto_valla)
        .tunable("altura_patas", &V::altura_patas)
        .tunable("grosor_marco", &V::grosor_marco)
        .tunable("imagen_sin_sombra", &V::imagen_sin_sombra)
        .tunable("imagen_entrada_ultima_curva", &V::imagen_entrada_ultima_curva)
        .tunable("imagen_valla_1", &V::imagen_valla_1)
        .tunable("imagen_valla_2", &V::imagen_valla_2)
        .tunable("imagen_valla_3", &V::imagen_valla_3)
        .tunable("imagen_valla_4", &V::imagen_valla_4)
        .tunable("imagen_valla_5", &V::imagen_valla_5)
        .tunable("imagen_valla_6", &V::imagen_valla_6)
        .tunable("imagen_valla_7", &V::imagen_valla_7)
        .tunable("imagen_valla_8", &V::imagen_valla_8)
        .tunable("color_marco_ultima", &V::color_marco_ultima)
        .tunable("color_borde_ultima", &V::color_borde_ultima)
        .tunable("color_marco_primera", &V::color_marco_primera)
        .tunable("color_borde_primera", &V::color_borde_primera)
        .tunable("color_patas", &V::color_patas)
        .tunable("patas_color_de_curva", &V::patas_color_de_curva)
        .tunable("poner_cocoteros", &V::poner_cocoteros)
        .tunable("cocoteros_entre_vallas", &V::cocoteros_entre_vallas)
        .tunable("fila_detras", &V::fila_detras)
        .tunable("distancia_fila_detras", &V::distancia_fila_detras)
        .tunable("alto_cocotero", &V::alto_cocotero)
        .tunable("hojas_por_cocotero", &V::hojas_por_cocotero)
        .tunable("color_tronco", &V::color_tronco)
        .tunable("color_hoja", &V::color_hoja)
        .tunable("color_coco", &V::color_coco)
        .tunable("semilla", &V::semilla)
        .tunable("proyectar_sombra", &V::proyectar_sombra);
}

// Draws the frond in near-white tones, so that the material's leaf colour tints it. Columns run
// across the frond with the midrib at the centre, and rows run from its base to its tip.
std::shared_ptr<engine::Image> imagen_hoja() {
    auto img = engine::Image::create(64, 256, engine::ImageFormat::RGBA8);
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 64; ++x) {
            // The centre lies between columns 31 and 32, so both halves mirror each other. The
            // midrib test below then takes columns 30 to 33, whose distances are 1.5, 0.5, 0.5 and
            // 1.5.
            const double dx = std::abs(x - 31.5);
            Color c(1, 1, 1, 0);
            if (dx < 1.6) {
                c = Color(0.78f, 0.82f, 0.55f, 1);
            } else {
                // Leaflets repeat every 6 rows and shift 0.55 of a row per column, so they slant
                // toward the tip on both sides. The added 60 is ten whole periods and leaves the
                // phase as it was.
                const double fase = engine::fposmod(y - 0.55 * dx + 60.0, 6.0);
                // Opaque rows out of each 6 shrink from 4.6 at the midrib to about 3 at the edge;
                // at dx = 16 it is 3.8. The next test also leaves the outermost column on each
                // side transparent.
                const double grosor = 4.6 + (3.0 - 4.6) * dx / 32.0;
                if (fase < grosor && dx < 31.0) {
                    const float k = float(1.0 - 0.25 * dx / 32.0);
                    c = Color(k, k, 0.92f * k, 1);
                }
            }
            img->set_pixel(x, y, c);
        }
    }
    return img;
}

namespace {

// Compares the heading of a 1 m chord with the curve's own x axis, ignoring height. A unit x below
// 0.9997 means more than about 1.4 degrees off the axis. Both ends wrap, so a chord across the
// lap's start works, and a chord of almost no length counts as straight.
bool es_curva(const engine::Curve3D& curva, double L, double o) {
    Vector3 d = curva.sample_baked(engine::fposmod(o + 1.0, L)) - curva.sample_baked(engine::fposmod(o, L));
    d.y = 0.0f;
    if (glm::length(d) < 0.0001f) {
        return false;
    }
    return std::abs(glm::normalize(d).x) < 0.9997f;
}

// Turns a distance measured along the line of boards into a distance along the track, by
// interpolating between the two samples around it. With samples 100 and 102 at accumulated 0 and
// 4.8, a distance of 2.4 gives 101. Past the end it returns the last sample, so the list must not
// be empty.
double offset_en(const std::vector<double>& muestras, const std::vector<double>& acumulado, double dist) {
    for (size_t i = 1; i < muestras.size(); ++i) {
        if (dist <= acumulado[i]) {
            const double tramo = acumulado[i] - acumulado[i - 1];
            const double f = tramo > 0.0 ? (dist - acumulado[i - 1]) / tramo : 0.0;
            return muestras[i - 1] + (muestras[i] - muestras[i - 1]) * f;
        }
    }
    return muestras.back();
}

// Writes the nine basis numbers and the origin with six decimals, so movements too small to show
// there leave the text unchanged.
std::string texto_transform(const engine::Transform3D& t) {
    std::string s;
    for (int c = 0; c < 3; ++c) {
        for (int r = 0; r < 3; ++r) {
            s += std::to_string(t.basis[c][r]) + ",";
        }
    }
    return s + std::to_string(t.origin.x) + "," + std::to_string(t.origin.y) + "," + std::to_string(t.origin.z);
}

}  // namespace

std::vector<std::pair<double, double>> curvas_de(const engine::Curve3D& curva) {
    std::vector<std::pair<double, double>> curvas;
    const double L = curva.baked_length();
    const int pasos = int(std::floor(L / 2.0));
    if (pasos < 1) {
        return curvas;
    }
    // Starting from the state of the last sample treats the lap as a ring: a bend already under
    // way at distance 0 is not mistaken for one that begins there.
    bool antes = es_curva(curva, L, 2.0 * (pasos - 1));
    double inicio = -1.0;
    for (int s = 0; s < pasos; ++s) {
        const double o = 2.0 * s;
        const bool ahora = es_curva(curva, L, o);
        if (ahora && !antes) {
            // A bend ends at the first straight sample after it. If its start has not been seen,
            // because it lies before the lap's start, the end is ignored here and found after the
            // loop.
            inicio = o;
        } else if (!ahora && antes && inicio >= 0.0) {
            curvas.emplace_back(inicio, o);
            inicio = -1.0;
        }
        antes = ahora;
    }
    // A bend still open at the end of the lap crosses the start, so its end is the first straight
    // sample of the next lap. With L = 1000, a bend from 900 round to 100 becomes [900, 1100]. A
    // curve that bends at every sample never opens one and yields an empty list.
    if (inicio >= 0.0) {
        for (int s = 0; s < pasos; ++s) {
            if (!es_curva(curva, L, 2.0 * s)) {
                curvas.emplace_back(inicio, 2.0 * s + L);
                break;
            }
        }
    }
    return curvas;
}

// Looks only at direct children of this node's parent. The pointers are not owning, so the list is
// gathered anew for each use and not kept in a member.
std::vector<engine::CSGBox3D*> VallasCurvas::_cajas_a_respetar() const {
    std::vector<engine::CSGBox3D*> cajas;
    if (parent() == nullptr) {
        return cajas;
    }
    const std::vector<std::string> prefijos = partir_lista(respetar_cajas);
    for (const auto& hijo : parent()->children()) {
        if (auto* caja = dynamic_cast<engine::CSGBox3D*>(hijo.get())) {
            for (const std::string& p : prefijos) {
                if (caja->name().starts_with(p)) {
                    cajas.push_back(caja);
                    // One matching prefix is enough; going on could add the same box twice.
                    break;
                }
            }
        }
    }
    return cajas;
}

bool VallasCurvas::_choca_con_caja(const Vector3& p, const std::vector<engine::CSGBox3D*>& cajas,
                                   double radio) const {
    for (const engine::CSGBox3D* caja : cajas) {
        // Testing in the box's own axes lets a turned box block its real footprint. Height is
        // ignored, and the half sizes grow by the margin plus the object's radius: a 48 m board
        // with a margin of 6 keeps its centre 30 m from the box's sides.
        const Vector3 local = caja->global_transform().affine_inverse().xform(p);
        if (std::abs(local.x) < caja->width / 2.0 + margen_cajas + radio &&
            std::abs(local.z) < caja->depth / 2.0 + margen_cajas + radio) {
            return true;
        }
    }
    return false;
}

// Joins as text the inputs that decide the layout: the tunables, the rail offset, the track's
// placement and length, the finish's progress and the boxes to avoid. A new outside input read by
// the rebuild belongs here too, or a change in it will not alter the signature.
std::string VallasCurvas::_calcular_firma() const {
    std::string firma = texto_tunables();
    if (const engine::Node* b = get_node_or_null(barandas_path)) {
        firma += "|" + b->get("offset_exterior").as_string();
    }
    if (const auto* pista = dynamic_cast<const TrackPath*>(get_node_or_null(trackpath_path))) {
        // The same preference for the turf curve over the plain one must hold wherever the oval is
        // read, so that the signature describes the curve in use.
        const engine::Curve3D* c = pista->curva_grama ? pista->curva_grama.get() : pista->curve().get();
        if (c != nullptr) {
            firma += "|" + texto_transform(pista->global_transform()) + "|" + std::to_string(c->baked_length());
        }
    }
    if (const auto* meta = dynamic_cast<const engine::PathFollow3D*>(get_node_or_null(meta_path))) {
        firma += "|meta" + std::to_string(meta->progress());
    }
    for (const engine::CSGBox3D* caja : _cajas_a_respetar()) {
        firma += "|" + caja->name() + texto_transform(caja->global_transform()) + std::to_string(caja->width) +
                 "," + std::to_string(caja->depth);
    }
    return firma;
}

std::shared_ptr<engine::Texture> VallasCurvas::_cargar_textura(const std::string& ruta) const {
    // The tree check has to come before the resource lookup, which goes through the tree. A null
    // result is normal for callers: they leave that picture out.
    if (ruta.empty() || !is_inside_tree() || !tree().resources().exists(ruta)) {
        return nullptr;
    }
    return tree().resources().load_as<engine::Texture>(ruta);
}

// Gives the point at track distance o, moved sideways by lateral, with the directions there. The
// tangent is a flattened 1 m chord, replaced by +x when the chord has no horizontal length. Height
// is set to altura_suelo outright, so the curve's own height has no effect.
VallasCurvas::Punto VallasCurvas::_punto(const OvaloGlobal& ovalo, double o, double lateral) const {
    const Vector3 p = ovalo.punto(o);
    const Vector3 q = ovalo.punto(o + 1.0);
    Vector3 t = q - p;
    t.y = 0.0f;
    t = glm::length(t) > 1e-6f ? glm::normalize(t) : Vector3(1, 0, 0);
    const Vector3 l = ovalo.lateral(p, q);
    Vector3 punto = p + l * float(lateral);
    punto.y = float(altura_suelo);
    return {punto, t, l};
}

void VallasCurvas::_reconstruir() {
    if (!is_inside_tree()) {
        return;
    }
    // Stored before the early returns, so the signature is up to date even when nothing can be
    // built.
    _firma = _calcular_firma();
    // The node names given in _vestir_curva begin with this text; keep the two in step, or old
    // meshes may stay beside the new ones.
    liberar_generados({"_Vestido"}, false);
    const auto* pista = dynamic_cast<const TrackPath*>(get_node_or_null(trackpath_path));
    OvaloGlobal ovalo;
    if (!ovalo_de(pista, 200, ovalo)) {
        return;
    }
    // Used when the rail node is missing or lacks the property. With the default distance of 22
    // the boards then stand 140 m to the side of the curve.
    double exterior = 118.0;
    if (const engine::Node* b = get_node_or_null(barandas_path); b != nullptr && b->has_property("offset_exterior")) {
        exterior = b->get("offset_exterior").as_real();
    }
    const double linea = exterior + distancia_desde_baranda;
    const std::vector<std::pair<double, double>> curvas = curvas_de(*ovalo.curva);
    if (curvas.empty()) {
        return;
    }
    const double L = ovalo.largo;
    size_t ultima = 0;
    double mejor = std::numeric_limits<double>::infinity();
    const auto* meta = dynamic_cast<const engine::Node3D*>(get_node_or_null(meta_path));
    double F = 0.0;
    if (meta != nullptr) {
        // The finish is brought into the curve's own space first, because closest_offset works on
        // the untransformed curve.
        F = ovalo.curva->closest_offset(ovalo.colocacion.affine_inverse().xform(meta->global_position()));
    }
    for (size_t i = 0; i < curvas.size(); ++i) {
        // Measures how far ahead of each bend's end the finish lies, wrapped to one lap; the
        // smallest wins. With L = 2000 and the finish at 100, ends at 600 and 1700 give 1500 and
        // 400, so the second is the last bend. Wrapping also copes with ends past L. Without a
        // finish node, the bend whose middle has the lowest x is taken.
        const double d = meta != nullptr ? engine::fposmod(F - curvas[i].second, L)
                                         : ovalo.punto((curvas[i].first + curvas[i].second) / 2.0).x;
        if (d < mejor) {
            mejor = d;
            ultima = i;
        }
    }
    const std::vector<engine::CSGBox3D*> cajas = _cajas_a_respetar();
    // Only pictures that load enter the list, so the rotation skips missing ones instead of
    // leaving blank boards. The path is kept beside the texture because it is also the surface
    // key.
    _imagenes.clear();
    for (const std::string* ruta : {&imagen_valla_1, &imagen_valla_2, &imagen_valla_3, &imagen_valla_4,
                                    &imagen_valla_5, &imagen_valla_6, &imagen_valla_7, &imagen_valla_8}) {
        if (auto t = _cargar_textura(*ruta)) {
            _imagenes.emplace_back(*ruta, std::move(t));
        }
    }
    _entrada = _cargar_textura(imagen_entrada_ultima_curva);
    // The frond texture depends on no tunable, so it is made once and kept across rebuilds.
    if (!_textura_hoja) {
        _textura_hoja = engine::Texture::from_image(imagen_hoja());
        _textura_hoja->mipmaps = true;
        _textura_hoja->filter = engine::TextureFilter::Linear;
        _textura_hoja->repeat = false;
    }
    // Restarted per rebuild but not per bend: the second bend carries on the picture sequence
    // where the first stopped.
    _n_img = 0;
    for (size_t i = 0; i < curvas.size(); ++i) {
        const bool es_ultima = i == ultima;
        if ((es_ultima && !poner_en_ultima_curva) || (!es_ultima && !poner_en_primera_curva)) {
            continue;
        }
        _vestir_curva(ovalo, curvas[i].first, curvas[i].second, int(i), es_ultima, linea, cajas);
    }
}

// Measures the board line, divides it into equal gaps, fills the lists with boards and palms, then
// builds one node from them. The range may begin below 0 or end past the lap's length.
void VallasCurvas::_vestir_curva(const OvaloGlobal& ovalo, double inicio, double fin, int i, bool ultima,
                                 double linea, const std::vector<engine::CSGBox3D*>& cajas) {
    const double desde = inicio - empezar_antes_de_curva;
    const double hasta = fin + terminar_despues_de_curva;
    std::vector<double> muestras, acumulado;
    Vector3 previo(0.0f);
    for (double o = desde; o <= hasta; o += 2.0) {
        const Vector3 p = _punto(ovalo, o, linea).p;
        // Length is summed along the displaced line because it is longer than the track in a bend.
        // On a 100 m radius with a 140 m offset, 2 m of track is about 4.8 m of line, and equal
        // steps on the track would not match steps on a straighter stretch.
        acumulado.push_back(muestras.empty() ? 0.0 : acumulado.back() + glm::length(p - previo));
        muestras.push_back(o);
        previo = p;
    }
    const double T = acumulado.empty() ? 0.0 : acumulado.back();
    // Besides skipping tiny ranges, this guarantees at least two samples for offset_en.
    if (T <= 1.0) {
        return;
    }
    // Rounding the number of gaps puts a board exactly at both ends. A 500 m line with spacing 150
    // gives 3 gaps of 166.7 m and 4 boards. The floor of 10 keeps a zero or negative spacing from
    // breaking the division.
    const int n = std::max(1, int(std::round(T / std::max(10.0, separacion_vallas))));
    const double paso = T / n;
    // Seeding from semilla and the bend's index gives each bend its own sequence and repeats it on
    // the next rebuild. The signed step lets a negative semilla convert in a defined way.
    engine::Random azar{static_cast<std::uint64_t>(static_cast<std::int64_t>(semilla) + i * 101)};
    MapaClaves mapa;
    const float g = float(giro_hacia_caballos * M_PI / 180.0);
    for (int k = 0; k <= n; ++k) {
        const Punto v = _punto(ovalo, offset_en(muestras, acumulado, k * paso), linea);
        // At zero degrees the board faces straight across to the track; the angle turns it against
        // the direction of travel. At 20 degrees it is about 0.94 toward the track and 0.34 toward
        // the oncoming field.
        const Vector3 N = glm::normalize(-v.lateral * std::cos(g) - v.tangente * std::sin(g));
        // A blocked board uses up no picture, so the rotation goes on unbroken at the next one.
        // The entry picture belongs to k == 0 alone and is not passed on if that board is blocked.
        if (!_choca_con_caja(v.p, cajas, ancho_valla / 2.0)) {
            std::string imagen;
            if (ultima && k == 0 && _entrada) {
                imagen = imagen_entrada_ultima_curva;
            } else if (!_imagenes.empty()) {
                imagen = _imagenes[size_t(_n_img) % _imagenes.size()].first;
                ++_n_img;
            }
            _valla(mapa, v.p, N, ultima, imagen);
        }
        // Palms belong to the gap after board k, and the last board has none after it.
        if (!poner_cocoteros || k >= n) {
            continue;
        }
        for (int j = 0; j < cocoteros_entre_vallas; ++j) {
            // Spreads the palms evenly inside the gap: two palms in a 150 m gap stand at 50 and
            // 100. They are planted 4 m nearer the track than the boards.
            const double donde = k * paso + paso * (j + 1) / (cocoteros_entre_vallas + 1);
            const Punto c = _punto(ovalo, offset_en(muestras, acumulado, donde), linea - 4.0);
            if (!_choca_con_caja(c.p, cajas, 4.0)) {
                // Random numbers are drawn only for palms that are planted, so a box that blocks
                // one also changes the shape of those after it in this bend.
                _cocotero(mapa, c.p, alto_cocotero * azar.randf_range(0.85, 1.1), azar);
            }
        }
        if (fila_detras) {
            const Punto c = _punto(ovalo, offset_en(muestras, acumulado, k * paso + paso / 2.0),
                                   linea + distancia_fila_detras);
            if (!_choca_con_caja(c.p, cajas, 4.0)) {
                _cocotero(mapa, c.p, alto_cocotero * azar.randf_range(1.0, 1.25), azar);
            }
        }
    }
    auto malla = std::make_shared<engine::ArrayMesh>();
    // Keys are "solido", "hoja" or a picture's path, one surface each, so boards that show the
    // same picture share a material.
    for (const auto& [clave, lista] : mapa.claves()) {
        if (lista->datos.positions.empty()) {
            continue;
        }
        std::shared_ptr<engine::StandardMaterial3D> mat;
        if (clave == "solido") {
            mat = engine::StandardMaterial3D::create();
            mat->vertex_color_use_as_albedo = true;
        } else if (clave == "hoja") {
            mat = engine::StandardMaterial3D::create(color_hex(color_hoja));
            mat->albedo_texture = _textura_hoja;
            // Cut-out transparency gives the leaflets hard edges without sorting, and culling is
            // off because fronds are seen from below as well.
            mat->transparency = engine::Transparency::AlphaScissor;
            mat->alpha_scissor_threshold = 0.3f;
            mat->cull_mode = engine::CullMode::Disabled;
        } else {
            mat = engine::StandardMaterial3D::create();
            mat->unshaded = imagen_sin_sombra;
            for (const auto& [ruta, t] : _imagenes) {
                if (ruta == clave) {
                    mat->albedo_texture = t;
                }
            }
            // Reached when the entry picture is not also one of the rotating ones; otherwise the
            // loop above has already found its texture.
            if (clave == imagen_entrada_ultima_curva && !mat->albedo_texture) {
                mat->albedo_texture = _entrada;
            }
        }
        malla->add_surface(lista->datos, mat, clave);
    }
    auto nodo = std::make_unique<engine::MeshInstance3D>(ultima ? "_Vestido_UltimaCurva" : "_Vestido_PrimeraCurva");
    nodo->set_mesh(std::move(malla));
    nodo->cast_shadow = proyectar_sombra;
    nodo->static_merge = true;
    auto& puesto = add_child(std::move(nodo));
    // The vertices are already in world coordinates, so the node must sit at the world origin
    // whatever its parent's transform. This is done after add_child, when there is a parent to
    // cancel out.
    puesto.set_global_transform(engine::Transform3D());
}

// Adds one board whose centre stands above ground point B and whose face looks along N. Boxes are
// given by centre and half sizes.
void VallasCurvas::_valla(MapaClaves& mapa, const Vector3& B, const Vector3& N, bool ultima,
                          const std::string& imagen) {
    const Vector3 up(0, 1, 0);
    // This is the right-hand side of someone looking at the face, so the picture is not mirrored.
    // With N = +z it gives +x.
    const Vector3 R = glm::normalize(glm::cross(-N, up));
    const engine::Basis base(R, up, N);
    const Color marco = color_hex(ultima ? color_marco_ultima : color_marco_primera);
    const Color borde = color_hex(ultima ? color_borde_ultima : color_borde_primera);
    const float W = float(ancho_valla), H = float(alto_valla), gm = float(grosor_marco);
    // Centre height: legs of 6 and a picture of 12 give 12, so the picture spans 6 to 18 m.
    const float cy = float(altura_patas) + H / 2.0f;
    const Vector3 C = B + up * cy;
    ListaTriangulos& solido = mapa.obtener("solido", true);
    solido._col = patas_color_de_curva ? marco : color_hex(color_patas);
    const float alto_pata = cy + 0.3f * H;
    for (float lado : {-1.0f, 1.0f}) {
        // The legs rise behind the panel to 0.3 H above its centre. Their front is 0.45 behind the
        // centre and the panel's back 0.4, which leaves 5 cm so the faces do not flicker.
        const Vector3 pie = B + R * (W * 0.32f * lado) - N * 0.95f;
        KitMallas::_caja_orientada(solido, pie + up * (alto_pata / 2.0f), Vector3(0.5f, alto_pata / 2.0f, 0.5f), base);
    }
    solido._col = marco;
    KitMallas::_caja_orientada(solido, C, Vector3(W / 2 + gm, H / 2 + gm, 0.4f), base);
    solido._col = borde;
    // The trim is centred at 0.42 with half depth 0.05, so it is sunk into the panel, whose face
    // is at 0.4, and stands out to 0.47. Horizontal strips reach over the corners and vertical
    // ones fit between them, so they do not overlap.
    const Vector3 F = C + N * 0.42f;
    const float w = 0.45f * gm;
    for (float s : {1.0f, -1.0f}) {
        KitMallas::_caja_orientada(solido, F + up * ((H / 2 + w) * s), Vector3(W / 2 + 2 * w, w, 0.05f), base);
        KitMallas::_caja_orientada(solido, F + R * ((W / 2 + w) * s), Vector3(w, H / 2, 0.05f), base);
    }
    if (imagen.empty()) {
        return;
    }
    ListaTriangulos& foto = mapa.obtener(imagen, true);
    foto._col = Color(1, 1, 1, 1);
    // The picture lies 5 cm in front of the panel and 2 cm behind the trim's front, clear of both
    // surfaces.
    const Vector3 P = C + N * 0.45f;
    const Vector3 esquinas[4] = {P - R * (W / 2) + up * (H / 2), P + R * (W / 2) + up * (H / 2),
                                 P + R * (W / 2) - up * (H / 2), P - R * (W / 2) - up * (H / 2)};
    const Vector2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    KitMallas::_quad_uv(foto, esquinas, uv, N);
}

// Builds a palm on ground point B: a leaning trunk of six tapered pieces, three coconuts and a
// ring of fronds. Thicknesses scale with k, which is 1 for a 12 m palm and 2.5 for one of 30 m.
void VallasCurvas::_cocotero(MapaClaves& mapa, const Vector3& B, double h_d, engine::Random& azar) {
    const float h = float(h_d);
    const float k = h / 12.0f;
    Vector3 inclinacion(float(azar.randf_range(-1.0, 1.0)), 0.0f, float(azar.randf_range(-1.0, 1.0)));
    inclinacion = glm::length(inclinacion) > 1e-6f ? glm::normalize(inclinacion) * (0.12f * h) : Vector3(0.0f);
    ListaTriangulos& solido = mapa.obtener("solido", true);
    const Color tronco = color_hex(color_tronco);
    Vector3 abajo = B;
    for (int i = 0; i < 6; ++i) {
        const float t = float(i + 1) / 6.0f;
        // The lean grows with the square of the height, so the trunk leaves the ground upright and
        // curves over. The top is displaced by 0.12 h, or 3.6 m on a 30 m palm.
        const Vector3 arriba = B + Vector3(0, h * t, 0) + inclinacion * (t * t);
        const float r0 = (0.6f + (0.32f - 0.6f) * float(i) / 6.0f) * k;
        // The same formula as r0 of the next piece, so the pieces meet without a step.
        const float r1 = (0.6f + (0.32f - 0.6f) * t) * k;
        solido._col = i % 2 == 0 ? tronco : Color(tronco.r * 0.88f, tronco.g * 0.88f, tronco.b * 0.88f, tronco.a);
        KitMallas::_cono(solido, abajo, arriba - abajo, r0, r1, glm::length(arriba - abajo), 6, false, i == 5);
        abajo = arriba;
    }
    const Vector3 copa = abajo;
    solido._col = color_hex(color_coco);
    for (int c = 0; c < 3; ++c) {
        const float angulo = float(2.0 * M_PI * c / 3.0 + azar.randf());
        KitMallas::_esfera(solido, copa + Vector3(0.45f * std::cos(angulo), -0.55f, 0.45f * std::sin(angulo)) * k,
                           0.32f * k, 5, 3, false);
    }
    ListaTriangulos& hoja = mapa.obtener("hoja", true);
    hoja._col = Color(1, 1, 1, 1);
    // A negative count becomes zero fronds, and the division by cantidad is then never reached.
    const int cantidad = std::max(hojas_por_cocotero, 0);
    for (int f = 0; f < cantidad; ++f) {
        const float ang = float(2.0 * M_PI * f / cantidad + azar.randf_range(-0.15, 0.15));
        const Vector3 dir(std::cos(ang), 0.0f, std::sin(ang));
        const Vector3 lado(-dir.z, 0.0f, dir.x);
        const float largo = h * float(azar.randf_range(0.36, 0.46));
        const float subida = float(azar.randf_range(0.15, 0.45));
        auto espina = [&](float u) {
            // The frond first rises, then falls: at u = 1 the subida terms cancel and the tip
            // hangs 0.6 of its length below the crown. A larger subida only lifts the middle.
            return copa + dir * (largo * u) + Vector3(0, largo * (subida * u - (subida + 0.6f) * u * u), 0);
        };
        // Half width of the frond: about 0.11 of its length at the base, widest at 0.2 near u =
        // 0.39, and zero at the tip.
        auto ancho = [&](float u) { return 0.2f * largo * std::sin(float(M_PI) * (0.18f + 0.82f * u)); };
        for (int s = 0; s < 4; ++s) {
            const float u0 = float(s) / 4.0f, u1 = float(s + 1) / 4.0f;
            const Vector3 a = espina(u0), b = espina(u1);
            const float w0 = ancho(u0), w1 = ancho(u1);
            // Lowering the outer edges by 0.35 of the half width folds the frond along its midrib
            // like a shallow roof.
            const Vector3 caida0(0, -0.35f * w0, 0), caida1(0, -0.35f * w1, 0);
            Vector3 n = glm::cross(b - a, lado);
            n = glm::length(n) > 1e-6f ? glm::normalize(n) : Vector3(0, 1, 0);
            // Both halves share one normal that points up, so the frond is lit as a single surface
            // from above.
            if (n.y < 0.0f) {
                n = -n;
            }
            // The two quads share the edge a-b, which maps to the midrib at u = 0.5 in the
            // texture; this one takes the right half of the picture and the next the left.
            const Vector3 fuera[4] = {a, b, b + lado * w1 + caida1, a + lado * w0 + caida0};
            const Vector2 uv_fuera[4] = {{0.5f, u0}, {0.5f, u1}, {1.0f, u1}, {1.0f, u0}};
            KitMallas::_quad_uv(hoja, fuera, uv_fuera, n);
            const Vector3 dentro[4] = {a, b, b - lado * w1 + caida1, a - lado * w0 + caida0};
            const Vector2 uv_dentro[4] = {{0.5f, u0}, {0.5f, u1}, {0.0f, u1}, {0.0f, u0}};
            KitMallas::_quad_uv(hoja, dentro, uv_dentro, n);
        }
    }
}

}  // namespace zrv
