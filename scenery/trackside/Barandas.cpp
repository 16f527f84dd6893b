/*
 * Builds the inner and outer rails around the course as meshes in this node's local space. A
 * rebuild samples the course into an oval, clears the old rails and picks one of two constructions
 * by style. The tube style spaces posts along the oval, converts them to local points and
 * track-facing directions, and fills one triangle list per material. The bar style sweeps flat
 * strips round a closed ring of samples, then adds striped posts and, between doubled rails, a
 * sagging net.
 */
#include "scenery/trackside/Barandas.h"

#include "race/TrackPath.h"

#include "engine/resources/Image.h"
#include "engine/resources/StandardMaterial3D.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace zrv {

using engine::Vector3;

void Barandas::bind_class(engine::ClassInfo<Barandas>& clase) {
    // The property names matter outside this class: Arbustos reads offset_interior and
    // offset_exterior by name to place its rows.
    clase.tunable("trackpath_path", &Barandas::trackpath_path)
        .tunable("offset_interior", &Barandas::offset_interior, &Barandas::_reconstruir)
        .tunable("offset_exterior", &Barandas::offset_exterior, &Barandas::_reconstruir)
        .tunable("altura_baranda", &Barandas::altura_baranda, &Barandas::_reconstruir)
        .tunable("segmentos", &Barandas::segmentos)
        .tunable("estilo_baranda", &Barandas::estilo_baranda, &Barandas::_reconstruir)
        .tunable("color_malla", &Barandas::color_malla, &Barandas::_reconstruir)
        .tunable("separacion_postes_tubo", &Barandas::separacion_postes_tubo, &Barandas::_reconstruir)
        .tunable("radio_tubo", &Barandas::radio_tubo, &Barandas::_reconstruir)
        .tunable("radio_poste_tubo", &Barandas::radio_poste_tubo, &Barandas::_reconstruir)
        .tunable("voladizo_tubo", &Barandas::voladizo_tubo, &Barandas::_reconstruir)
        .tunable("tamano_rombo", &Barandas::tamano_rombo, &Barandas::_reconstruir)
        .tunable("color_tubo", &Barandas::color_tubo, &Barandas::_reconstruir)
        .tunable("color_base_tubo", &Barandas::color_base_tubo, &Barandas::_reconstruir)
        .tunable("tubo_sin_sombreado", &Barandas::tubo_sin_sombreado, &Barandas::_reconstruir);
    auto r = &Barandas::_reconstruir;
    using B = Barandas;
    // The four colours bound here without r, like trackpath_path and segmentos above, don't name a
    // rebuild, so a new value shows once something else triggers one.
    clase.tunable("num_barras", &B::num_barras, r)
        .tunable("ancho_barra", &B::ancho_barra, r)
        .tunable("alto_barra", &B::alto_barra, r)
        .tunable("voladizo_cuello_ganso", &B::voladizo_cuello_ganso, r)
        .tunable("color_baranda", &B::color_baranda)
        .tunable("distancia_entre_postes", &B::distancia_entre_postes, r)
        .tunable("grosor_poste", &B::grosor_poste, r)
        .tunable("franjas_por_poste", &B::franjas_por_poste, r)
        .tunable("color_franja_a", &B::color_franja_a)
        .tunable("color_franja_b", &B::color_franja_b)
        .tunable("color_cabezal", &B::color_cabezal)
        .tunable("alto_cabezal", &B::alto_cabezal, r)
        .tunable("baranda_doble", &B::baranda_doble, r)
        .tunable("doble_en_interior", &B::doble_en_interior, r)
        .tunable("doble_en_exterior", &B::doble_en_exterior, r)
        .tunable("separacion_doble_interior", &B::separacion_doble_interior, r)
        .tunable("separacion_doble_exterior", &B::separacion_doble_exterior, r)
        .tunable("poner_malla", &B::poner_malla, r)
        .tunable("altura_malla", &B::altura_malla, r)
        .tunable("caida_malla", &B::caida_malla, r)
        .tunable("tamano_cuadro_malla", &B::tamano_cuadro_malla, r)
        .tunable("grosor_hilo_malla", &B::grosor_hilo_malla, r);
}

// Draws two crossing diagonals that become diamonds when the image repeats. Threads are opaque and
// holes transparent, all in white, so the material's colour tints them.
std::shared_ptr<engine::Image> imagen_rombo() {
    auto img = engine::Image::create(32, 32, engine::ImageFormat::RGBA8);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const int a = (x + y) % 32;
            // Adding 32 keeps the remainder from going negative, since x - y goes down to -31.
            const int b = (x - y + 32) % 32;
            // True for remainders 31, 0 and 1, a thread three pixels wide centred on the wrap, so
            // it continues unbroken into the next tile.
            const bool hilo = std::abs(a - 16) > 14 || std::abs(b - 16) > 14;
            img->set_pixel(x, y, engine::Color(1, 1, 1, hilo ? 1.0f : 0.0f));
        }
    }
    return img;
}

// Draws threads along the left and top edges only; the repeated neighbours close the other two
// sides of each square. The clamp leaves a hole of at least 9 of the 16 pixels, so the net can't
// fill in solid.
std::shared_ptr<engine::Image> imagen_red(int grosor) {
    const int g = std::clamp(grosor, 1, 7);
    auto img = engine::Image::create(16, 16, engine::ImageFormat::RGBA8);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            img->set_pixel(x, y, engine::Color(1, 1, 1, x < g || y < g ? 1.0f : 0.0f));
        }
    }
    return img;
}

MaterialesTubo Barandas::_materiales_tubo() const {
    auto tubo = engine::StandardMaterial3D::create(color_hex(color_tubo));
    tubo->roughness = 0.35f;
    tubo->unshaded = tubo_sin_sombreado;
    auto base = engine::StandardMaterial3D::create(color_hex(color_base_tubo));
    base->roughness = 0.35f;
    base->unshaded = tubo_sin_sombreado;
    auto malla = engine::StandardMaterial3D::create(color_hex(color_malla));
    auto textura = engine::Texture::from_image(imagen_rombo());
    textura->filter = engine::TextureFilter::Linear;
    textura->mipmaps = true;
    textura->repeat = true;
    malla->albedo_texture = textura;
    malla->unshaded = tubo_sin_sombreado;
    // Linear filtering and mipmaps blend thread and hole into partial alpha; the cut at 0.5 turns
    // that back into drawn or not drawn, so the panel needs no blending.
    malla->transparency = engine::Transparency::AlphaScissor;
    malla->alpha_scissor_threshold = 0.5f;
    // Each panel is a single sheet, so it has to show from both faces.
    malla->cull_mode = engine::CullMode::Disabled;
    // These keys must match the list names used in _armar_tubos, which is how each triangle list
    // finds its material.
    return {{"tubo", tubo}, {"base", base}, {"malla", malla}};
}

// Returns the posts in global space, in order round the lap. When laterales is given, one outward
// direction is appended per post, so pass an empty vector to keep the indexes paired.
std::vector<Vector3> Barandas::postes_en_ovalo(const OvaloGlobal& ovalo, double offset, double paso,
                                               std::vector<Vector3>* laterales) {
    std::vector<Vector3> postes;
    // Keeps the loop finite: a zero or negative step would never reach the end of the lap.
    paso = std::max(paso, 1.0);
    for (int i = 0;; ++i) {
        const double d = i * paso;
        // Stops half a unit short of the full lap so that no post lands on the first one. A lap of
        // 100 at step 2.5 gives 40 posts, the last at 97.5. Written as a negation, it also ends
        // the loop if the length or the step is NaN.
        if (!(d < ovalo.largo - 0.5)) {
            break;
        }
        const Vector3 p = ovalo.punto(d);
        const Vector3 lat = ovalo.lateral(p, ovalo.punto(d + 1.0));
        postes.push_back(p + lat * float(offset));
        if (laterales != nullptr) {
            laterales->push_back(lat);
        }
    }
    return postes;
}

// Uses only the basis, as a direction has no position, and returns a level unit vector. A
// direction with almost no level part becomes +X, which avoids normalising a zero vector.
Vector3 Barandas::dir_a_local(const Vector3& global_dir) const {
    Vector3 d = glm::inverse(global_transform().basis) * global_dir;
    d.y = 0.0f;
    return glm::length(d) > 1e-6f ? glm::normalize(d) : Vector3(1, 0, 0);
}

void Barandas::_reconstruir() {
    if (!is_inside_tree()) {
        return;
    }
    const auto* pista = dynamic_cast<const TrackPath*>(get_node_or_null(trackpath_path));
    OvaloGlobal ovalo;
    if (!ovalo_de(pista, std::max(segmentos, 1), ovalo)) {
        return;
    }
    // Comes after the oval is obtained, so a rebuild that finds no usable course leaves the
    // existing rails standing.
    _limpiar_barandas_anteriores();
    if (estilo_baranda == 1) {
        _barras_triples(ovalo);
        return;
    }
    // Any style but 1 builds the tubes rather than leave the track without rails.
    const MaterialesTubo mats = _materiales_tubo();
    // The track lies between the two rails, so the outward lateral points at it from the inner
    // rail and away from it at the outer one; hacia flips the second.
    struct Riel {
        double offset;
        float hacia;  // +1: the toward-track direction is outward
        const char* estilo;
        const char* nombre;
    } rieles[] = {{offset_interior, 1.0f, "cuello", "Baranda_Interior_Tubo"},
                  {offset_exterior, -1.0f, "tubos", "Baranda_Exterior_Tubo"}};
    for (const Riel& r : rieles) {
        std::vector<Vector3> laterales;
        const std::vector<Vector3> postes =
            postes_en_ovalo(ovalo, r.offset, separacion_postes_tubo, &laterales);
        std::vector<Vector3> locales, direcciones;
        for (size_t i = 0; i < postes.size(); ++i) {
            locales.push_back(to_local(postes[i]));
            direcciones.push_back(dir_a_local(laterales[i] * r.hacia));
        }
        _armar_tubos(locales, direcciones, altura_baranda, r.estilo, mats, r.nombre);
    }
}

// Treats the points as a closed ring: post i is joined to post (i + 1) % n, so the last connects
// to the first. Both vectors are local and must have the same length, since they are read with the
// same index.
void Barandas::_armar_tubos(const std::vector<Vector3>& puntos, const std::vector<Vector3>& hacia_pista,
                            double h_d, const std::string& estilo, const MaterialesTubo& mats,
                            const std::string& nombre) {
    if (puntos.size() < 2) {
        return;
    }
    const float h = float(h_d);
    const Vector3 up(0, 1, 0);
    MapaClaves mapa;
    // These references stay in use while the loop may add a "malla" entry, so the map type must
    // not move its elements on insertion.
    ListaTriangulos& base = KitMallas::_st(mapa, "base");
    ListaTriangulos& tubo = KitMallas::_st(mapa, "tubo");
    auto cilindro = [&](ListaTriangulos& st, const Vector3& a, const Vector3& b, float r, bool tapa) {
        const float largo = glm::length(b - a);
        // Skips a piece without length, which has no direction; an inner post with h at 0.9, for
        // example, has its first bend right at its foot.
        if (largo > 1e-5f) {
            KitMallas::_cono(st, a, b - a, r, r, largo, 6, false, tapa);
        }
    };
    auto manguito = [&](const Vector3& desde, const Vector3& hasta, float r) {
        const Vector3 dir = hasta - desde;
        if (glm::length(dir) > 1e-5f) {
            const Vector3 e = glm::normalize(dir);
            // The sleeve is 0.4 long and centred on the joint, starting 0.2 behind it. Each post
            // adds the sleeves for its own outgoing span, so a joint gets one per rail.
            KitMallas::_cono(tubo, desde - e * 0.2f, e, r, r, 0.4f, 6, false, false);
        }
    };
    const float r = float(radio_poste_tubo);
    const float v = float(voladizo_tubo);
    const float rt = float(radio_tubo);
    const size_t n = puntos.size();
    for (size_t i = 0; i < n; ++i) {
        const Vector3& p = puntos[i];
        const Vector3& d = hacia_pista[i];
        const Vector3& q = puntos[(i + 1) % n];
        const Vector3& dq = hacia_pista[(i + 1) % n];
        KitMallas::_caja(base, p + Vector3(-0.35f, 0, -0.35f), p + Vector3(0.35f, 0.08f, 0.35f));
        if (estilo == "cuello") {
            // The post rises straight to a, leans to b at 35% of the overhang, and reaches the
            // full overhang at c. With h 1.2 and v 0.5 the heights are 0.3, 0.95 and 1.2, and the
            // reach 0, 0.175 and 0.5.
            const Vector3 a = p + Vector3(0, h - 0.9f, 0);
            const Vector3 b = p + Vector3(0, h - 0.25f, 0) + d * v * 0.35f;
            const Vector3 c = p + Vector3(0, h, 0) + d * v;
            const Vector3 c2 = q + Vector3(0, h, 0) + dq * v;
            cilindro(tubo, p, a, r, false);
            cilindro(tubo, a, b, r, false);
            // The ball fills the notch where two tubes meet at an angle.
            KitMallas::_esfera(tubo, b, r, 6, 3, false);
            cilindro(tubo, b, c, r, false);
            // Runs to the next post's own tip, built with that post's direction, so the rail
            // follows the turn without a step.
            cilindro(tubo, c, c2, rt, false);
            manguito(c, c2, rt * 1.13f);
        } else {
            cilindro(tubo, p, p + up * (h + 0.1f), r * 1.1f, true);
            // The lower rail sits at about a third of the height, and the diamond panel fills the
            // space between it and the upper one.
            const float bajo = h * 0.33f;
            cilindro(tubo, p + up * bajo, q + up * bajo, rt * 0.65f, false);
            manguito(p + up * bajo, q + up * bajo, rt * 0.95f);
            cilindro(tubo, p + up * h, q + up * h, rt * 0.8f, false);
            manguito(p + up * h, q + up * h, rt * 0.95f);
            const float D = glm::length(q - p);
            const float H = h - bajo;
            const float t = float(std::max(tamano_rombo, 1e-3));
            const Vector3 esquinas[4] = {p + up * h, q + up * h, q + up * bajo, p + up * bajo};
            // Divides real lengths by the diamond size so the pattern keeps its proportions
            // whatever the post spacing: a span of 2.5 with size 0.5 repeats five times. The count
            // restarts at each post.
            const engine::Vector2 uv[4] = {{0, 0}, {D / t, 0}, {D / t, H / t}, {0, H / t}};
            KitMallas::_quad_uv(KitMallas::_st(mapa, "malla"), esquinas, uv, d);
        }
    }
    nodos_por_clave(mapa, nombre, mats);
}

}  // namespace zrv

namespace zrv {

// Sweeps every bar round the same ring of samples, whereas posts take their positions from the
// oval itself. Rails are described first, doubles included, and a single loop then builds bars,
// posts and net for each.
void Barandas::_barras_triples(const OvaloGlobal& ovalo) {
    const Vector3 up(0, 1, 0);
    const int n = std::max(segmentos, 1);
    const double L = ovalo.largo;
    // Samples of the ring (the first repeated to close it) with their outward laterals.
    std::vector<Vector3> puntos, laterales;
    for (int k = 0; k <= n; ++k) {
        // The modulo sends the last sample back to distance 0, so it equals the first exactly and
        // the strips close without a crack.
        puntos.push_back(ovalo.punto(L * (k % n) / n));
    }
    for (int k = 0; k <= n; ++k) {
        // The last sample repeats the first, so its successor is sample 1; pointing it at sample 0
        // would give a step of no length and no lateral.
        const size_t siguiente = k < n ? size_t(k + 1) : std::min<size_t>(1, puntos.size() - 1);
        laterales.push_back(ovalo.lateral(puntos[size_t(k)], puntos[siguiente]));
    }
    auto plano = [](const engine::Color& c) {
        auto m = engine::StandardMaterial3D::create(c);
        m->unshaded = true;
        // Each face is one sheet, so with culling off its winding doesn't matter.
        m->cull_mode = engine::CullMode::Disabled;
        return m;
    };
    auto por_vertice = [] {
        auto m = engine::StandardMaterial3D::create();
        m->unshaded = true;
        m->cull_mode = engine::CullMode::Disabled;
        m->vertex_color_use_as_albedo = true;
        return m;
    };
    const auto mat_barra = plano(color_hex(color_baranda));
    auto nodo_malla = [&](const std::string& nombre, engine::SurfaceArrays datos, std::shared_ptr<engine::Material> m) {
        auto malla = std::make_shared<engine::ArrayMesh>();
        malla->add_surface(std::move(datos), std::move(m), nombre);
        auto nodo = std::make_unique<engine::MeshInstance3D>(nombre);
        nodo->set_mesh(std::move(malla));
        nodo->static_merge = true;
        add_child(std::move(nodo));
    };
    // One closed strip: a vertex pair per sample at (offset, height) for each edge.
    auto tira = [&](const std::string& nombre, double o0, double h0, double o1, double h1) {
        engine::SurfaceArrays s;
        s.primitive = engine::PrimitiveType::TriangleStrip;
        for (size_t k = 0; k < puntos.size(); ++k) {
            s.positions.push_back(to_local(puntos[k] + laterales[k] * float(o0) + up * float(h0)));
            s.positions.push_back(to_local(puntos[k] + laterales[k] * float(o1) + up * float(h1)));
            // Up is used even for the vertical faces, because the bar material is unshaded and
            // takes no light from the normals.
            s.normals.push_back(up);
            s.normals.push_back(up);
        }
        nodo_malla(nombre, std::move(s), mat_barra);
    };
    // Only a principal rail gets the leaning arm, a node per post and the net. NaN marks the
    // absence of a second rail because any ordinary number, zero included, is a possible offset;
    // test it with std::isnan, as NaN never equals itself.
    struct Riel {
        double offset;
        float inclinacion;
        std::string nombre, poste;
        bool principal;
        double doble;  // the second rail's offset, NaN when none
    };
    const bool doble_int = baranda_doble && doble_en_interior;
    const bool doble_ext = baranda_doble && doble_en_exterior;
    const double nada = std::numeric_limits<double>::quiet_NaN();
    // Second rails stand on the side away from the track: with offsets 2 and 118 and a separation
    // of 1.5 they fall at 0.5 and 119.5. The entries added below repeat the same sums, so change
    // both together or the net will miss its outer edge.
    std::vector<Riel> rieles = {
        {offset_interior, 1.0f, "Baranda_Interior", "Poste_Interior", true,
         doble_int ? offset_interior - separacion_doble_interior : nada},
        {offset_exterior, -1.0f, "Baranda_Exterior", "Poste_Exterior", true,
         doble_ext ? offset_exterior + separacion_doble_exterior : nada}};
    if (doble_int) {
        rieles.push_back({offset_interior - separacion_doble_interior, 0.0f, "Baranda_Interior_Doble",
                          "Poste_Interior_Doble", false, nada});
    }
    if (doble_ext) {
        rieles.push_back({offset_exterior + separacion_doble_exterior, 0.0f, "Baranda_Exterior_Doble",
                          "Poste_Exterior_Doble", false, nada});
    }
    const engine::Color franja_a = color_hex(color_franja_a), franja_b = color_hex(color_franja_b);
    const engine::Color cabezal = color_hex(color_cabezal), barra = color_hex(color_baranda);
    // A spacing of zero or less means no posts. Otherwise the count rounds down: a lap of 100 at
    // spacing 3 gives 33 posts, the last at 96, leaving 4 before the first.
    const int postes = distancia_entre_postes > 0.0 ? int(std::floor(L / distancia_entre_postes)) : 0;
    const double s = altura_baranda / std::max(franjas_por_poste, 1);
    const float g = float(grosor_poste);
    for (const Riel& riel : rieles) {
        for (int i = 0; i < num_barras; ++i) {
            const bool arriba = i == num_barras - 1;
            // Spreads the bar centres evenly with the last at full height: three bars on a height
            // of 1.2 sit at 0.4, 0.8 and 1.2.
            const double hc = altura_baranda * (i + 1) / num_barras;
            // Only the top bar takes the overhang, and it is also 1.4 times as thick both ways.
            // Second rails have a lean of 0, so theirs stays above the posts.
            const double o = riel.offset + (arriba ? voladizo_cuello_ganso * riel.inclinacion : 0.0);
            const double w = ancho_barra * (arriba ? 1.4 : 1.0), a = alto_barra * (arriba ? 1.4 : 1.0);
            const std::string base = riel.nombre + "_Barra" + std::to_string(i + 1);
            // Four strips form a hollow rectangular bar. With o 2, w 0.1, hc 0.4 and a 0.2, the
            // inner face stands at offset 1.95 from height 0.3 to 0.5.
            tira(base + "_CaraInt", o - w / 2, hc - a / 2, o - w / 2, hc + a / 2);
            tira(base + "_CaraExt", o + w / 2, hc - a / 2, o + w / 2, hc + a / 2);
            tira(base + "_Arriba", o - w / 2, hc + a / 2, o + w / 2, hc + a / 2);
            tira(base + "_Abajo", o - w / 2, hc - a / 2, o + w / 2, hc - a / 2);
        }
        // Gathers all posts of a second rail into one mesh, while each principal post becomes a
        // node with its index in the name.
        ListaTriangulos juntos;
        juntos.usar_color = true;
        for (int i = 0; i < postes; ++i) {
            const double d = i * distancia_entre_postes;
            const Vector3 p = ovalo.punto(d);
            const Vector3 lat = ovalo.lateral(p, ovalo.punto(d + 1.0));
            // F is the foot of the post and G the point below its overhanging head; both are at
            // ground level, and the heights are added as the pieces are built.
            const Vector3 F = to_local(p + lat * float(riel.offset));
            const Vector3 G = riel.principal
                                  ? to_local(p + lat * float(riel.offset + voladizo_cuello_ganso * riel.inclinacion))
                                  : F;
            ListaTriangulos propio;
            propio.usar_color = true;
            ListaTriangulos& st = riel.principal ? propio : juntos;
            for (int j = 0; j < franjas_por_poste; ++j) {
                // The colour has to be set before the box is added, since it is the list's current
                // colour and carries over to whatever follows.
                st._col = j % 2 == 0 ? franja_a : franja_b;
                KitMallas::_caja(st, F + Vector3(-g / 2, float(j * s), -g / 2), F + Vector3(g / 2, float((j + 1) * s), g / 2));
            }
            // The arm joins post and head at the level of the top stripe. With practically no
            // overhang it is left out, as F and G would give it no direction.
            if (riel.principal && glm::length(G - F) >= 0.001f) {
                st._col = barra;
                const Vector3 medio = up * float(altura_baranda - s / 2);
                KitMallas::_tabla(st, F + medio, G + medio, 0.8f * g, float(s));
            }
            st._col = cabezal;
            const float c = 0.9f * g;
            KitMallas::_caja(st, G + Vector3(-c, float(altura_baranda), -c),
                             G + Vector3(c, float(altura_baranda + alto_cabezal), c));
            if (riel.principal) {
                propio.datos.normals.clear();
                nodo_malla(riel.poste + "_" + std::to_string(i), std::move(propio.datos), por_vertice());
            }
        }
        if (!riel.principal && !juntos.datos.positions.empty()) {
            juntos.datos.normals.clear();
            nodo_malla(riel.poste, std::move(juntos.datos), por_vertice());
        }
        if (riel.principal && poner_malla && !std::isnan(riel.doble)) {
            // The net spans from the main rail at f = 0 to the second at f = 1, with five points
            // across to form the curve of the sag.
            const double A = riel.offset, B = riel.doble;
            const double cuadro = std::max(tamano_cuadro_malla, 0.05);
            std::vector<std::array<Vector3, 5>> filas;
            std::vector<std::array<engine::Vector2, 5>> uvs;
            double recorrido = 0.0;
            for (size_t k = 0; k < puntos.size(); ++k) {
                if (k > 0) {
                    // Distance accumulates instead of being looked up, so the closing sample holds
                    // the full lap and not 0; otherwise the pattern would run backwards across the
                    // whole net in the last segment.
                    recorrido += glm::length(puntos[k] - puntos[k - 1]);
                }
                std::array<Vector3, 5> fila;
                std::array<engine::Vector2, 5> uv;
                for (int v = 0; v < 5; ++v) {
                    const double f = v / 4.0;
                    fila[size_t(v)] = to_local(puntos[k] + laterales[k] * float(A + (B - A) * f) +
                                               up * float(altura_malla - caida_malla * std::sin(M_PI * f)));
                    uv[size_t(v)] = {float(recorrido / cuadro), float(f * std::abs(B - A) / cuadro)};
                }
                filas.push_back(fila);
                uvs.push_back(uv);
            }
            engine::SurfaceArrays red;
            auto vertice = [&](size_t fila, size_t v) {
                red.positions.push_back(filas[fila][v]);
                red.normals.push_back(up);
                red.uvs.push_back(uvs[fila][v]);
            };
            // Each cell between neighbouring rows becomes two triangles with their own vertices,
            // so the net holds 24 vertices per segment, or 4800 for 200 segments.
            for (size_t k = 0; k + 1 < filas.size(); ++k) {
                for (size_t v = 0; v < 4; ++v) {
                    vertice(k, v), vertice(k, v + 1), vertice(k + 1, v + 1);
                    vertice(k, v), vertice(k + 1, v + 1), vertice(k + 1, v);
                }
            }
            auto mat = engine::StandardMaterial3D::create(color_hex(color_malla));
            auto textura = engine::Texture::from_image(imagen_red(grosor_hilo_malla));
            textura->mipmaps = true;
            textura->repeat = true;
            // Keeps the thread edges hard, where the tube panel's diagonals are smoothed.
            textura->filter = engine::TextureFilter::Nearest;
            mat->albedo_texture = textura;
            mat->unshaded = true;
            mat->transparency = engine::Transparency::AlphaScissor;
            mat->alpha_scissor_threshold = 0.5f;
            mat->cull_mode = engine::CullMode::Disabled;
            nodo_malla(riel.nombre + "_Malla", std::move(red), mat);
        }
    }
}

}  // namespace zrv
