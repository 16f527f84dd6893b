// The reins of one horse, a child of the rider: two flat straps from the rider's hands to the
// bit rings, laid every frame along the outside of the horse's neck (pushed out of the neck's
// cross-section ellipses and smoothed), all drawn with one instanced box mesh.
#pragma once

#include "engine/core/ClassInfo.h"
#include "engine/core/Ref.h"
#include "engine/resources/MultiMesh.h"
#include "engine/resources/StandardMaterial3D.h"
#include "engine/scene3d/MultiMeshInstance3D.h"
#include "engine/scene3d/Node3D.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Skeleton3D;
class BoneAttachment3D;
}  // namespace engine

namespace zrv {

struct RazaRiendas {
    std::string cabeza;
    engine::Vector3 argolla;
    std::optional<engine::Vector3> argolla_der;
    std::vector<std::string> cuello;
    std::vector<engine::Vector3> puntos_cabeza;
    std::vector<engine::Vector3> elipses;  // (shift, half-width, half-height)
    bool manual = false;
};

// Pushes the interior points of `cuerda` out of the ellipses along the neck line, toward
// sign * side. Pure so it can be checked without a horse.
void empujar_fuera_del_cuello(std::vector<engine::Vector3>& cuerda, const std::vector<engine::Vector3>& linea,
                              const std::vector<engine::Vector3>& elipses, const engine::Vector3& lado,
                              double signo);
// n + 1 points from p to q, pushed and smoothed `vueltas` times, then pushed once more.
std::vector<engine::Vector3> tender_cuerda(const engine::Vector3& p, const engine::Vector3& q, int n, int vueltas,
                                           const std::vector<engine::Vector3>& linea,
                                           const std::vector<engine::Vector3>& elipses,
                                           const engine::Vector3& lado, double signo);

class Riendas : public engine::Node3D {
public:
    double ancho_rienda = 1.8;   // cm
    double grosor_rienda = 0.5;  // cm
    engine::Color color_rienda = engine::Color::hex("704a2b");
    double separar_del_cuello = 1.5;  // cm
    double grosor_cuello = 1.0;
    engine::Vector3 agarre_mano{0.006f, 0.0476f, -0.0149f};
    int segmentos = 10;
    int vueltas_ajuste = 3;
    double distancia_detalle = 80.0;
    int cuadros_lejos = 3;
    bool riendas_en_una_mano = true;
    bool soltar_para_latigo = true;
    double tiempo_regreso = 0.3;
    std::string caballo;
    std::string estado;

    explicit Riendas(std::string name = "Riendas") : Node3D(std::move(name)) {}
    static void bind_class(engine::ClassInfo<Riendas>& c);

    bool construido() const { return _construido; }
    const std::shared_ptr<engine::MultiMesh>& multimalla() const { return _mm; }
    const std::shared_ptr<engine::StandardMaterial3D>& material() const { return _material; }
    double mezcla_una_mano() const { return _mezcla; }
    // The last laid rope of each rein (0 left, 1 right) and the neck, in the rider's space.
    const std::vector<engine::Vector3>& cuerda(int lado) const { return _cuerdas[lado]; }
    const std::vector<engine::Vector3>& linea_cuello() const { return _linea; }
    const std::vector<engine::Vector3>& elipses_cuello() const { return _elipses; }
    engine::Vector3 lado_caballo() const { return _c; }

    static const std::map<std::string, RazaRiendas>& tabla(bool copia_caballos);
    static const char* const ORDEN[4];

protected:
    // The `Caballos/Riendas` copy keeps the player's horse at full rate and has its own table.
    bool _copia_caballos = false;
    void _ready() override;
    void _process(double delta) override;

private:
    const RazaRiendas* _raza = nullptr;
    std::optional<RazaRiendas> _raza_modelo;  // from the generated model's data file
    engine::Ref<engine::Skeleton3D> _esq_caballo;
    engine::Ref<engine::Skeleton3D> _esq_jinete;
    engine::Ref<engine::BoneAttachment3D> _enganche;
    int _lomo = -1, _cabeza = -1, _manos[2] = {-1, -1};
    std::vector<int> _cuello;
    engine::Ref<engine::MultiMeshInstance3D> _nodo;
    std::shared_ptr<engine::MultiMesh> _mm;
    std::shared_ptr<engine::StandardMaterial3D> _material;
    int _cajas = 0;
    bool _construido = false;
    std::string _ultimo_mensaje;
    double _mezcla = 1.0;
    long long _contador = -1;
    bool _del_jugador = false;
    std::vector<engine::Vector3> _cuerdas[2];
    std::vector<engine::Vector3> _linea, _elipses;
    engine::Vector3 _c{0, 0, 1};

    void _mensaje(const std::string& texto);
    void _construir();
    void _recolorear();
    void _actualizar(double delta);
    const RazaRiendas* _raza_del_modelo(const engine::Skeleton3D& esq);
};

}  // namespace zrv
