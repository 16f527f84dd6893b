#include "scenery/trackside/Barandas.h"

#include "race/TrackPath.h"

#include "engine/resources/Image.h"
#include "engine/resources/StandardMaterial3D.h"

#include <algorithm>
#include <cmath>

namespace zrv {

using engine::Vector3;

void Barandas::bind_class(engine::ClassInfo<Barandas>& clase) {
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
}

std::shared_ptr<engine::Image> imagen_rombo() {
    auto img = engine::Image::create(32, 32, engine::ImageFormat::RGBA8);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const int a = (x + y) % 32;
            const int b = (x - y + 32) % 32;
            const bool hilo = std::abs(a - 16) > 14 || std::abs(b - 16) > 14;
            img->set_pixel(x, y, engine::Color(1, 1, 1, hilo ? 1.0f : 0.0f));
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
    malla->transparency = engine::Transparency::AlphaScissor;
    malla->alpha_scissor_threshold = 0.5f;
    malla->cull_mode = engine::CullMode::Disabled;
    return {{"tubo", tubo}, {"base", base}, {"malla", malla}};
}

std::vector<Vector3> Barandas::postes_en_ovalo(const OvaloGlobal& ovalo, double offset, double paso,
                                               std::vector<Vector3>* laterales) {
    std::vector<Vector3> postes;
    paso = std::max(paso, 1.0);
    for (int i = 0;; ++i) {
        const double d = i * paso;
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
    _limpiar_barandas_anteriores();
    // Only the tube style is built; any other value falls back to it rather than leave the
    // track without rails.
    const MaterialesTubo mats = _materiales_tubo();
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

void Barandas::_armar_tubos(const std::vector<Vector3>& puntos, const std::vector<Vector3>& hacia_pista,
                            double h_d, const std::string& estilo, const MaterialesTubo& mats,
                            const std::string& nombre) {
    if (puntos.size() < 2) {
        return;
    }
    const float h = float(h_d);
    const Vector3 up(0, 1, 0);
    MapaClaves mapa;
    ListaTriangulos& base = KitMallas::_st(mapa, "base");
    ListaTriangulos& tubo = KitMallas::_st(mapa, "tubo");
    auto cilindro = [&](ListaTriangulos& st, const Vector3& a, const Vector3& b, float r, bool tapa) {
        const float largo = glm::length(b - a);
        if (largo > 1e-5f) {
            KitMallas::_cono(st, a, b - a, r, r, largo, 6, false, tapa);
        }
    };
    auto manguito = [&](const Vector3& desde, const Vector3& hasta, float r) {
        const Vector3 dir = hasta - desde;
        if (glm::length(dir) > 1e-5f) {
            const Vector3 e = glm::normalize(dir);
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
            const Vector3 a = p + Vector3(0, h - 0.9f, 0);
            const Vector3 b = p + Vector3(0, h - 0.25f, 0) + d * v * 0.35f;
            const Vector3 c = p + Vector3(0, h, 0) + d * v;
            const Vector3 c2 = q + Vector3(0, h, 0) + dq * v;
            cilindro(tubo, p, a, r, false);
            cilindro(tubo, a, b, r, false);
            KitMallas::_esfera(tubo, b, r, 6, 3, false);
            cilindro(tubo, b, c, r, false);
            cilindro(tubo, c, c2, rt, false);
            manguito(c, c2, rt * 1.13f);
        } else {
            cilindro(tubo, p, p + up * (h + 0.1f), r * 1.1f, true);
            const float bajo = h * 0.33f;
            cilindro(tubo, p + up * bajo, q + up * bajo, rt * 0.65f, false);
            manguito(p + up * bajo, q + up * bajo, rt * 0.95f);
            cilindro(tubo, p + up * h, q + up * h, rt * 0.8f, false);
            manguito(p + up * h, q + up * h, rt * 0.95f);
            const float D = glm::length(q - p);
            const float H = h - bajo;
            const float t = float(std::max(tamano_rombo, 1e-3));
            const Vector3 esquinas[4] = {p + up * h, q + up * h, q + up * bajo, p + up * bajo};
            const engine::Vector2 uv[4] = {{0, 0}, {D / t, 0}, {D / t, H / t}, {0, H / t}};
            KitMallas::_quad_uv(KitMallas::_st(mapa, "malla"), esquinas, uv, d);
        }
    }
    nodos_por_clave(mapa, nombre, mats);
}

}  // namespace zrv
