/*
 * Finds the sibling boxes whose names match a prefix and gives each one a holder node that a
 * derived class fills with geometry. A rebuild records a signature, clears the earlier holders,
 * gets the materials, and then places and fills one holder per box. Derived classes collect
 * triangles by key, and colocar_mallas turns each key into a mesh with the material of the same
 * key. Polling begins in _ready and advances in _process.
 */
#include "scenery/venue/VestidorCajas.h"

#include "engine/core/SceneTree.h"
#include "engine/resources/ResourceLoader.h"
#include "engine/resources/Texture.h"

#include <cstdio>

namespace zrv {

// A linear search in which the first match wins, so a duplicate key later in the list has no
// effect. An unknown key gives null, which callers must handle.
std::shared_ptr<engine::Material> buscar_material(const MaterialesVestido& mats, const std::string& clave) {
    for (const auto& [k, m] : mats) {
        if (k == clave) {
            return m;
        }
    }
    return nullptr;
}

void VestidorCajas::bind_class(engine::ClassInfo<VestidorCajas>& clase) {
    auto r = &VestidorCajas::_pedir_reconstruccion;
    clase.tunable("prefijo_cajas", &VestidorCajas::prefijo_cajas, r)
        .tunable("ocultar_cajas", &VestidorCajas::ocultar_cajas, r)
        .tunable("sin_sombreado", &VestidorCajas::sin_sombreado, r);
}

// The pointers are borrowed from the parent's children and stay valid only while those nodes live.
// Only direct children count, in child order.
std::vector<engine::CSGBox3D*> VestidorCajas::_cajas() const {
    std::vector<engine::CSGBox3D*> r;
    const engine::Node* padre = parent();
    if (padre == nullptr) {
        return r;
    }
    for (const auto& hijo : padre->children()) {
        auto* caja = dynamic_cast<engine::CSGBox3D*>(hijo.get());
        // A prefix test, so "Tribuna" also accepts "Tribuna2" and "TribunaNorte".
        if (caja != nullptr && caja->name().starts_with(prefijo_cajas)) {
            r.push_back(caja);
        }
    }
    return r;
}

ReglaMarco VestidorCajas::regla_marco(const engine::CSGBox3D&) const { return {}; }

ListaTriangulos& VestidorCajas::_st(MapaClaves& mapa, const std::string& clave) { return mapa.obtener(clave); }

std::string VestidorCajas::texto_caja(const engine::CSGBox3D& caja) {
    const engine::Transform3D t = caja.global_transform();
    std::string s = caja.name() + ":";
    char num[48];
    for (int c = 0; c < 3; ++c) {
        for (int f = 0; f < 3; ++f) {
            // Five significant digits hide tiny float noise: 1234.56 and 1234.57 both print as
            // 1234.6, so such a shift leaves the signature unchanged.
            std::snprintf(num, sizeof num, "%.5g,", t.basis[c][f]);
            s += num;
        }
    }
    std::snprintf(num, sizeof num, "%.5g,%.5g,%.5g|", t.origin.x, t.origin.y, t.origin.z);
    s += num;
    // Only width and depth are written, the same two sizes that marco_de_caja uses; a change of
    // height alone does not alter this text.
    std::snprintf(num, sizeof num, "%.5g,%.5g;", caja.width, caja.depth);
    return s + num;
}

std::string VestidorCajas::_calcular_firma() const {
    std::string s = texto_tunables();
    for (const engine::CSGBox3D* caja : _cajas()) {
        s += texto_caja(*caja);
    }
    return s;
}

void VestidorCajas::_reconstruir() {
    _reconstruccion_pedida = false;
    // Global transforms and the resource loader both depend on the tree.
    if (!is_inside_tree()) {
        return;
    }
    _firma = _calcular_firma();
    // This prefix has to agree with the holder names built below, or old holders would pile up
    // beside the new ones.
    liberar_generados({"_Vestido"}, false);
    const MaterialesVestido mats = _materiales();
    const std::vector<engine::CSGBox3D*> cajas = _cajas();
    antes_de_vestir(cajas);
    // Frames are in world space while a holder's transform is relative to this node. With no
    // rotation or scale, a node at x = 10 and a frame at x = 25 give a local x of 15.
    const engine::Transform3D inversa = global_transform().affine_inverse();
    for (size_t i = 0; i < cajas.size(); ++i) {
        engine::CSGBox3D& caja = *cajas[i];
        // Hidden boxes are still found by _cajas, so switching ocultar_cajas off shows them again
        // at the next rebuild.
        caja.set_visible(!ocultar_cajas);
        const MarcoCaja m = marco_de_caja(caja.global_transform(), caja.width, caja.depth, regla_marco(caja));
        auto sosten = std::make_unique<engine::Node3D>("_Vestido_" + caja.name());
        // Taken before the move, because sosten is null afterwards while the node lives on under
        // its new owner.
        engine::Node3D& ref = *sosten;
        add_child(std::move(sosten));
        ref.set_transform(inversa * m.marco);
        _construir(ref, m.ancho, m.fondo, mats, caja, i);
    }
}

void VestidorCajas::colocar_mallas(engine::Node3D& sosten, const MapaClaves& mapa, const MaterialesVestido& mats) {
    for (const auto& [clave, lista] : mapa.claves()) {
        std::shared_ptr<engine::Material> mat = buscar_material(mats, clave);
        // A key without a material or without vertices produces no node, so a null material is a
        // simple way to leave a part out.
        if (mat == nullptr || lista->datos.positions.empty()) {
            continue;
        }
        auto malla = std::make_shared<engine::ArrayMesh>();
        malla->add_surface(lista->datos, mat, clave);
        auto nodo = std::make_unique<engine::MeshInstance3D>(clave);
        nodo->set_mesh(std::move(malla));
        nodo->set_material_override(mat);
        nodo->static_merge = true;
        sosten.add_child(std::move(nodo));
    }
}

// Creates a new material on every call, which lets material_metal change its copy without
// affecting others.
std::shared_ptr<engine::StandardMaterial3D> VestidorCajas::material_liso(const std::string& hex) const {
    auto m = engine::StandardMaterial3D::create(color_hex(hex));
    m->unshaded = sin_sombreado;
    return m;
}

std::shared_ptr<engine::StandardMaterial3D> VestidorCajas::material_metal(const std::string& hex, float metal,
                                                                          float aspereza) const {
    auto m = material_liso(hex);
    m->metallic = metal;
    m->roughness = aspereza;
    return m;
}

std::shared_ptr<engine::Material> VestidorCajas::material_logo(const std::string& ruta) const {
    // The order matters: tree() is reached only once the node is known to be inside one.
    if (ruta.empty() || !is_inside_tree() || !tree().resources().exists(ruta)) {
        return nullptr;
    }
    auto tex = tree().resources().load_as<engine::Texture>(ruta);
    if (tex == nullptr) {
        return nullptr;
    }
    auto m = engine::StandardMaterial3D::create();
    m->albedo_texture = tex;
    m->transparency = engine::Transparency::AlphaScissor;
    // Texels are either kept or dropped: alpha 0.4 disappears and 0.6 is drawn solid, so the logo
    // needs no blending order.
    m->alpha_scissor_threshold = 0.5f;
    m->cull_mode = engine::CullMode::Disabled;
    m->unshaded = sin_sombreado;
    return m;
}

void VestidorCajas::_ready() { empezar_sondeo(); }

void VestidorCajas::_process(double delta) { sondear(delta); }

}  // namespace zrv
