// The gait of the breeds whose rest pose is not a standing pose (cuartomilla and ingles):
// before it animates it measures the rest pose and fits a standing pose to it (legs shaped and
// equalised in pairs, hooves levelled, neck turn measured), then gallops on top of that with
// the swing shared between two joints, a lighter bounce, a nodding head and a swaying tail.
// Setting `alargar_cuerpo` or `alzar_cuerpo` by name refits at once.
#pragma once

#include "Caballos/AjusteReposo.h"
#include "Caballos/CaballoGalope.h"

#include <string>

namespace zrv {

class CaballoAjustado : public CaballoGalope {
public:
    double enderezar_patas = 1.0;
    double enderezar_cuello = 1.0;
    double amortiguar_traseras = 4.0;  // deg
    double separar_delanteras = 0.22;  // strides
    double separar_traseras = 0.12;
    double reparto_hombro = 0.45;
    double reparto_cadera = 0.6;
    double angulo_brazo = 10.0;  // deg
    double angulo_cuartilla = 25.0;
    double angulo_muslo = 28.0;
    double angulo_pierna = 28.0;
    double igualar_largo = 1.0;
    double alargar_cuerpo = 1.0;  // setting it refits
    double alzar_cuerpo = 1.0;    // setting it refits
    double cabeceo_cabeza = 6.0;  // deg
    double mecer_cola = 10.0;     // deg
    std::string hueso_cuello = "bone_6";
    std::string hueso_cabeza = "bone_9";

    static void bind_class(engine::ClassInfo<CaballoAjustado>& clase);

    void set_alargar_cuerpo(double valor);
    void set_alzar_cuerpo(double valor);

    const ResultadoAjuste& ajuste() const { return _ajuste; }
    const HuesosAjuste& huesos() const { return _huesos; }
    double retraso_rebote() const { return 0.62 + 0.6 * (separar_delanteras - 0.12); }

protected:
    explicit CaballoAjustado(std::string name);

    // The bones this breed drives, looked up on the plain copy of the skeleton.
    virtual HuesosAjuste _buscar_huesos_de(const EsqueletoPlano& esqueleto) const = 0;
    virtual std::string _hueso_frente() const = 0;
    virtual bool _tres_d() const = 0;
    // Tail (and mane) on top of the shared body.
    virtual void _posar_cola(engine::Skeleton3D& esqueleto, double fuerza) = 0;

    void _buscar_huesos(engine::Skeleton3D& esqueleto) override;
    double _desfase_del_jinete() const override {
        return desfase_jinete + (retraso_rebote() - 0.62);
    }
    void _en_previa(double e) override;
    void _posar(engine::Skeleton3D& esqueleto, double fuerza) override;

    // A turn about the bone's side axis through the pose rule (counter-scale · G · scale).
    void _poner_giro(engine::Skeleton3D& esqueleto, int hueso, const engine::Basis& giro) const;
    void _poner_lateral(engine::Skeleton3D& esqueleto, int hueso, double grados) const;
    // Nod about the side axis, then a sway about the up axis on top of it.
    void _poner_cabeceo_y_vaiven(engine::Skeleton3D& esqueleto, int hueso, double cabeceo,
                                 double vaiven) const;

    ResultadoAjuste _ajuste;
    HuesosAjuste _huesos;

private:
    void _reajustar();
};

}  // namespace zrv
