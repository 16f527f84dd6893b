// A simple seated rider of the older rig: the race rider's crouch and bounce without its
// projections, mirroring, urging or dress, with a plain automatic whip every few seconds.
#pragma once

#include "Caballos/ConLatigazo.h"

#include "engine/core/ClassInfo.h"
#include "engine/core/Ref.h"
#include "engine/scene3d/Node3D.h"

#include <map>
#include <string>

namespace engine {
class Skeleton3D;
}

namespace zrv {

class Jinete_Sentado : public engine::Node3D, public ConLatigazo {
public:
    bool activo = true;
    double muslos_adelante = -75.0;
    double abrir_piernas = 0.0;
    double doblar_rodillas = 115.0;
    double inclinar_cadera = 0.0;
    double inclinar_cintura = -25.0;
    double inclinar_pecho_bajo = -25.0;
    double inclinar_pecho_alto = -20.0;
    double levantar_cuello = 30.0;
    double levantar_cabeza = 30.0;
    double brazos_adelante = -95.0;
    double doblar_codos = -20.0;
    double cerrar_manos = 60.0;
    double trancos_por_segundo = 2.2;
    double rebote_rodillas = 6.0;
    double rebote_cadera = 0.004;
    double empuje_brazos = 12.0;
    double vaiven_cuerpo = 3.0;
    bool latigo_automatico = true;
    double latigo_cada_segundos = 6.0;
    int latigo_golpes = 2;
    double latigo_duracion_golpe = 0.45;
    double latigo_brazo_atras = 40.0;
    double latigo_brazo_afuera = -15.0;
    double latigo_codo = -10.0;
    double _t = 0.0;
    bool _latigo_activo = false;

    explicit Jinete_Sentado(std::string name = "Jinete") : Node3D(std::move(name)) {}
    static void bind_class(engine::ClassInfo<Jinete_Sentado>& c);

    void latigazo(int golpes = 0) override;  // the count is ignored: always latigo_golpes
    int hueso(const std::string& nombre) const;
    engine::Skeleton3D* esqueleto() const { return _esq.get(); }

protected:
    void _ready() override;
    void _process(double delta) override;

private:
    engine::Ref<engine::Skeleton3D> _esq;
    std::map<std::string, int> _h;
    double _reloj = 0.0;
    double _tiempo_golpe = 0.0;
    int _golpes = 0;
};

}  // namespace zrv
