// The coat painter, a child of the race scene's root named `Pelajes`. 0.3 s after it is ready
// (also while the start screen pauses the tree) it paints every horse router's visible model:
// the player's in the exact chosen coat, the rivals from a dealt deck with a small variation of
// tone, except up to two rival quarter horses that keep their own texture. Its coat material
// keeps the light and shade of the model's own texture and adds a hair grain. The silks
// selector and the multiplayer challenge use its table, the player's coat and `_pintar`,
// `_esqueleto`, `_mallas_cuerpo` and `_vestir_malla`.
#pragma once

#include "Caballos/TablaPelajes.h"

#include "engine/core/ClassInfo.h"
#include "engine/core/Node.h"
#include "engine/math/Math.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {
class Material;
class MeshInstance3D;
class ShaderMaterial;
class Skeleton3D;
class Texture;
}  // namespace engine

namespace zrv {

// The coat shader's code (GLSL hooks of the engine's shader materials).
extern const char* const SHADER_PELAJE;

class Pelajes final : public engine::Node {
public:
    bool activo = true;
    int pelaje_jugador = PELAJE_BLANCO;  // 0 to 10; anything else paints blanco
    std::string ruta_pelo = "Caballos/Pelaje/fabrics_0037_ao_1k.jpg";
    std::string ruta_normal = "Caballos/Pelaje/fabrics_0037_normal_opengl_1k.png";
    double escala_pelo = 3.0;  // grain repeats per unit of the model's own space
    bool pelo_generado = false;
    double grano_pelo = 2.0;
    int detalle_pelo = 3;
    double relieve_pelo = 6.0;
    double fuerza_pelo = 0.6;
    double fuerza_relieve = 0.5;
    double fuerza_original = 1.0;
    double brillo = 1.0;
    double variar_tono = 0.12;
    double aspereza = 0.7;
    std::string nombre_jugador = "Enrutador_Caballo1";
    bool mostrar_diagnostico = true;
    int maximo_claros = 4;
    int maximo_blancos = 1;
    int cuartomilla_originales = 2;
    engine::Dictionary medias_texturas = medias_por_defecto();

    static engine::Dictionary medias_por_defecto();
    static void bind_class(engine::ClassInfo<Pelajes>& clase);

    Pelajes() : engine::Node("Pelajes") {}

    // The coat shader: empty until the paint of all horses has started.
    const std::string& _shader_codigo() const { return _shader; }
    bool pintado() const { return !_shader.empty(); }

    // Paints every horse router of the current scene (the 0.3 s timer runs it).
    void pintar_todos();
    // Paints the router's visible `Caballo*` models; returns the materials replaced.
    int _pintar(engine::Node& enrutador, const engine::Color& color);
    // The first skeleton under `nodo`, breadth-first, `nodo` included.
    engine::Skeleton3D* _esqueleto(engine::Node& nodo) const;
    // Meshes with a mesh resource under `nodo`, not entering bone attachments (rider, tack).
    std::vector<engine::MeshInstance3D*> _mallas_cuerpo(engine::Node& nodo) const;
    // Replaces the mesh's standard materials by coat materials; returns how many.
    int _vestir_malla(engine::MeshInstance3D& malla, const engine::Color& color);

    // A coat material over `base` (the replaced material's albedo texture, or none).
    std::shared_ptr<engine::ShaderMaterial>
    material_pelaje(const std::shared_ptr<engine::Texture>& base, const engine::Color& color);
    static bool es_material_pelaje(const engine::Material* material);
    // Mean brightness of a base texture (linearised), from `medias_texturas` when listed.
    double media_textura(const std::shared_ptr<engine::Texture>& textura);

protected:
    void _ready() override;

private:
    void _preparar_pelo();
    void _validar_pelaje() { pelaje_jugador = pelaje_valido(pelaje_jugador); }

    std::string _shader;
    std::shared_ptr<engine::Texture> _pelo;
    std::shared_ptr<engine::Texture> _pelo_normal;
    double _media_pelo = 0.75;
    std::unordered_map<std::string, double> _medias_medidas;
};

}  // namespace zrv
