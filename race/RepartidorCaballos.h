// The horse distributor: once per loaded scene, at the end of the first frame (after the race
// director has squared the gate and set the start lanes), it shrinks the player's model, gives
// the player the breed chosen in the silks file, picks every rival's breed by quota and lane
// (quarter horses from the front-runners, the English horse from the closers, Arabians out of
// neighbouring lanes, Americans for the rest), places and fits each breed's model on its
// router, and turns quarter horses into front-runners and the English horse into a closer. It
// also answers which scene belongs to a breed key and which breed the player chose.
#pragma once

#include "race/RepartoRazas.h"

#include "engine/core/ClassInfo.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/scene3d/Node3D.h"

#include <string>

namespace zrv {

class EnrutadorRival;

class RepartidorCaballos final : public engine::Node {
public:
    std::string escena_americano;  // "" = loaded from the default path at the distribution
    std::string escena_arabe;
    std::string escena_cuartomilla;
    std::string escena_ingles;
    int cantidad_arabes = 4;
    bool separar_arabes = true;
    double tamano_rival_min = 0.97;
    double tamano_rival_max = 0.97;
    double tamano_arabe = 1.03;
    double girar_arabe = 0.0;  // degrees about the vertical
    double altura_extra_arabe = -7.5;
    int cantidad_cuartomilla = 2;
    double tamano_cuartomilla = 1.0;
    double altura_extra_cuartomilla = -1.0;
    bool cuartomilla_punteros = true;
    int cantidad_ingles = 1;
    double tamano_ingles = 1.0;
    double altura_extra_ingles = -1.0;
    bool ingles_rematadores = true;
    double tamano_jugador = 0.8;
    std::string nombre_pista = "TrackPath";
    std::string nombre_jugador = "Enrutador_Caballo1";
    std::string nombre_modelo_jugador = "Caballo_Americano_Completo";
    std::string archivo_uniforme = "sedas_zrv_v2.cfg";  // relative: in the user data folder
    bool sortear_estilos = false;
    double probabilidad_cambiar_estilo = 0.5;
    double velocidad_maxima_puntero = 32.0;  // m/s
    bool sortear_en_800 = false;

    static constexpr const char* ESCENA_AMERICANO = "Caballos/Caballo_Americano_Completo";
    static constexpr const char* ESCENA_ARABE = "Caballo_Arabe_Completo";
    static constexpr const char* ESCENA_CUARTOMILLA = "Caballos/Caballo_CuartoMilla";
    static constexpr const char* ESCENA_INGLES = "Caballos/Caballo_Ingles";
    static constexpr double SEGUNDOS_LOG_TAMANO = 4.0;

    static void bind_class(engine::ClassInfo<RepartidorCaballos>& clase);

    RepartidorCaballos() : engine::Node("RepartidorCaballos") {}

    std::string escena_de_raza(const std::string& raza) const;
    std::string _raza_del_jugador() const;
    void _apagar(engine::Node& nodo) const;
    void repartir();  // the distribution (deferred from ready)
    void registrar_tamanos() const;

    // Rivals in lane order as the last distribution saw them, and the breed each was given.
    struct Asignacion {
        std::string enrutador;
        std::string raza;
    };
    const std::vector<Asignacion>& asignaciones() const { return _asignaciones; }

protected:
    void _ready() override;
    void _process(double delta) override;

private:
    engine::Node3D* _colocar(engine::Node3D& enrutador, const std::string& escena,
                             const std::string& raza, double tamano_fijo);
    void _ajustar(engine::Node3D& modelo, double escala, double altura) const;
    void _sorteo_estilos(engine::Node& pista) const;
    std::string _ruta_uniforme() const;

    engine::Transform3D _plantilla;
    engine::Basis _base_americano{1.0f};
    engine::Vector3 _centro_ref{0.0f};
    float _piso_ref = 0.0f;
    bool _hay_referencia = false;
    engine::Ref<engine::Node> _jinete_jugador;
    engine::Ref<engine::Node> _jockey_jugador;
    std::vector<Asignacion> _asignaciones;
};

}  // namespace zrv
