/*
 * Builds grandstands over placeholder boxes and keeps their crowd reacting to the race. Before the
 * stands are built, antes_de_vestir prepares the shared flag and crowd materials and decides which
 * stands get a tower. _construir then takes one layout from diseno, collects triangles by material
 * key through _st, turns them into meshes and adds crowd and flags as separate nodes. After that
 * _process changes nothing but parameters of the shared crowd material, so the animation needs no
 * rebuild. _materiales has to run before _st, which looks up colours in the list it stores.
 */
#include "scenery/venue/Tribunas.h"

#include "scenery/venue/PublicoTribuna.h"
#include "scenery/venue/RepartoTorres.h"
#include "scenery/venue/ShadersTribuna.h"

#include "race/GestorNivel.h"

#include "engine/core/Log.h"
#include "engine/core/SceneTree.h"
#include "engine/resources/ResourceLoader.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>

namespace zrv {

using engine::Vector2;
using engine::Vector3;
using K = KitMallas;

// Halves go up, also below zero: 2.5 gives 3 and -2.5 gives -2, where std::round would give -3.
int redondear(double x) { return int(std::floor(x + 0.5)); }

void Tribunas::bind_class(engine::ClassInfo<Tribunas>& c) {
    // Passed as the change callback, so editing a property that carries it requests a rebuild.
    auto r = &Tribunas::_pedir_reconstruccion;
    using T = Tribunas;
    c.tunable("explanada", &T::explanada, r)
        .tunable("color_explanada", &T::color_explanada, r)
        .tunable("alto_podio", &T::alto_podio, r)
        .tunable("escalones", &T::escalones, r)
        .tunable("alto_grada", &T::alto_grada, r)
        .tunable("fondo_gradas", &T::fondo_gradas, r)
        .tunable("alto_asiento", &T::alto_asiento, r)
        .tunable("fondo_asiento", &T::fondo_asiento, r)
        .tunable("ancho_seccion", &T::ancho_seccion, r)
        .tunable("ancho_pasillo", &T::ancho_pasillo, r)
        .tunable("pisos_de_palcos", &T::pisos_de_palcos, r)
        .tunable("alto_de_palco", &T::alto_de_palco, r)
        .tunable("fondo_de_palco", &T::fondo_de_palco, r)
        .tunable("ancho_palco", &T::ancho_palco, r)
        .tunable("alto_antepecho", &T::alto_antepecho, r)
        .tunable("grosor_muro", &T::grosor_muro, r)
        .tunable("vuelo_techo", &T::vuelo_techo, r)
        .tunable("grueso_techo", &T::grueso_techo, r)
        .tunable("franja_del_techo", &T::franja_del_techo, r)
        .tunable("poner_cornisa", &T::poner_cornisa, r)
        .tunable("separacion_remates", &T::separacion_remates, r)
        .tunable("radio_remate", &T::radio_remate, r)
        .tunable("poner_columnas", &T::poner_columnas, r)
        .tunable("separacion_columnas", &T::separacion_columnas, r)
        .tunable("radio_columna", &T::radio_columna, r)
        .tunable("poner_torre", &T::poner_torre, r)
        .tunable("torre_al_centro", &T::torre_al_centro, r)
        .tunable("torre_solo_en", &T::torre_solo_en, r)
        .tunable("ancho_torre", &T::ancho_torre, r)
        .tunable("adelanto_torre", &T::adelanto_torre, r)
        .tunable("alto_torre", &T::alto_torre, r)
        .tunable("radio_reloj", &T::radio_reloj, r)
        .tunable("alto_tambor", &T::alto_tambor, r)
        .tunable("alto_aguja", &T::alto_aguja, r)
        .tunable("poner_mastiles", &T::poner_mastiles, r)
        .tunable("cantidad_mastiles", &T::cantidad_mastiles, r)
        .tunable("alto_mastil", &T::alto_mastil, r)
        .tunable("grosor_mastil", &T::grosor_mastil, r)
        .tunable("ancho_bandera", &T::ancho_bandera, r)
        .tunable("alto_bandera", &T::alto_bandera, r)
        .tunable("colores_banderas", &T::colores_banderas, r)
        .tunable("ondear_banderas", &T::ondear_banderas, r)
        .tunable("fuerza_viento", &T::fuerza_viento, r)
        .tunable("velocidad_viento", &T::velocidad_viento, r)
        .tunable("unir_en_una_pieza", &T::unir_en_una_pieza, r)
        .tunable("color_concreto", &T::color_concreto, r)
        .tunable("color_fachada", &T::color_fachada, r)
        .tunable("color_columnas", &T::color_columnas, r)
        .tunable("color_asientos", &T::color_asientos, r)
        .tunable("color_vidrio", &T::color_vidrio, r)
        .tunable("opacidad_vidrio", &T::opacidad_vidrio, r)
        .tunable("color_techo", &T::color_techo, r)
        .tunable("color_frente_techo", &T::color_frente_techo, r)
        .tunable("color_bajo_techo", &T::color_bajo_techo, r)
        .tunable("color_franja", &T::color_franja, r)
        .tunable("color_torre", &T::color_torre, r)
        .tunable("color_dorado", &T::color_dorado, r)
        .tunable("metal_dorado", &T::metal_dorado, r)
        .tunable("aspereza_dorado", &T::aspereza_dorado, r)
        .tunable("color_cupula", &T::color_cupula, r)
        .tunable("color_reloj", &T::color_reloj, r)
        .tunable("color_manecillas", &T::color_manecillas, r)
        .tunable("color_mastil", &T::color_mastil, r)
        .tunable("poner_publico", &T::poner_publico, r)
        .tunable("publico_solo_en", &T::publico_solo_en, r)
        .tunable("ocupacion", &T::ocupacion, r)
        .tunable("separacion_personas", &T::separacion_personas, r)
        .tunable("tamano_personas", &T::tamano_personas, r)
        .tunable("radio_emocion", &T::radio_emocion, r)
        .tunable("metros_fiebre", &T::metros_fiebre, r)
        .tunable("inquietud", &T::inquietud, r)
        .tunable("poner_flashes", &T::poner_flashes, r)
        .tunable("brillo_publico", &T::brillo_publico, r)
        .tunable("inclinar_publico", &T::inclinar_publico, r)
        .tunable("semilla_publico", &T::semilla_publico, r)
        .tunable("celebrar_en_editor", &T::celebrar_en_editor)  // no rebuild: the editor poll shows it
        .tunable("nombre_pista", &T::nombre_pista, r)
        .tunable("ruta_lamina", &T::ruta_lamina, r)
        .tunable("personas_en_lamina", &T::personas_en_lamina, r)
        .tunable("poses_en_lamina", &T::poses_en_lamina, r)
        .tunable("cambiar_color_ropa", &T::cambiar_color_ropa, r)
        .tunable("porcentaje_ropa_cambiada", &T::porcentaje_ropa_cambiada, r)
        .tunable("colores_camisas", &T::colores_camisas, r)
        .tunable("colores_pantalones", &T::colores_pantalones, r)
        .tunable("colores_llamativos", &T::colores_llamativos, r)
        .tunable("porcentaje_llamativos", &T::porcentaje_llamativos, r)
        .tunable("voltear_al_azar", &T::voltear_al_azar, r)
        .tunable("sombra_bajo_techo", &T::sombra_bajo_techo, r);
}

// Text that stands for the current settings and boxes. The celebration switch is cut out because
// it alters a shader parameter and no geometry.
std::string Tribunas::_calcular_firma() const {
    std::string s = texto_tunables();
    const std::string quitar = "celebrar_en_editor=";
    const size_t i = s.find(quitar);
    if (i != std::string::npos) {
        // Removes the entry together with its semicolon: "a=1;celebrar_en_editor=0;b=2;" becomes
        // "a=1;b=2;".
        s.erase(i, s.find(';', i) + 1 - i);
    }
    for (const engine::CSGBox3D* caja : _cajas()) {
        s += texto_caja(*caja);
    }
    return s;
}

// The layout's front is at negative z, so a stand at positive z already faces the line z = 0 and
// one at negative z has to be turned. repartir_torres splits the two sides with the same test.
ReglaMarco Tribunas::regla_marco(const engine::CSGBox3D& caja) const {
    ReglaMarco r;
    r.girar = caja.global_transform().origin.z < 0.0f;
    r.escalar_fondo = false;
    return r;
}

// Shared measurements for the stand, its tower, masts and crowd, in the stand's own frame. Going
// back from the front, z_frente, z0, zg and zp bound the forecourt, the terraces and the glazed
// boxes. D fixes just the front edge; the back follows from the summed depths and need not meet
// the box's back.
DisenoTribuna Tribunas::diseno(float W, float D) const {
    DisenoTribuna d;
    d.mx = W / 2;
    d.z_frente = -D / 2;
    d.z0 = d.z_frente + float(std::max(0.0, explanada));
    d.zg = d.z0 + float(fondo_gradas);
    d.zp = d.zg + float(fondo_de_palco);
    // At least one step, since the tread depth is divided by this count.
    d.n = std::max(1, escalones);
    d.huella = float(fondo_gradas) / float(d.n);
    // With a podium of 3 and ten steps of 1 the terraces end at 13; two box floors of 5 then put
    // the roof's underside at 23.
    d.y_gradas = float(alto_podio + d.n * alto_grada);
    // The wanted width is adjusted so that whole sections fill the stand: 100 wide at 22 per
    // section gives 4.55, so 5 sections of 20.
    d.secciones = std::max(1, redondear(W / ancho_seccion));
    d.ancho_seccion = W / float(d.secciones);
    d.pisos = std::max(0, pisos_de_palcos);
    d.y_techo = d.y_gradas + float(d.pisos * alto_de_palco);
    // The roof's front edge is measured from the boxes toward the track, so a larger vuelo_techo
    // covers more of the terraces and shades more spectators.
    d.zf = d.zg - float(vuelo_techo);
    d.y_tope = d.y_techo + float(grueso_techo);
    d.y_franja = d.y_tope - float(franja_del_techo);
    return d;
}

// The keys here are the ones the building methods pass to _st; a key missing from this list gets
// no material.
MaterialesVestido Tribunas::_materiales() {
    MaterialesVestido m;
    const std::pair<const char*, const std::string*> lisos[] = {
        {"concreto", &color_concreto}, {"explanada", &color_explanada}, {"fachada", &color_fachada},
        {"columnas", &color_columnas}, {"asientos", &color_asientos},   {"techo", &color_techo},
        {"frente_techo", &color_frente_techo}, {"bajo_techo", &color_bajo_techo},
        {"franja", &color_franja}, {"torre", &color_torre}, {"cupula", &color_cupula},
        {"reloj", &color_reloj}, {"manecillas", &color_manecillas}, {"mastil", &color_mastil}};
    for (const auto& [clave, color] : lisos) {
        m.emplace_back(clave, material_liso(*color));
    }
    auto vidrio = material_liso(color_vidrio);
    vidrio->albedo_color.a = float(opacidad_vidrio);
    vidrio->transparency = engine::Transparency::Alpha;
    // Both faces are drawn, so the thin panes show from inside the boxes as well as from the
    // track.
    vidrio->cull_mode = engine::CullMode::Disabled;
    m.emplace_back("vidrio", vidrio);
    m.emplace_back("dorado", material_metal(color_dorado, float(metal_dorado), float(aspereza_dorado)));
    if (unir_en_una_pieza) {
        // Merged pieces share this one material and carry their own colour in the vertices.
        auto todo = engine::StandardMaterial3D::create();
        todo->vertex_color_use_as_albedo = true;
        todo->vertex_color_is_srgb = true;
        todo->cull_mode = engine::CullMode::Disabled;
        todo->unshaded = sin_sombreado;
        m.emplace_back("todo", todo);
    }
    // _st reads this copy to turn a key into a vertex colour, so it must be refreshed whenever the
    // colours change.
    _mats_actuales = m;
    return m;
}

ListaTriangulos& Tribunas::_st(MapaClaves& mapa, const std::string& clave) {
    if (!unir_en_una_pieza || clave == "vidrio" || clave == "dorado") {
        return mapa.obtener(clave);
    }
    auto mat = std::dynamic_pointer_cast<engine::StandardMaterial3D>(buscar_material(_mats_actuales, clave));
    if (mat == nullptr) {
        return mapa.obtener(clave);  // no material: dropped at commit
    }
    ListaTriangulos& todo = mapa.obtener("todo", true);
    // The current colour belongs to the shared list, so add the shape before calling _st with
    // another key; holding on to an earlier reference would paint with the later colour.
    todo._col = mat->albedo_color;
    return todo;
}

// One material per colour in the list. An empty list gives no materials, and _mastiles then raises
// bare poles.
std::vector<std::shared_ptr<engine::ShaderMaterial>> Tribunas::_materiales_banderas() const {
    std::vector<std::shared_ptr<engine::ShaderMaterial>> r;
    for (const std::string& hex : items_lista(colores_banderas)) {
        auto m = std::make_shared<engine::ShaderMaterial>(SHADER_BANDERAS);
        m->cull_mode = engine::CullMode::Disabled;
        m->unshaded = sin_sombreado;
        m->shadow_casting = false;
        m->set_parameter("color_bandera", color_hex(hex));
        // Zero amplitude flattens the cloth, so no second shader is needed for still flags.
        m->set_parameter("amplitud", ondear_banderas ? fuerza_viento : 0.0);
        m->set_parameter("velocidad", velocidad_viento);
        r.push_back(std::move(m));
    }
    return r;
}

// Handles the stands as a group, because the place of a tower depends on the whole row. Materials
// are made here once and shared between stands.
void Tribunas::antes_de_vestir(const std::vector<engine::CSGBox3D*>& cajas) {
    _mats_banderas = _materiales_banderas();
    _mat_publico = _material_publico();
    std::vector<CajaTorre> datos;
    for (const engine::CSGBox3D* caja : cajas) {
        const MarcoCaja m = marco_de_caja(caja->global_transform(), caja->width, caja->depth, regla_marco(*caja));
        // Entries keep the order of cajas, so _torres can be read by the box's index in
        // _construir.
        datos.push_back({caja->name(), m.marco, caja->global_transform().origin, m.ancho});
    }
    // The result holds a tower x in the stand's own frame, or nothing for a stand without one.
    _torres = repartir_torres(datos, {poner_torre, torre_al_centro, torre_solo_en});
}

// Works from the ground up, adding shapes to one map. Tower and poles must go in before
// colocar_mallas turns that map into meshes; crowd and flags have their own shader materials and
// follow as nodes of their own.
void Tribunas::_construir(engine::Node3D& sosten, float W, float D, const MaterialesVestido& mats,
                          const engine::CSGBox3D& caja, size_t indice) {
    const DisenoTribuna d = diseno(W, D);
    // An index beyond the prepared list means no tower.
    const std::optional<float> torre = indice < _torres.size() ? _torres[indice] : std::nullopt;
    MapaClaves mapa;
    auto caja_de = [&](const char* clave, Vector3 a, Vector3 b) { K::_caja(_st(mapa, clave), a, b); };
    const float mx = d.mx, gm = float(grosor_muro), ap = float(alto_podio);

    // Forecourt, podium and its band.
    if (explanada > 0.0) {
        // Starts slightly below ground level, so the slab's underside does not lie on the ground
        // plane.
        caja_de("explanada", {-mx, -0.2f, d.z_frente}, {mx, 0.25f, d.z0});
    }
    caja_de("concreto", {-mx, 0, d.z0}, {mx, ap, d.zg});
    // The band stands 0.25 ahead of the podium's face, which keeps the two surfaces from sharing a
    // plane, and rises 1.1 above its top as a parapet.
    caja_de("franja", {-mx, ap - 0.2f, d.z0 - 0.25f}, {mx, ap + 1.1f, d.z0 + gm});
    if (poner_cornisa) {
        caja_de("dorado", {-mx, ap + 1.1f, d.z0 - 0.35f}, {mx, ap + 1.4f, d.z0 + gm + 0.05f});
    }
    // Terraces; the highest step stays free as a walkway.
    for (int i = 0; i < d.n; ++i) {
        const float zi = d.z0 + float(i) * d.huella;
        const float ytop = ap + float((i + 1) * alto_grada);
        // Each step is a solid reaching back to zg, with the next one resting on it, so no gap
        // opens behind the seats. With a podium of 3 and steps of 1, the first fills heights 3 to
        // 4 and the second 4 to 5.
        caja_de("concreto", {-mx, ytop - float(alto_grada), zi}, {mx, ytop, d.zg});
        // A stand with one step keeps its seats, as it has no lower row to hold them.
        if (d.n > 1 && i == d.n - 1) {
            continue;
        }
        for (int k = 0; k < d.secciones; ++k) {
            const float za = zi + 0.3f * d.huella;
            // Half an aisle is left free at both ends of a section, so neighbouring sections form
            // one full aisle: with 20 and 3, seats run from 1.5 to 18.5. llenar_publico repeats
            // this arithmetic to place people.
            caja_de("asientos", {-mx + k * d.ancho_seccion + float(ancho_pasillo) / 2, ytop, za},
                    {-mx + (k + 1) * d.ancho_seccion - float(ancho_pasillo) / 2, ytop + float(alto_asiento),
                     za + float(fondo_asiento)});
        }
    }
    // Solid block under the boxes, as high as the top step, which gives the first floor its base.
    caja_de("concreto", {-mx, 0, d.zg}, {mx, d.y_gradas, d.zp});
    // Glazed boxes.
    const int palcos = std::max(1, redondear(W / ancho_palco));
    // Dividing the stand by the rounded count makes the partitions end exactly at both sides.
    const float ancho_p = W / float(palcos);
    const float hp = float(alto_de_palco), aa = float(alto_antepecho);
    for (int p = 0; p < d.pisos; ++p) {
        const float y = d.y_gradas + float(p) * hp;
        caja_de("fachada", {-mx, y, d.zg}, {mx, y + gm, d.zp});
        caja_de("fachada", {-mx, y, d.zp - gm}, {mx, y + hp, d.zp});
        caja_de("franja", {-mx, y, d.zg}, {mx, y + gm + aa, d.zg + gm});
        // The pane starts on top of the parapet and sits slightly behind its front face.
        caja_de("vidrio", {-mx, y + gm + aa, d.zg + 0.1f}, {mx, y + hp, d.zg + 0.2f});
        // One wall more than there are boxes, because both ends need closing. Walls are centred on
        // their line, so the end ones project by half their thickness.
        for (int k = 0; k <= palcos; ++k) {
            const float x = -mx + float(k) * ancho_p;
            caja_de("fachada", {x - gm / 2, y, d.zg}, {x + gm / 2, y + hp, d.zp});
        }
        if (poner_cornisa) {
            caja_de("dorado", {-mx, y - 0.25f, d.zg - 0.3f}, {mx, y + 0.25f, d.zg + 0.05f});
            caja_de("dorado", {-mx, y + gm + aa - 0.2f, d.zg - 0.2f}, {mx, y + gm + aa + 0.1f, d.zg + 0.05f});
        }
    }
    // Columns in front of the boxes.
    if (poner_columnas && d.pisos > 0) {
        const int columnas = std::max(1, redondear(W / separacion_columnas));
        const float rc = float(radio_columna);
        // Sets the column just far enough forward for the back of its base block to touch the
        // front of the boxes. With a radius of 0.5 the centre is 0.8 ahead of zg, over the walkway
        // step.
        const float z = d.zg - rc - 0.3f;
        for (int k = 0; k <= columnas; ++k) {
            const float x = -mx + float(k) * W / float(columnas);
            caja_de("fachada", {x - rc - 0.3f, d.y_gradas, z - rc - 0.3f}, {x + rc + 0.3f, d.y_gradas + 0.6f, z + rc + 0.3f});
            // The shaft is 1.2 shorter than the full height to leave 0.6 for the base and 0.6 for
            // the capital: between 13 and 23 it runs from 13.6 to 22.4.
            K::_cono(_st(mapa, "columnas"), {x, d.y_gradas + 0.6f, z}, {0, 1, 0}, rc, rc,
                     d.y_techo - d.y_gradas - 1.2f, 12, false, false);
            caja_de(poner_cornisa ? "dorado" : "fachada", {x - rc - 0.35f, d.y_techo - 0.6f, z - rc - 0.35f},
                    {x + rc + 0.35f, d.y_techo, z + rc + 0.35f});
        }
    }
    // Roof.
    caja_de("techo", {-mx, d.y_techo, d.zf}, {mx, d.y_tope, d.zp});
    // Hangs 0.05 below the roof slab, so the two surfaces do not coincide and flicker.
    caja_de("bajo_techo", {-mx, d.y_techo - 0.15f, d.zf + 0.5f}, {mx, d.y_techo - 0.05f, d.zp});
    caja_de("frente_techo", {-mx, d.y_franja, d.zf - 0.4f}, {mx, d.y_tope, d.zf});
    // Clear distance either side of the tower's centre, used for the finials here and repeated in
    // _mastiles for the poles. A tower 12 wide keeps 8 free each way.
    const float libre_torre = float(ancho_torre) / 2 + 2.0f;
    if (poner_cornisa) {
        caja_de("dorado", {-mx - 0.1f, d.y_tope, d.zf - 0.5f}, {mx + 0.1f, d.y_tope + 0.35f, d.zf + 0.1f});
        caja_de("dorado", {-mx - 0.1f, d.y_franja - 0.3f, d.zf - 0.5f}, {mx + 0.1f, d.y_franja, d.zf + 0.1f});
        const int remates = std::max(1, redondear(W / separacion_remates));
        const float rr = float(radio_remate);
        for (int k = 0; k <= remates; ++k) {
            const float x = -mx + float(k) * W / float(remates);
            // The finial is left out but the spacing is unchanged, so the others keep their places
            // along the edge.
            if (torre && std::abs(x - *torre) <= libre_torre) {
                continue;
            }
            caja_de("fachada", {x - 0.8f, d.y_tope, d.zf - 0.2f}, {x + 0.8f, d.y_tope + 2, d.zf + 1.4f});
            // The centre is one radius above the pedestal, so the ball rests on it.
            K::_esfera(_st(mapa, "dorado"), {x, d.y_tope + 2 + rr, d.zf + 0.6f}, rr, 10, 6, false);
        }
    }
    if (torre) {
        _torre(mapa, d, *torre);
    }
    // Called before the meshes are made because the poles go into the map; the returned flag nodes
    // wait until the crowd has been added.
    auto banderas = _mastiles(mapa, d, W, torre);
    // An empty filter admits the stand; otherwise its name has to occur somewhere in the filter
    // text.
    const bool con_publico =
        poner_publico && (publico_solo_en.empty() || publico_solo_en.find(caja.name()) != std::string::npos);
    // Shapes added to the map after this call would not appear.
    colocar_mallas(sosten, mapa, mats);
    if (con_publico) {
        _publico(sosten, d, caja.name());
    }
    for (auto& b : banderas) {
        sosten.add_child(std::move(b));
    }
}

// Places the tower on the roof, centred on tx, with its front set back from the roof edge by
// adelanto_torre. Clock, drum, dome and spire take their positions from this body.
void Tribunas::_torre(MapaClaves& mapa, const DisenoTribuna& d, float tx) {
    auto caja_de = [&](const char* clave, Vector3 a, Vector3 b) { K::_caja(_st(mapa, clave), a, b); };
    const float hw = float(ancho_torre) / 2;
    // The depth follows the width: a tower 12 wide is 7.2 deep.
    const float tz0 = d.zf + float(adelanto_torre), tz1 = tz0 + 0.6f * float(ancho_torre);
    const float ty0 = d.y_tope, ty1 = ty0 + float(alto_torre);
    caja_de("torre", {tx - hw, ty0, tz0}, {tx + hw, ty1, tz1});
    if (poner_cornisa) {
        caja_de("dorado", {tx - hw - 0.4f, ty1 - 0.8f, tz0 - 0.4f}, {tx + hw + 0.4f, ty1, tz1 + 0.4f});
        caja_de("dorado", {tx - hw - 0.3f, ty0, tz0 - 0.3f}, {tx + hw + 0.3f, ty0 + 0.7f, tz1 + 0.3f});
        caja_de("dorado", {tx - hw - 0.2f, ty0, tz0 - 0.2f}, {tx - hw + 0.8f, ty1, tz0 + 0.8f});
        caja_de("dorado", {tx + hw - 0.8f, ty0, tz0 - 0.2f}, {tx + hw + 0.2f, ty1, tz0 + 0.8f});
    }
    // Clock facing the track, showing nine o'clock.
    const float rr = float(radio_reloj);
    // Centre of the dial on the front face, a little above half height.
    const Vector3 C(tx, ty0 + 0.55f * float(alto_torre), tz0);
    K::_cono(_st(mapa, "dorado"), C, {0, 0, -1}, rr + 0.8f, rr + 0.8f, 0.25f, 32, false, true);
    // Both discs start at the wall, but the dial is 0.4 thick against the rim's 0.25, so it stands
    // clear of the gold disc behind it and leaves a ring 0.8 wide showing.
    K::_cono(_st(mapa, "reloj"), C, {0, 0, -1}, rr, rr, 0.4f, 32, false, true);
    for (int h = 0; h < 12; ++h) {
        const float ang = float(h) * float(M_PI) / 6.0f;
        const Vector3 c = C + Vector3(std::sin(ang), std::cos(ang), 0) * (0.82f * rr);
        // The marks at twelve, three, six and nine are larger than the others.
        const float m = h % 3 == 0 ? 0.5f : 0.3f;
        caja_de("dorado", {c.x - m, c.y - m, C.z - 0.5f}, {c.x + m, c.y + m, C.z - 0.4f});
    }
    // The layers go outward from the dial at 0.4 to the marks at 0.5 and the hands at 0.65, so the
    // hands pass in front of the marks. This long hand points straight up.
    caja_de("manecillas", {C.x - 0.25f, C.y - 0.6f, C.z - 0.65f}, {C.x + 0.25f, C.y + 0.8f * rr, C.z - 0.5f});
    // Seen from -z the frame's +x is on the viewer's left: the short hand points at nine.
    caja_de("manecillas", {C.x - 0.6f, C.y - 0.3f, C.z - 0.65f}, {C.x + 0.55f * rr, C.y + 0.3f, C.z - 0.5f});
    // Drum, dome and spire.
    const float rd = 0.42f * std::min(float(ancho_torre), tz1 - tz0);
    const Vector3 base(tx, ty1, (tz0 + tz1) / 2);
    const float th = float(alto_tambor);
    K::_cono(_st(mapa, "torre"), base, {0, 1, 0}, rd, rd, th, 24, false, false);
    if (poner_cornisa) {
        K::_cono(_st(mapa, "dorado"), base + Vector3(0, th - 0.5f, 0), {0, 1, 0}, rd + 0.4f, rd + 0.4f, 0.5f, 24,
                 true, true);
    }
    const Vector3 cima = base + Vector3(0, th, 0);
    // The dome takes the drum's radius and is centred on its upper edge, so the two meet without a
    // ledge.
    K::_esfera(_st(mapa, "cupula"), cima, rd, 24, 10, true);
    // The spire starts 0.5 inside the dome, which leaves no gap where the curved top meets its
    // foot.
    const Vector3 aguja = cima + Vector3(0, rd - 0.5f, 0);
    K::_cono(_st(mapa, "dorado"), aguja, {0, 1, 0}, 0.4f, 0.4f, float(alto_aguja), 8, false, true);
    K::_esfera(_st(mapa, "dorado"), aguja + Vector3(0, float(alto_aguja), 0), 1.0f, 10, 6, false);
}

// Adds the poles to the shared map but returns the flags as separate nodes, one per colour in use,
// because they need the waving shader.
std::vector<std::unique_ptr<engine::MeshInstance3D>> Tribunas::_mastiles(MapaClaves& mapa, const DisenoTribuna& d, float W,
                         std::optional<float> torre) {
    std::vector<std::unique_ptr<engine::MeshInstance3D>> nodos;
    if (!poner_mastiles || cantidad_mastiles <= 0) {
        return nodos;
    }
    const size_t colores = _mats_banderas.size();
    // Flags of one colour are gathered in one list, so the number of nodes follows the colours and
    // not the masts.
    std::vector<ListaTriangulos> telas(colores);
    const float z = d.zf + 2.5f, rm = float(grosor_mastil) / 2, am = float(alto_mastil);
    const float libre_torre = float(ancho_torre) / 2 + 2.0f;
    for (int m = 0; m < cantidad_mastiles; ++m) {
        // Masts stand in the middle of equal shares of the width: four on 100 are at -37.5, -12.5,
        // 12.5 and 37.5.
        const float x = -d.mx + W * (float(m) + 0.5f) / float(cantidad_mastiles);
        if (torre && std::abs(x - *torre) <= libre_torre) {
            continue;
        }
        K::_cono(_st(mapa, "mastil"), {x, d.y_tope, z}, {0, 1, 0}, rm, rm, am, 8, false, true);
        if (poner_cornisa) {
            K::_esfera(_st(mapa, "dorado"), {x, d.y_tope + am + 0.4f, z}, 0.6f, 8, 5, false);
        }
        if (colores == 0) {
            continue;
        }
        // Colours go round by mast number: with three colours, the fourth mast takes the first
        // again. Masts skipped for the tower still count.
        ListaTriangulos& tela = telas[size_t(m) % colores];
        // The cloth begins at the pole's surface rather than at its axis.
        const float x0 = x + rm, ab = float(ancho_bandera);
        const float y1 = d.y_tope + am - 0.4f, y0 = y1 - float(alto_bandera);
        // Eight strips give the vertex stage points to bend. u grows from 0 at the pole to 1 at
        // the free edge, which SHADER_BANDERAS relies on to hold the flag in place.
        for (int s = 0; s < 8; ++s) {
            const float t0 = float(s) / 8, t1 = float(s + 1) / 8;
            const Vector3 p[4] = {{x0 + ab * t0, y1, z}, {x0 + ab * t1, y1, z}, {x0 + ab * t1, y0, z}, {x0 + ab * t0, y0, z}};
            const Vector2 uv[4] = {{t0, 1}, {t1, 1}, {t1, 0}, {t0, 0}};
            K::_quad_uv(tela, p, uv, {0, 0, -1});
        }
    }
    for (size_t c = 0; c < colores; ++c) {
        // A colour may have no flag, for instance when there are fewer masts than colours.
        if (telas[c].datos.positions.empty()) {
            continue;
        }
        auto malla = std::make_shared<engine::ArrayMesh>();
        malla->add_surface(telas[c].datos, _mats_banderas[c], "bandera");
        auto nodo = std::make_unique<engine::MeshInstance3D>("banderas_" + std::to_string(c));
        nodo->set_mesh(std::move(malla));
        nodo->set_material_override(_mats_banderas[c]);
        nodo->cast_shadow = false;
        // The shader moves vertices beyond the mesh's own bounds, so the margin keeps a waving
        // flag from being culled too soon; a strength of 1.2 gives 3.4.
        nodo->extra_cull_margin = float(2.0 * fuerza_viento + 1.0);
        nodos.push_back(std::move(nodo));
    }
    return nodos;
}

// ---- Crowd ---------------------------------------------------------------------------------

std::vector<std::string> Tribunas::candidatos_lamina() const {
    // Order is priority, since _cargar_lamina takes the first path that loads. ruta_lamina comes
    // first, then files found in the folders; a repeated path keeps its earlier place.
    std::vector<std::string> r;
    auto agregar = [&](const std::string& ruta) {
        if (std::find(r.begin(), r.end(), ruta) == r.end()) {
            r.push_back(ruta);
        }
    };
    auto termina_png = [](const std::string& n) {
        // Without this test the subtraction below would wrap round for short names.
        if (n.size() < 4) {
            return false;
        }
        std::string fin = n.substr(n.size() - 4);
        // The extension matches in either case, while the file name's beginning must match
        // exactly.
        std::transform(fin.begin(), fin.end(), fin.begin(), [](unsigned char c) { return std::tolower(c); });
        return fin == ".png";
    };
    if (!ruta_lamina.empty()) {
        agregar(ruta_lamina);
    }
    if (!is_inside_tree()) {
        return r;
    }
    const engine::ResourceLoader& rl = tree().resources();
    std::function<void(const std::string&, int)> recorrer = [&](const std::string& carpeta, int nivel) {
        const std::string pre = carpeta.empty() ? "" : carpeta + "/";
        // Taken by value because the name may be shortened below.
        for (std::string f : rl.list_files(carpeta)) {
            if (f.starts_with(".")) {
                continue;
            }
            // Dropping the seven characters of ".import" turns "Publico_Tribunas.png.import" into
            // the image's own name. An image is thus found from its import entry alone, and
            // agregar removes the duplicate if both are listed.
            if (f.ends_with(".import")) {
                f.resize(f.size() - 7);
            }
            if (f.starts_with("Publico_Tribunas") && termina_png(f)) {
                agregar(pre + f);
            }
        }
        // The root is level 0, so files are searched down to three folders deep.
        if (nivel >= 3) {
            return;
        }
        for (const std::string& sub : rl.list_folders(carpeta)) {
            if (sub.starts_with(".") || sub == "addons") {
                continue;
            }
            recorrer(pre + sub, nivel + 1);
        }
    };
    recorrer("", 0);
    return r;
}

// Goes through the candidates until one loads. Null means no sheet was available, and _publico
// then adds no crowd.
std::shared_ptr<engine::Texture> Tribunas::_cargar_lamina() {
    if (!is_inside_tree()) {
        return nullptr;
    }
    engine::ResourceLoader& rl = tree().resources();
    for (const std::string& ruta : candidatos_lamina()) {
        if (!rl.exists(ruta)) {
            continue;
        }
        auto tex = rl.load_as<engine::Texture>(ruta);
        if (tex == nullptr) {
            continue;
        }
        engine::log_info("Tribunas", "Publico listo con " + ruta);
        // Without pixel data no new texture can be made, so the loaded one is used with the
        // settings it has.
        if (tex->image() == nullptr) {
            return tex;
        }
        // Filtering is set on a new texture made from the same image, leaving the loaded one's
        // settings as they were.
        auto nueva = engine::Texture::from_image(tex->image());
        nueva->mipmaps = true;
        nueva->filter = engine::TextureFilter::Linear;
        return nueva;
    }
    engine::log_warn("Tribunas",
                     "FALTA LA LAMINA DEL PUBLICO: guarda Publico_Tribunas.png dentro de la carpeta del proyecto.");
    return nullptr;
}

std::shared_ptr<engine::Texture> Tribunas::_textura_paleta() const {
    auto tex = engine::Texture::from_image(imagen_paleta(colores_camisas, colores_pantalones, colores_llamativos));
    // Palette entries are separate colours, so neighbouring pixels must not be blended.
    tex->filter = engine::TextureFilter::Nearest;
    tex->mipmaps = false;
    tex->repeat = false;
    return tex;
}

// Makes the one crowd material the stands share, which lets _process update the whole crowd
// through a single object. It also refreshes _lamina, which _publico checks before seating anyone.
std::shared_ptr<engine::ShaderMaterial> Tribunas::_material_publico() {
    _lamina = _cargar_lamina();
    auto m = std::make_shared<engine::ShaderMaterial>(SHADER_PUBLICO);
    m->unshaded = true;
    m->cull_mode = engine::CullMode::Disabled;
    m->transparency = engine::Transparency::AlphaScissor;
    m->alpha_scissor_threshold = 0.5f;
    m->shadow_casting = false;
    // A zero or negative count becomes 1, as the shader divides by both.
    const int P = std::max(1, personas_en_lamina), Q = std::max(1, poses_en_lamina);
    if (_lamina != nullptr) {
        m->set_texture_parameter("lamina", _lamina);
        m->set_parameter("ancho_m", ancho_carta(_lamina->width(), _lamina->height(), P, Q));
    } else {
        m->set_parameter("ancho_m", 1.35);
    }
    m->set_parameter("personas", double(P));
    m->set_parameter("poses", double(Q));
    m->set_parameter("alto_m", 2.7);
    m->set_parameter("escala", tamano_personas);
    m->set_parameter("ola_radio", radio_emocion);
    // Far from any stand, so nobody is roused by the wave until _actualizar_ola finds horses.
    m->set_parameter("ola_pos", Vector3(99999.0f, 0.0f, 99999.0f));
    const bool editor = is_inside_tree() && tree().is_editor();
    m->set_parameter("fiebre", editor && celebrar_en_editor ? 1.0 : 0.0);
    m->set_parameter("inclinacion", std::clamp(inclinar_publico, 0.0, 1.0));
    m->set_parameter("brillo", brillo_publico);
    m->set_parameter("inquietud", inquietud);
    m->set_parameter("flashes", poner_flashes ? 1.0 : 0.0);
    m->set_parameter("lineal", 1.0);  // our renderer decodes colour textures and encodes the output
    // With 0 the shader compares a fraction below 1 against 1, so nobody is recoloured.
    m->set_parameter("cambiar_ropa", cambiar_color_ropa ? std::clamp(porcentaje_ropa_cambiada, 0.0, 1.0) : 0.0);
    m->set_texture_parameter("paleta", _textura_paleta());
    m->set_parameter("llamativos", std::clamp(porcentaje_llamativos, 0.0, 1.0));
    // At least 1, matching the single fallback colour imagen_paleta uses for an empty list.
    m->set_parameter("cant_llamativos", double(std::max<size_t>(1, items_lista(colores_llamativos).size())));
    m->set_parameter("voltear", voltear_al_azar ? 1.0 : 0.0);
    return m;
}

// Hands the stand's layout to llenar_publico so that people land on the seats built in _construir,
// then wraps the cards in a mesh node.
void Tribunas::_publico(engine::Node3D& sosten, const DisenoTribuna& d, const std::string& nombre) {
    if (_lamina == nullptr || _mat_publico == nullptr) {
        return;
    }
    FilasPublico f;
    f.mx = d.mx;
    f.z0 = d.z0;
    f.huella = d.huella;
    f.escalones = d.n;
    f.secciones = d.secciones;
    f.ancho_seccion = d.ancho_seccion;
    f.zf = d.zf;
    f.alto_podio = float(alto_podio);
    f.alto_grada = float(alto_grada);
    f.fondo_asiento = float(fondo_asiento);
    f.ancho_pasillo = float(ancho_pasillo);
    f.ocupacion = ocupacion;
    f.separacion = separacion_personas;
    f.sombra_bajo_techo = sombra_bajo_techo;
    // The name gives stands different crowds and semilla_publico varies them together. Going
    // through a signed 64-bit value makes a negative setting wrap in a defined way: -1 gives the
    // hash minus one.
    f.semilla = hash_nombre(nombre) + std::uint64_t(std::int64_t(semilla_publico));
    engine::SurfaceArrays datos;
    if (!llenar_publico(f, datos)) {
        return;
    }
    auto malla = std::make_shared<engine::ArrayMesh>();
    malla->add_surface(std::move(datos), _mat_publico, "publico");
    auto nodo = std::make_unique<engine::MeshInstance3D>("publico");
    nodo->set_mesh(std::move(malla));
    nodo->set_material_override(_mat_publico);
    nodo->cast_shadow = false;
    // In the mesh a card is just a point, so its bounds lack the card's size. The tallest person
    // is 2.7 x 1.06 plus a jump of 0.1, about 2.96 before scaling, which 3 covers.
    nodo->extra_cull_margin = float(3.0 * tamano_personas);
    sosten.add_child(std::move(nodo));
}

// Centres the wave on the average position of the horses. If the track or the horses are not
// found, the last position stays in force.
void Tribunas::_actualizar_ola() {
    if (_mat_publico == nullptr || parent() == nullptr) {
        return;
    }
    const engine::Node* pista = parent()->find_child_by_name(nombre_pista);
    // The search result must be a direct sibling of this node; a node of that name elsewhere is
    // ignored.
    if (pista == nullptr || pista->parent() != parent()) {
        return;
    }
    Vector3 suma(0.0f);
    int n = 0;
    for (const auto& hijo : pista->children()) {
        auto* h = dynamic_cast<const engine::Node3D*>(hijo.get());
        if (h != nullptr && h->name().starts_with("Enrutador_Caballo")) {
            suma += h->global_position();
            ++n;
        }
    }
    if (n > 0) {
        _mat_publico->set_parameter("ola_pos", suma / float(n));
    }
}

// Yields 0 outside the tree or without a race manager, so the crowd calms down instead of keeping
// an old value.
double Tribunas::_leer_fiebre() const {
    if (!is_inside_tree()) {
        return 0.0;
    }
    auto* gestor = dynamic_cast<GestorNivel*>(tree().root().get_node_or_null("GestorNivel"));
    if (gestor == nullptr) {
        return 0.0;
    }
    return fiebre_objetivo(gestor->obtener_distancia_lider_hasta_meta(), metros_fiebre);
}

void Tribunas::_ready() {
    tree().call_deferred(*this, [this] { _reconstruir(); });
    set_process(true);  // the crowd needs the per-frame update in the game too
}

// The editor branch polls for changes and returns, so wave and race fever run in the game alone.
// There the wave is refreshed about 20 times a second and the fever's goal about 4 times, while
// the easing runs each frame.
void Tribunas::_process(double delta) {
    if (tree().is_editor()) {
        sondear(delta);
        _reloj_editor += delta;
        if (_reloj_editor >= 0.5) {
            _reloj_editor = 0.0;
            if (_mat_publico != nullptr) {
                // Written again twice a second, which is how the switch takes effect without a
                // rebuild.
                _mat_publico->set_parameter("fiebre", celebrar_en_editor ? 1.0 : 0.0);
            }
        }
        return;
    }
    _reloj_ola += delta;
    if (_reloj_ola >= 0.05) {
        _reloj_ola = 0.0;
        _actualizar_ola();
    }
    _reloj_fiebre += delta;
    if (_reloj_fiebre >= 0.25) {
        _reloj_fiebre = 0.0;
        _fiebre_objetivo = _leer_fiebre();
    }
    // Easing hides the quarter-second steps of the goal: from 0 toward 1, a frame of 0.016 s moves
    // the value to 0.032.
    _fiebre = suavizar_fiebre(_fiebre, _fiebre_objetivo, delta);
    if (_mat_publico != nullptr) {
        _mat_publico->set_parameter("fiebre", _fiebre);
    }
}

}  // namespace zrv
