// The procedural gallop every breed model's gait script shares. It sits on the breed model
// (under its horse router), poses the model's skeleton each frame from the router's speed
// (stride rate, strength and stride stretch eased toward the speed laws' targets), keeps each
// horse's own phase and rate so the field never moves in step, and feeds the rider's bounce
// (the rhythm link). Without a router, or in the level editor, it runs a three-stage preview.
// The four breed scripts derive from it and add their bone addressing and extras.
#pragma once

#include "Caballos/ModeloGalope.h"

#include "engine/core/ClassInfo.h"
#include "engine/core/Ref.h"
#include "engine/scene3d/Node3D.h"
#include "engine/scene3d/PathFollow3D.h"
#include "engine/scene3d/Skeleton3D.h"

namespace zrv {

class CaballoGalope : public engine::Node3D {
public:
    // Tunables shared by the four breeds (each breed sets its own defaults).
    bool activo = true;
    bool usar_etapas = true;          // switched off for good at the first race frame
    double segundos_por_etapa = 3.0;  // s
    double trancos_etapa_1 = 1.6;     // strides/s
    double trancos_etapa_2 = 2.0;
    double trancos_etapa_3 = 2.4;
    double fuerza_etapa_1 = 0.7;
    double fuerza_etapa_2 = 0.85;
    double fuerza_etapa_3 = 1.0;  // also the racing strength ceiling
    bool repetir_etapas = true;
    bool seguir_velocidad = true;
    double velocidad_crucero = 20.0;  // m/s
    double trancos_crucero = 2.1;
    double velocidad_tope = 30.0;  // m/s
    double trancos_tope = 2.8;
    double velocidad_minima = 1.0;  // m/s
    double suavizado_galope = 3.0;  // 1/s
    double variacion_ritmo = 0.05;
    double zancada_lenta = 0.7;
    double zancada_tope = 1.3;
    double desfase_jinete = 0.62;  // strides
    double pezuna_derecha_desde = 0.7;
    double pezuna_recta = 35.0;      // deg
    double amortiguar_apoyo = 20.0;  // deg
    double alcance_traseras = 30.0;  // deg
    double doblar_menudillo_trasero = 25.0;
    double bajar_cola = 10.0;
    // Leg-cycle and body knobs every breed has, with per-breed defaults.
    double tiempo_apoyo = 0.3;
    double alcance_delanteras = 34.0;
    double doblar_codo = 10.0;
    double doblar_rodilla_delantera = 60.0;
    double doblar_menudillo_delantero = 25.0;
    double doblar_babilla = 25.0;
    double doblar_corvejon = 50.0;
    double rebote_cuerpo = 0.05;  // skeleton units
    double bajar_cuerpo = 0.1;
    double cabeceo_cuello = 6.0;  // deg
    double estirar_cuello = 25.0;
    double subir_nariz = 10.0;
    double mover_cola = 15.0;

    static void bind_class(engine::ClassInfo<CaballoGalope>& clase);

    // Restarts the preview at stage 1.
    void arrancar() { _t = 0.0; }

    // State others (and tests) read.
    double fase() const { return _fase; }
    double ritmo_propio() const { return _ritmo_propio; }
    double velocidad_medida() const { return _vel; }
    double trancos_suaves() const { return _trancos_suaves; }
    double fuerza_suave() const { return _fuerza_suave; }
    double estiramiento() const { return _estirar; }
    bool corriendo() const { return !_enrutador.is_null(); }
    engine::Skeleton3D* esqueleto() const { return _esqueleto.get(); }
    engine::Node* jinete() const { return _jinete.get(); }
    // One frame of the gait; the per-frame update calls it.
    void paso(double delta);
    // Finds the skeleton and prepares it again (the breeds that refit call it from setters).
    void preparar();

protected:
    explicit CaballoGalope(std::string name) : engine::Node3D(std::move(name)) {}

    void _ready() override;
    void _process(double delta) override;

    // Breed hooks.
    virtual bool _esqueleto_sirve(const engine::Skeleton3D& esqueleto) const;
    virtual void _buscar_huesos(engine::Skeleton3D& esqueleto) = 0;
    virtual void _primer_cuadro_carrera(engine::PathFollow3D& enrutador) {}
    virtual void _fin_paso_pista() {}
    virtual double _desfase_del_jinete() const { return desfase_jinete; }
    virtual void _tras_enlace(double fuerza) {}
    virtual void _en_previa(double e) {}
    virtual void _posar(engine::Skeleton3D& esqueleto, double fuerza) = 0;

    ParametrosPata _parametros_pata(bool delantera, double amortiguar) const;
    LeyVelocidad _ley() const;

    double _fase = 0.0;  // strides, [0, 1)
    double _ritmo_propio = 1.0;
    double _t = 0.0;              // s, preview clock
    double _vel = 0.0;            // m/s
    double _ultimo_offset = 0.0;  // m
    double _trancos_suaves = 0.0;
    double _fuerza_suave = 0.0;
    double _estirar = 1.0;
    engine::Ref<engine::PathFollow3D> _enrutador;
    engine::Ref<engine::Node> _jinete;
    engine::Ref<engine::Skeleton3D> _esqueleto;

private:
    void _paso_pista(double delta);
    void _enlace_jinete(double trancos_efectivos);
};

// The first node below `desde` (depth first, each child before its own children) that has
// the method `latigazo`; null when none.
engine::Node* buscar_jinete(const engine::Node& desde);

}  // namespace zrv
