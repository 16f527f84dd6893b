// The finish camera: runs along the outside of the track ahead of the leader, moves out, rises
// and narrows over the leader's last 400 m, stops on the finish line, locks its look on the line
// in front of the leaders and holds a fixed shot once a winner is known. A plain mode follows
// the leader from far to the side and plants itself at the post. Acts only while current.
#pragma once

#include "engine/core/ClassInfo.h"
#include "engine/core/Ref.h"
#include "engine/scene3d/Camera3D.h"

#include <map>
#include <optional>
#include <string>

namespace engine {
class Node3D;
class PathFollow3D;
}  // namespace engine

namespace zrv {

class GestorNivel;

// Gap behind the finish at which the camera runs for a leader r metres out: r − ahead, never
// below 0, softened around the knee over ±ahead/4.
double hueco_tras_meta(double r, double adelante);
// The look point L kept within `limite` radians of the direction to X, seen from c.
engine::Vector3 mantener_en_cuadro(const engine::Vector3& c, const engine::Vector3& l,
                                   const engine::Vector3& x, double limite);

class Camara_de_Llegada : public engine::Camera3D {
public:
    std::string camino_pista_path;
    bool toma_de_frente = true;
    bool invertir_lado = false;
    bool mostrar_diagnostico = true;
    double adelante_del_lider = 40.0;
    double metros_inicio_salida = 400.0;
    double distancia_para_plantarse = 100.0;
    double lateral_inicio = 59.0;
    double lateral_final = 126.0;
    double lateral_final_800 = 135.0;
    double altura_inicio = 1.5;
    double altura_final = 10.0;
    double altura_final_800 = 50.0;
    double fov_inicio = 50.0;
    double fov_final = 30.0;
    double zoom = 1.5;
    double zoom_800 = 1.0;
    double adelante_final = 0.0;
    double altura_mira = 4.0;
    double altura_mira_final = 4.0;
    double altura_mira_final_800 = 16.0;
    int cuantos_primeros = 3;
    int cuantos_primeros_800 = 1;
    double suavidad_mira = 3.0;
    bool fija_en_la_meta = true;
    bool fija_en_la_meta_800 = false;
    double metros_para_fijar = 30.0;
    double margen_primero = 0.7;
    bool seguir_despues_de_meta = false;
    double segundos_despues_de_meta = 4.0;
    double altura = 20.0;
    double distancia_lateral = 200.0;
    double angulo_diagonal = 40.0;
    double altura_mira_frontal = 3.0;
    bool congelar_frontal = true;

    bool _congelada = false;
    bool _plantada = false;
    std::optional<engine::Vector3> _mira_suave;
    std::optional<engine::Vector3> _mira_fija;
    double _falta_al_activar = -1.0;
    double _tiempo_despues_meta = 0.0;

    explicit Camara_de_Llegada(std::string name = "Camara_de_Llegada") : Camera3D(std::move(name)) {}
    static void bind_class(engine::ClassInfo<Camara_de_Llegada>& info);

    engine::PathFollow3D* rastreador() const;

protected:
    void _ready() override;
    void _process(double delta) override;

private:
    struct Muestra {
        engine::Vector3 punto, direccion;
    };
    GestorNivel* gestor() const;
    engine::Vector3 punto_pista(double o, double lado, double h, engine::Vector3* adelante = nullptr);
    std::optional<double> distancia_meta(const GestorNivel& g) const;
    std::optional<Muestra> muestra_meta(const GestorNivel& g);
    engine::Vector3 cruce_linea(const GestorNivel& g, const engine::Vector3& x);
    engine::Vector3 punto_corredor(engine::Node3D& router);
    std::optional<engine::Vector3> centro_lideres(GestorNivel& g, int n);
    double fov_mostrado(double f, bool recta) const;
    void mirar_suave(const engine::Vector3& objetivo, double delta);
    void mirar(const engine::Vector3& punto, double minimo);
    void de_frente(GestorNivel& g, double delta);
    void sencilla(GestorNivel& g);
    void seguir_lider(GestorNivel& g);
    void plantar_en_poste(GestorNivel& g, bool mirando_meta);
    void anotar(const std::string& linea) const;

    engine::Ref<engine::PathFollow3D> rastreador_;
    std::map<engine::ObjectId, engine::Vector3> _offset_modelo;
    bool activa_anotada_ = false;
    bool foto_anotada_ = false;
    bool sigo_anotado_ = false;
    bool lider_anotado_ = false;
};

}  // namespace zrv
