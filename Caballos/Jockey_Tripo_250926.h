// The race rider: poses a humanoid skeleton every frame (crouched seat, bounce on the horse's
// stride, urging swing, whip stroke), whips and urges by itself with a character of its own,
// dresses in its silks at the first fixed-rate update that finds its mesh, and carries the
// whip model in its right hand and generated goggles on its head.
#pragma once

#include "Caballos/ConLatigazo.h"
#include "Caballos/ConSedas.h"

#include "engine/core/ClassInfo.h"
#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "engine/resources/ShaderMaterial.h"
#include "engine/resources/StandardMaterial3D.h"
#include "engine/scene3d/Node3D.h"
#include "engine/scene3d/PathFollow3D.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {
// The skeleton is named in this header through a pointer and a Ref, so a source file that calls
// into it needs its full header.
class Skeleton3D;
class MeshInstance3D;
}  // namespace engine

namespace zrv {

// The public fields are knobs with working defaults, followed by run-time state; the private part
// holds the bone tables, the clocks and the scratch arrays the pose is built in. Code that holds
// just one of the base types can still reach the rider through the virtual latigazo() and
// _pintar().
class Jockey_Tripo_250926 : public engine::Node3D, public ConLatigazo, public ConSedas {
public:
    // ---- Pose knobs (degrees) ----
    bool activo = true;
    bool simetria = true;
    double muslos_adelante = -75.0;
    double abrir_piernas = 0.0;
    double abrir_pantorrillas = 0.0;
    double largo_piernas = 1.0;
    double doblar_rodillas = 115.0;
    double inclinar_pies = 0.0;
    double girar_pies = -10.0;
    double tamano_pies = 0.8;
    double inclinar_cadera = 0.0;
    double inclinar_cintura = -25.0;
    double inclinar_pecho_bajo = -25.0;
    double inclinar_pecho_alto = -20.0;
    double levantar_cuello = 30.0;
    double levantar_cabeza = 30.0;
    double brazos_adelante = -95.0;
    double doblar_codos = -20.0;
    double cerrar_manos = 60.0;
    double juntar_manos = 0.0;
    // ---- Rhythm ----
    double trancos_por_segundo = 2.2;
    double rebote_rodillas = 6.0;
    double rebote_cadera = 0.004;
    double empuje_brazos = 12.0;
    double vaiven_cuerpo = 3.0;
    bool desfasar_galope = true;
    double arreo_brazos = 28.0;
    double arreo_codos = 18.0;
    double arreo_cuerpo = 6.0;
    // ---- Whip ----
    bool latigo_automatico = true;
    double latigo_cada_segundos = 6.0;
    double latigo_variacion = 0.5;
    bool castigar_solo_al_final = true;
    double metros_castigo = 400.0;
    double latigo_cada_segundos_final = 1.8;
    double castigo_empieza_minimo = 150.0;
    double castigo_menos_seguido = 2.5;
    int latigo_golpes = 2;
    double probabilidad_castigo_corrido = 0.4;
    double metros_castigo_corrido = 400.0;
    int golpes_castigo_corrido = 4;
    double pausa_castigo_corrido = 0.15;
    bool latigo_en_800 = false;
    double latigo_duracion_golpe = 0.45;
    bool mostrar_metros_en_consola = false;
    // Three key poses of the stroke, each given as one angle triple for the arm and one for the
    // elbow. The elbow triples default to zero, so the default poses differ in the arm alone.
    engine::Vector3 latigo_arriba_brazo{0, -30, -180};
    engine::Vector3 latigo_arriba_codo{0, 0, 0};
    engine::Vector3 latigo_medio_brazo{60, 60, -100};
    engine::Vector3 latigo_medio_codo{0, 0, 0};
    engine::Vector3 latigo_abajo_brazo{30, 60, 0};
    engine::Vector3 latigo_abajo_codo{0, 0, 0};
    double latigo_subida = 0.35;
    double latigo_bajada = 0.35;
    double latigo_muneca = 55.0;
    // A zero-based index into the names listed beside it, so the default 2 means Z.
    int latigo_muneca_eje = 2;  // "X", "Y", "Z"
    // ---- Urging ----
    bool arreo_automatico = true;
    double arreo_suavidad = 3.0;
    bool arreo_durante_carrera = true;
    double arreo_cada_segundos = 8.0;
    double arreo_dura_segundos = 2.5;
    double arreo_fuerza_carrera = 0.6;
    double arreo_cada_segundos_800 = 3.0;
    double arreo_dura_segundos_800 = 3.0;
    double arreo_fuerza_carrera_800 = 0.9;
    // ---- Silks and dress ----
    engine::Color color_1 = engine::Color::hex("6d1a2a");
    engine::Color color_2 = engine::Color::hex("d4af37");
    int diseno_cuerpo = 0;
    int diseno_mangas = 0;
    bool mangas_color_2 = true;
    double cantidad_diseno = 5.0;
    engine::Color color_casco = engine::Color::hex("d4af37");
    bool colores_al_azar = true;
    engine::Color color_pantalon = engine::Color::hex("ffffff");
    engine::Color color_guantes = engine::Color::hex("ffffff");
    engine::Color color_botas = engine::Color::hex("0a0a0a");
    engine::Color color_latigo = engine::Color::hex("0a0a0a");
    double aspereza_seda = 0.45;
    engine::Color tono_piel = engine::Color::hex("ffffff");
    // Hex digits without a leading '#', the same form Color::hex is given above. The first entry
    // equals the default of tono_piel.
    std::vector<std::string> tonos_piel{"ffffff", "ffffd1", "e2caa3", "c9a880",
                                        "a38667", "7e6752", "58493f"};
    double tamano_jinete = 1.0;
    bool tamano_al_azar = true;
    // The defaults span 6 percent either side of 1.0. Keep this at or below tamano_maximo.
    double tamano_minimo = 0.94;
    double tamano_maximo = 1.06;
    // ---- Whip model ----
    std::string latigo_modelo;
    engine::Vector3 latigo_posicion{-0.022f, 0.044f, 0.001f};
    engine::Vector3 latigo_giro{-6, -32, 109};
    double latigo_tamano = 0.62;
    double latigo_grosor_mango = 1.5;
    double latigo_grosor_vara = 3.0;
    bool latigo_como_extension = true;
    double latigo_extension_atras = 0.0;
    double latigo_bajar_punta = 0.0;
    bool latigo_siempre_abajo = false;
    double latigo_inclinacion_atras = 0.35;
    double latigo_atras_al_pegar = 0.8;
    bool latigo_alzar = true;
    double latigo_alzar_altura = 1.0;
    double latigo_alzar_atras = 1.0;
    // ---- Goggles ----
    bool poner_lentes = true;
    engine::Vector3 lentes_posicion{0, 0.921f, 0};
    engine::Vector3 lentes_giro{0, 0, 0};
    double lentes_tamano = 1.0;
    double lentes_radio = 0.066;
    double lentes_abertura = 100.0;
    double lentes_alto = 0.03;
    engine::Color color_lentes = engine::Color::hex("d9a441");
    double opacidad_lentes = 0.3;
    double brillo_lentes = 0.05;
    engine::Color color_marco_lentes = engine::Color::hex("111111");
    bool poner_correa_lentes = true;
    engine::Color color_correa_lentes = engine::Color::hex("111111");
    // Two radii, so the strap can be an ellipse; both defaults are smaller than lentes_radio,
    // 0.066.
    engine::Vector2 correa_radio{0.061f, 0.058f};
    double correa_atras = 0.0;
    bool lentes_en_casco = false;
    double lentes_casco_subir = 0.047;
    double lentes_casco_adelante = -0.002;
    double lentes_casco_inclinar = -25.0;

    // ---- Run-time state readable by name ----
    double _t = 0.0;
    double _arreo = 0.0;
    bool _latigo_activo = false;
    double _muneca = 0.0;
    bool _vestido = false;
    // -1 means no distance is known, the same sentinel _distancia_a_meta returns. Test for it
    // before comparing with a threshold: -1 is below metros_castigo (400) and would otherwise read
    // as being in the closing metres.
    double _metros = -1.0;

    explicit Jockey_Tripo_250926(std::string name = "Jinete") : Node3D(std::move(name)) {}
    static void bind_class(engine::ClassInfo<Jockey_Tripo_250926>& c);

    // C++ takes a default argument from the static type of the caller, so a call through a base
    // type uses the default declared there, not this 0.
    void latigazo(int golpes = 0) override;
    void _pintar() override;
    bool _es_del_jugador() const;

    // A raw pointer out of _esq, which starts unset: check it before use and do not delete it.
    engine::Skeleton3D* esqueleto() const { return _esq.get(); }
    // Test for -1 before indexing a per-bone vector; converted to an unsigned index it becomes a
    // huge number, far out of range.
    int hueso(const std::string& humanoide) const;  // from the bone map, -1 when missing
    // The map cannot be changed through this reference, but the materials it points to can. The
    // reference is valid as long as the rider lives.
    const std::map<std::string, std::shared_ptr<engine::Material>>& materiales() const {
        return _materiales;
    }
    int construcciones_lentes() const { return _construcciones_lentes; }
    // The character drawn at start-up.
    double factor_latigo() const { return _factor_latigo; }
    double inicio_latigo() const { return _inicio_latigo; }
    bool es_corredor() const { return _corredor; }
    double intervalo_pendiente() const { return _intervalo; }
    double posicion_golpe() const { return _p; }
    // The registry key of the current scene's silks draw.
    static std::string clave_registro(const engine::Node& alguno);

    // The order is part of the contract: a name's position here is its position in _ih, so moving
    // a name shifts the meaning of the entries there.
    static const std::vector<std::string>& huesos_humanoides();  // the 52 names

protected:
    // Metres from the router to the finish, -1 when they cannot be given (the race manager's).
    virtual double _distancia_a_meta(engine::PathFollow3D& enrutador);
    void _ready() override;
    void _process(double delta) override;
    void _physics_process(double delta) override;

private:
    // Start-up
    bool _listo = false;
    engine::Ref<engine::Skeleton3D> _esq;
    std::map<std::string, int> _h;
    // Reaches a bone by position, without building a string and searching the map _h.
    std::vector<int> _ih;  // bone index per humanoid name, in the order of huesos_humanoides()
    std::vector<engine::Transform3D> _reposo;
    std::vector<int> _padre;
    std::vector<engine::Basis> _orient_reposo;
    // Per-frame maps, as flat arrays over the bones (a frame touches few of them)
    std::vector<engine::Basis> _pose_base;
    // One byte per bone, telling whether _pose_base holds a value for it in this frame. A char
    // vector gives plain addressable elements, unlike the packed vector<bool>.
    std::vector<char> _con_base;
    std::vector<engine::Vector3> _pose_mov;
    std::vector<char> _con_mov;
    // The bones written in this frame, so that resetting the flags can visit a few entries instead
    // of the whole skeleton.
    std::vector<int> _tocados;
    // Mutable because const readers such as _glob fill it. A const call therefore still writes,
    // and two threads must not query the same rider at once.
    mutable std::vector<engine::Basis> _cache;
    // A cached basis counts as valid while its stamp equals _gen, so advancing _gen drops the
    // whole cache without clearing it.
    mutable std::vector<uint32_t> _cache_gen;
    // Starts at 1 because zero-filled stamps must not match it; otherwise untouched cache entries
    // would pass for computed ones.
    mutable uint32_t _gen = 1;
    // Whip and urging
    double _reloj_latigo = 0.0;
    // Repeats the default of latigo_cada_segundos. _largo_tanda (2.5), _espera_tanda (8.0) and
    // _inicio_latigo (400) likewise repeat the defaults of arreo_dura_segundos,
    // arreo_cada_segundos and metros_castigo, so change them in pairs.
    double _intervalo = 6.0;
    double _tiempo_golpe = 0.0;
    int _golpes = 0;
    double _p = -1.0;  // stroke position, -1 without a stroke
    double _juntado = 0.0;
    double _recorrido_anterior = 0.0;
    // Tells whether _recorrido_anterior holds a real sample, since 0.0 is itself a valid distance.
    // Without it a first reading of 350 m would look like 350 m covered in one frame.
    bool _tiene_recorrido = false;
    bool _moviendo = false;
    // The previous state of a condition, kept so that the moment it changes can be told from the
    // time it merely holds.
    bool _en_final_antes = false;
    bool _corrido_antes = false;
    double _reloj_arreo = 0.0;
    bool _en_tanda = false;
    double _largo_tanda = 2.5;
    double _espera_tanda = 8.0;
    double _factor_latigo = 1.0;
    double _inicio_latigo = 400.0;
    bool _corredor = false;
    bool _recta = false;
    bool _del_jugador = false;
    engine::Ref<engine::PathFollow3D> _enrutador;
    // Dress
    bool _pintado_una_vez = false;
    std::map<std::string, std::shared_ptr<engine::Material>> _materiales;
    // Whip model and goggles
    bool _modelo_usado_puesto = false;
    // Records that _modelo_usado has been set, which the string's content alone cannot tell.
    std::string _modelo_usado;
    // The last goggles signature, to compare with _firma_lentes(). A new knob that shapes the
    // goggles must enter that signature, or changing it goes unnoticed.
    std::string _firma_ultima;
    int _construcciones_lentes = 0;

    bool _editor() const;
    engine::PathFollow3D* _router();
    // Gives a mutable generator from a const method: a draw advances the sequence, so adding or
    // reordering draws changes the results that follow.
    engine::Random& _azar() const;
    bool _en_corrido() const;
    double _tiempo_al_azar();
    void _revisar_metros(double delta);
    void _reglas_latigo(double delta);
    void _reglas_arreo(double delta);
    void _avanzar_golpe(double delta);

    engine::Basis _glob(int i) const;
    engine::Basis _base_padre(int i) const;
    // A new basis for a bone makes the cached global bases of its descendants stale, so a read
    // after a write needs a newer _gen.
    void _fijar(int i, const engine::Basis& b);
    void _mover(int i, const engine::Vector3& v);
    void _centro(int i, const engine::Vector3& angulos);
    // Source first, destination second. Both are plain ints, so the compiler will not catch
    // swapped arguments.
    void _copiar_espejo(int desde, int hasta);
    void _mezclar(int i, const engine::Basis& objetivo, double cantidad);
    void _poner_pie(int i, const engine::Vector3& angulos);
    void _posar();

    void _vestir();
    void _sortear_sedas();
    void _poner_tamano();
    void _poner_latigo();
    void _poner_lentes();
    std::string _firma_lentes() const;
    engine::Vector3 _adelante_caballo();
};

}  // namespace zrv
