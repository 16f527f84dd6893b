/*
 * Directs a race from a node placed under the player's follower: it applies the riding commands,
 * paces the rivals, keeps horses from crossing, takes the photo at the line and builds the panels,
 * pause row and result board. Start-up reads level and distance values into the director's
 * records, then defers the work that needs the rest of the scene. In a frame, paso_de_director
 * caches the manager, the player and the followers and runs its steps in a fixed order; distances
 * covered come from the manager. Once the player has finished, the riding steps stop while the
 * rival, photo and panel steps go on, and a frame-by-frame wait leads to the board.
 */
#include "director/Jockey.h"

#include "director/Azar.h"
#include "director/FotoEnLaRaya.h"
#include "director/GateraCuadrable.h"
#include "director/PantallaQueCuenta.h"
#include "director/Vibrador.h"
#include "race/ConfiguracionCarrera.h"
#include "race/EnrutadorJugador.h"
#include "race/EnrutadorRival.h"
#include "race/GestorNivel.h"
#include "race/MedioFondo.h"
#include "race/Puntero.h"
#include "race/Rematador.h"
#include "race/TrackPath.h"

#include "engine/audio/AudioStreamPlayer.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneTree.h"
#include "engine/input/Input.h"
#include "engine/render/Viewport.h"
#include "engine/resources/ArrayMesh.h"
#include "engine/resources/ResourceLoader.h"
#include "engine/resources/Skin.h"
#include "engine/scene3d/AnimationPlayer.h"
#include "engine/scene3d/Camera3D.h"
#include "engine/scene3d/MeshInstance3D.h"
#include "engine/scene3d/PathFollow3D.h"
#include "engine/scene3d/Skeleton3D.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasLayer.h"
#include "engine/ui/ColorRect.h"
#include "engine/ui/HBoxContainer.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/PanelContainer.h"
#include "engine/ui/StyleBoxFlat.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/VBoxContainer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace zrv {

namespace {

constexpr const char* TAG = "ZRV-Jockey";
constexpr const char* GESTOS[] = {"Arreo", "Frenar", "CambioDeMano", "Latigo_mano_R",
                                  "Latigo_Mano_L"};

// A number as the game's log lines print it: whole values with one decimal, others short.
std::string num(double v) {
    char buf[64];
    // 20 prints as "20.0" and 0.85 as "0.85". Infinite, NaN and very large values take the other
    // branch, so the fixed format cannot overflow the 64-byte buffer.
    if (std::isfinite(v) && v == std::floor(v) && std::abs(v) < 1e15) {
        std::snprintf(buf, sizeof buf, "%.1f", v);
    } else {
        std::snprintf(buf, sizeof buf, "%.10g", v);
    }
    return buf;
}

// Unlike num, the number of decimals is fixed by the caller: 12.34 with one decimal gives "12.3".
std::string redondeo(double v, int decimales) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimales, v);
    return buf;
}

// Linear search of a small id-to-value table; null means the id has no entry yet. The pointer
// leads into the vector, so it must be used before anything is added to the same table.
template <class T>
T* buscar(std::vector<std::pair<engine::ObjectId, T>>& tabla, engine::ObjectId id) {
    for (auto& [k, v] : tabla) {
        if (k == id) {
            return &v;
        }
    }
    return nullptr;
}

// Registers a field of one of the director's helper records under its tunable name.
template <class S, class M>
void campo(engine::ClassInfo<Jockey>& c, const std::string& nombre, S Jockey::*sub, M S::*m) {
    c.property(
        nombre, engine::variant_type_of<M>(),
        [sub, m](const Jockey& j) { return engine::to_variant((j.*sub).*m); },
        [sub, m](Jockey& j, const engine::Variant& v) {
            // The value is converted into a local first, so an unsuitable variant returns false
            // and leaves the field as it was.
            M valor{};
            if (!engine::variant_to(v, valor)) {
                return false;
            }
            (j.*sub).*m = valor;
            return true;
        });
}

}  // namespace

// ---- Registration ------------------------------------------------------------------------------

void Jockey::bind_class(engine::ClassInfo<Jockey>& c) {
    // The string is the name the property is looked up by, in the same way as this code reads
    // other nodes with has_property and get. Changing it cuts off whoever uses the old name, even
    // if the member stays the same.
    c.tunable("animador_path", &Jockey::animador_path);
    c.tunable("animador_jinete_path", &Jockey::animador_jinete_path);
    c.tunable("animacion_base", &Jockey::animacion_base);
    c.tunable("diagnostico_llegada", &Jockey::diagnostico_llegada);
    c.tunable("margen_photo_finish", &Jockey::margen_photo_finish);
    c.tunable("ancho_para_frenar", &Jockey::ancho_para_frenar);
    c.tunable("largo_del_caballo", &Jockey::largo_del_caballo);
    c.tunable("separacion_entre_caballos", &Jockey::separacion_entre_caballos);
    c.tunable("retroceso_maximo_freno", &Jockey::retroceso_maximo_freno);
    c.tunable("salto_maximo_juez", &Jockey::salto_maximo_juez);

    using M = Montura;
    // Two member pointers are combined in campo, first the record inside the director and then the
    // field inside the record, so the record's fields appear as direct properties of the director.
    const auto mo = &Jockey::montura;
    campo(c, "duracion_efecto", mo, &M::duracion_efecto);
    campo(c, "penalizacion_proporcion_duracion", mo, &M::penalizacion_proporcion_duracion);
    campo(c, "tiempo_de_entrada", mo, &M::tiempo_de_entrada);
    campo(c, "tiempo_de_salida", mo, &M::tiempo_de_salida);
    campo(c, "tope_empujon", mo, &M::tope_empujon);
    campo(c, "piso_empujon", mo, &M::piso_empujon);
    campo(c, "tope_latigo_ritmo", mo, &M::tope_latigo_ritmo);
    campo(c, "suavidad_aceleracion", mo, &M::suavidad_aceleracion);
    campo(c, "arreo_incremento", mo, &M::arreo_incremento);
    campo(c, "arreo_penalizacion", mo, &M::arreo_penalizacion);
    campo(c, "arreo_costo_estamina", mo, &M::arreo_costo_estamina);
    campo(c, "arreo_limite_seguro", mo, &M::arreo_limite_seguro);
    campo(c, "arreo_limite_ritmo", mo, &M::arreo_limite_ritmo);
    campo(c, "latigazo_incremento", mo, &M::latigazo_incremento);
    campo(c, "latigazo_penalizacion", mo, &M::latigazo_penalizacion);
    campo(c, "latigazo_costo_estamina", mo, &M::latigazo_costo_estamina);
    campo(c, "latigazo_limite_inicial", mo, &M::latigazo_limite_inicial);
    campo(c, "limites_desde_nivel", mo, &M::limites_desde_nivel);
    campo(c, "frenado_reduccion", mo, &M::frenado_reduccion);
    campo(c, "usar_ritmo", mo, &M::usar_ritmo);
    campo(c, "ritmo_inicial", mo, &M::ritmo_inicial);
    campo(c, "ritmo_minimo", mo, &M::ritmo_minimo);
    campo(c, "ritmo_maximo", mo, &M::ritmo_maximo);
    campo(c, "porcentaje_por_escalon", mo, &M::porcentaje_por_escalon);
    campo(c, "porcentaje_por_escalon_abajo", mo, &M::porcentaje_por_escalon_abajo);
    campo(c, "gasto_estamina_por_escalon", mo, &M::gasto_estamina_por_escalon);
    campo(c, "recuperacion_estamina_ritmo", mo, &M::recuperacion_estamina_ritmo);
    campo(c, "recuperacion_frenando", mo, &M::recuperacion_frenando);
    campo(c, "segundos_cansancio", mo, &M::segundos_cansancio);
    campo(c, "congelar_paso_desde", mo, &M::congelar_paso_desde);
    campo(c, "metros_de_salida", mo, &M::metros_de_salida);
    campo(c, "costo_latigo_ritmo", mo, &M::costo_latigo_ritmo);
    campo(c, "empuje_latigo_ritmo", mo, &M::empuje_latigo_ritmo);
    campo(c, "escalones_por_latigo", mo, &M::escalones_por_latigo);
    campo(c, "arreos_por_latigo", mo, &M::arreos_por_latigo);
    campo(c, "margen_arreo_bajo_tope", mo, &M::margen_arreo_bajo_tope);
    campo(c, "latigazos_para_desbocar", mo, &M::latigazos_para_desbocar);
    campo(c, "segundos_entre_latigazos", mo, &M::segundos_entre_latigazos);
    campo(c, "segundos_desbocado", mo, &M::segundos_desbocado);
    campo(c, "tope_galope_a_fondo", mo, &M::tope_galope_a_fondo);
    campo(c, "permitir_turbo", mo, &M::permitir_turbo);
    campo(c, "segundos_ventana_turbo", mo, &M::segundos_ventana_turbo);
    campo(c, "segundos_antes_de_retroceder", mo, &M::segundos_antes_de_retroceder);
    campo(c, "escalones_retroceso_por_segundo", mo, &M::escalones_retroceso_por_segundo);
    campo(c, "giro_velocidad", mo, &M::giro_velocidad);
    campo(c, "suavidad_giro", mo, &M::suavidad_giro);
    campo(c, "h_offset_minimo", mo, &M::h_offset_minimo);
    campo(c, "h_offset_maximo", mo, &M::h_offset_maximo);
    campo(c, "permitir_carril_en_curva", mo, &M::permitir_carril_en_curva);
    campo(c, "estamina_maxima", mo, &M::estamina_maxima);
    campo(c, "estamina_regen_por_segundo", mo, &M::estamina_regen_por_segundo);
    campo(c, "ritmo_intervalo_ideal_min", mo, &M::ritmo_intervalo_ideal_min);
    campo(c, "ritmo_intervalo_ideal_max", mo, &M::ritmo_intervalo_ideal_max);
    campo(c, "ritmo_boost", mo, &M::ritmo_boost);
    campo(c, "ritmo_boost_fuera_de_ritmo", mo, &M::ritmo_boost_fuera_de_ritmo);
    campo(c, "ritmo_penalizacion", mo, &M::ritmo_penalizacion);
    campo(c, "modo_arreo_ritmo", mo, &M::modo_arreo_ritmo);
    // This value and the four after it also change during the race, so writing them from outside
    // alters the running state and not just a setting.
    campo(c, "estamina_actual", mo, &M::estamina_actual);
    campo(c, "ritmo_actual", mo, &M::ritmo_actual);
    campo(c, "conteo_arreos", mo, &M::conteo_arreos);
    campo(c, "conteo_racha_actual", mo, &M::conteo_racha_actual);
    campo(c, "limite_racha_actual", mo, &M::limite_racha_actual);
    c.tunable("estilo_del_jugador", &Jockey::estilo_del_jugador);
    c.tunable("animacion_arreo", &Jockey::animacion_arreo);
    c.tunable("animacion_frenado", &Jockey::animacion_frenado);
    c.tunable("animacion_latigazo_derecha", &Jockey::animacion_latigazo_derecha);

    // The 351 level-pair cells, then the per-distance costs, under their composed names.
    for (int p = 0; p < PARES_TABLA; ++p) {
        for (int k = 0; k < 3; ++k) {
            for (int s = 0; s < 9; ++s) {
                // The flat index is computed once and captured by value. It must come from the
                // same p, k and s as the name, or a property would read and write another cell.
                const int i = indice_casilla(p, k, s);
                c.property(
                    nombre_casilla(p, k, s), engine::Variant::Type::Real,
                    [i](const Jockey& j) { return engine::Variant(j.tablas.tablas[i]); },
                    [i](Jockey& j, const engine::Variant& v) {
                        return engine::variant_to(v, j.tablas.tablas[i]);
                    });
            }
        }
    }
    // Four prefixes times eight distance codes give 32 properties, each bound to its own cell
    // through the captured pair of indices.
    for (int pre = 0; pre < 4; ++pre) {
        for (int k = 0; k < 8; ++k) {
            c.property(
                std::string(PREFIJOS_COSTO[pre]) + std::string(CODIGOS_DISTANCIA[k]),
                engine::Variant::Type::Real,
                [pre, k](const Jockey& j) {
                    return engine::Variant(j.tablas.costos_distancia[pre][k]);
                },
                [pre, k](Jockey& j, const engine::Variant& v) {
                    return engine::variant_to(v, j.tablas.costos_distancia[pre][k]);
                });
        }
    }
    using T = TablasNivel;
    const auto ta = &Jockey::tablas;
    campo(c, "derrotas_para_ayuda", ta, &T::derrotas_para_ayuda);
    campo(c, "ayuda_tras_derrotas", ta, &T::ayuda_tras_derrotas);
    campo(c, "ventaja_por_mejoras", ta, &T::ventaja_por_mejoras);
    campo(c, "ventaja_empuje_por_mejoras", ta, &T::ventaja_empuje_por_mejoras);
    campo(c, "ahorro_gasto_por_mejoras", ta, &T::ahorro_gasto_por_mejoras);
    campo(c, "crecimiento_fuerza_desde_17", ta, &T::crecimiento_fuerza_desde_17);
    campo(c, "crecimiento_empuje_desde_17", ta, &T::crecimiento_empuje_desde_17);
    campo(c, "crecimiento_gasto_desde_17", ta, &T::crecimiento_gasto_desde_17);
    campo(c, "largas_desde_metros", ta, &T::largas_desde_metros);

    c.tunable("label_velocidad_path", &Jockey::label_velocidad_path);
    c.tunable("mostrar_puesto_en_vivo", &Jockey::mostrar_puesto_en_vivo);
    c.tunable("mostrar_ritmo", &Jockey::mostrar_ritmo);
    c.tunable("barra_estamina_activa", &Jockey::barra_estamina_activa);
    using B = AjustesBarra;
    const auto ba = &Jockey::barra;
    campo(c, "limite_amarillo", ba, &B::limite_amarillo);
    campo(c, "limite_rojo", ba, &B::limite_rojo);
    campo(c, "color_verde", ba, &B::color_verde);
    campo(c, "color_amarillo", ba, &B::color_amarillo);
    campo(c, "color_rojo", ba, &B::color_rojo);
    campo(c, "ancho_barra", ba, &B::ancho_barra);
    campo(c, "alto_barra", ba, &B::alto_barra);
    campo(c, "ajuste_barra_x", ba, &B::ajuste_barra_x);
    campo(c, "ajuste_barra_y", ba, &B::ajuste_barra_y);
    campo(c, "parpadeo_rojo", ba, &B::parpadeo_rojo);

    c.tunable("segundos_antes_de_tabla", &Jockey::segundos_antes_de_tabla);
    c.tunable("espera_maxima_cuadros", &Jockey::espera_maxima_cuadros);
    c.tunable("mostrar_photo_finish", &Jockey::mostrar_photo_finish);
    c.tunable("mostrar_orden_llegada", &Jockey::mostrar_orden_llegada);
    c.tunable("cuantos_puestos_mostrar", &Jockey::cuantos_puestos_mostrar);
    c.tunable("texto_meta_superada", &Jockey::texto_meta_superada);
    c.tunable("color_aviso", &Jockey::color_aviso);
    c.tunable("color_photo_finish", &Jockey::color_photo_finish);
    c.tunable("tamano_aviso", &Jockey::tamano_aviso);
    c.tunable("grosor_contorno_aviso", &Jockey::grosor_contorno_aviso);
    c.tunable("color_contorno_aviso", &Jockey::color_contorno_aviso);
    c.tunable("escala_aviso", &Jockey::escala_aviso);
    c.tunable("mostrar_panel_aviso", &Jockey::mostrar_panel_aviso);
    c.tunable("color_panel_aviso", &Jockey::color_panel_aviso);
    c.tunable("color_borde_panel_aviso", &Jockey::color_borde_panel_aviso);
    c.tunable("grosor_borde_panel_aviso", &Jockey::grosor_borde_panel_aviso);
    c.tunable("redondeo_panel_aviso", &Jockey::redondeo_panel_aviso);
    c.tunable("relleno_panel_aviso", &Jockey::relleno_panel_aviso);
    c.tunable("posicion_aviso", &Jockey::posicion_aviso);
    c.tunable("desplazar_aviso", &Jockey::desplazar_aviso);
    c.tunable("mostrar_boton_otra_vez", &Jockey::mostrar_boton_otra_vez);
    c.tunable("texto_boton_otra_vez", &Jockey::texto_boton_otra_vez);
    c.tunable("tamano_boton_otra_vez", &Jockey::tamano_boton_otra_vez);
    c.tunable("tamano_letra_boton_otra_vez", &Jockey::tamano_letra_boton_otra_vez);
    c.tunable("separacion_boton_otra_vez", &Jockey::separacion_boton_otra_vez);
    c.tunable("quitar_panel_f1", &Jockey::quitar_panel_f1);
    c.tunable("pausar_con_teclado", &Jockey::pausar_con_teclado);
    c.tunable("espacio_engranaje", &Jockey::espacio_engranaje);

    c.tunable("impedir_atravesarse", &Jockey::impedir_atravesarse);
    c.tunable("ancho_del_caballo", &Jockey::ancho_del_caballo);
    c.tunable("sentir_tropezon", &Jockey::sentir_tropezon);
    c.tunable("distancia_roce", &Jockey::distancia_roce);
    c.tunable("vibracion_ms", &Jockey::vibracion_ms);
    c.tunable("temblor_camara", &Jockey::temblor_camara);
    c.tunable("duracion_temblor", &Jockey::duracion_temblor);
    c.tunable("sonido_tropezon", &Jockey::sonido_tropezon);
    c.tunable("volumen_tropezon", &Jockey::volumen_tropezon);
    c.tunable("pausa_entre_tropezones", &Jockey::pausa_entre_tropezones);

    c.tunable("usar_estilos", &Jockey::usar_estilos);
    c.tunable("fuerza_del_lote", &Jockey::fuerza_del_lote);
    c.tunable("correccion_maxima_lote", &Jockey::correccion_maxima_lote);
    c.tunable("enderezar_enrutadores", &Jockey::enderezar_enrutadores);
    c.tunable("igualar_dibujos", &Jockey::igualar_dibujos);
    c.tunable("cuadrar_gatera", &Jockey::cuadrar_gatera);

    using E = AjustesEstilos;
    const auto es = &Jockey::estilos;
    campo(c, "cuartos_a_la_punta", es, &E::cuartos_a_la_punta);
    campo(c, "arabes_a_la_punta", es, &E::arabes_a_la_punta);
    campo(c, "americanos_a_la_punta", es, &E::americanos_a_la_punta);
    campo(c, "arabes_rematadores", es, &E::arabes_rematadores);
    campo(c, "americanos_rematadores", es, &E::americanos_rematadores);
    campo(c, "ventaja_cuartomilla", es, &E::ventaja_cuartomilla);
    campo(c, "ventaja_otros_punteros", es, &E::ventaja_otros_punteros);
    campo(c, "porcentaje_sorpresa", es, &E::porcentaje_sorpresa);
    campo(c, "sorpresas_maximo", es, &E::sorpresas_maximo);
    campo(c, "reparto_de_llegada", es, &E::reparto_de_llegada);
    campo(c, "variacion_forma_del_dia", es, &E::variacion_forma_del_dia);
    campo(c, "forma_punta", es, &E::forma_punta);
    campo(c, "forma_medio_min", es, &E::forma_medio_min);
    campo(c, "forma_medio_max", es, &E::forma_medio_max);
    campo(c, "forma_cola_min", es, &E::forma_cola_min);
    campo(c, "forma_cola_max", es, &E::forma_cola_max);
    campo(c, "forma_burro_min", es, &E::forma_burro_min);
    campo(c, "forma_burro_max", es, &E::forma_burro_max);
    campo(c, "burros_maximo", es, &E::burros_maximo);
    campo(c, "forma_estrella", es, &E::forma_estrella);
    campo(c, "probabilidad_escapada", es, &E::probabilidad_escapada);
    campo(c, "probabilidad_remate_de_lejos", es, &E::probabilidad_remate_de_lejos);
    campo(c, "probabilidad_llegada_amontonada", es, &E::probabilidad_llegada_amontonada);
    campo(c, "duelo_patilargo", es, &E::duelo_patilargo);
    campo(c, "probabilidad_duelo", es, &E::probabilidad_duelo);
    campo(c, "diferencia_final_cuerpos", es, &E::diferencia_final_cuerpos);
    campo(c, "hierro_salida", es, &E::hierro_salida);
    campo(c, "hierro_llegada", es, &E::hierro_llegada);
    campo(c, "hierro_cambio", es, &E::hierro_cambio);
    campo(c, "fuga_salida", es, &E::fuga_salida);
    campo(c, "fuga_llegada", es, &E::fuga_llegada);
    campo(c, "fuga_cambio", es, &E::fuga_cambio);
    campo(c, "fuerza_de_formacion", es, &E::fuerza_de_formacion);
    campo(c, "correccion_maxima_formacion", es, &E::correccion_maxima_formacion);
    campo(c, "metros_para_formarse", es, &E::metros_para_formarse);
    campo(c, "liberar_desde", es, &E::liberar_desde);
    campo(c, "liberar_hasta", es, &E::liberar_hasta);
    using D = AjustesDuelo;
    const auto du = &Jockey::duelo;
    campo(c, "metros_duelo", du, &D::metros_duelo);
    campo(c, "tope_remate_patilargo", du, &D::tope_remate_patilargo);
    campo(c, "suavidad_duelo", du, &D::suavidad_duelo);
    campo(c, "vista_rematadores", du, &D::vista_rematadores);
    campo(c, "ventaja_maxima_cuerpos", du, &D::ventaja_maxima_cuerpos);
    campo(c, "freno_escapada", du, &D::freno_escapada);

    c.tunable("foto_en_la_raya", &Jockey::foto_en_la_raya);
    c.tunable("ajuste_cabeza_foto", &Jockey::ajuste_cabeza_foto);
    c.tunable("juez_usa_la_foto", &Jockey::juez_usa_la_foto);
    c.tunable("foto_sin_franja", &Jockey::foto_sin_franja);
    c.tunable("mostrar_raya_foto", &Jockey::mostrar_raya_foto);
    c.tunable("alto_de_la_foto", &Jockey::alto_de_la_foto);

    c.tunable("tipo_de_carrera", &Jockey::tipo_de_carrera);
    using F = AjustesFactorRivales;
    const auto fa = &Jockey::factores;
    campo(c, "rivales_niveles_1_a_3", fa, &F::rivales_niveles_1_a_3);
    campo(c, "rivales_niveles_4_a_6", fa, &F::rivales_niveles_4_a_6);
    campo(c, "rivales_niveles_7_a_10", fa, &F::rivales_niveles_7_a_10);
    campo(c, "rivales_800_niveles_1_a_3", fa, &F::rivales_800_niveles_1_a_3);
    campo(c, "rivales_800_niveles_4_a_6", fa, &F::rivales_800_niveles_4_a_6);
    campo(c, "rivales_800_niveles_7_a_10", fa, &F::rivales_800_niveles_7_a_10);
    campo(c, "rivales_largas_niveles_1_a_3", fa, &F::rivales_largas_niveles_1_a_3);
    campo(c, "rivales_largas_niveles_4_a_6", fa, &F::rivales_largas_niveles_4_a_6);
    campo(c, "rivales_largas_niveles_7_a_10", fa, &F::rivales_largas_niveles_7_a_10);
    campo(c, "rivales_extra_por_nivel_desde_11", fa, &F::rivales_extra_por_nivel_desde_11);
    campo(c, "rivales_extra_por_nivel_desde_11_800", fa, &F::rivales_extra_por_nivel_desde_11_800);
    campo(c, "metros_finales", fa, &F::metros_finales);
    campo(c, "metros_finales_largas", fa, &F::metros_finales_largas);
    campo(c, "extra_rivales_largas", fa, &F::extra_rivales_largas);
    c.tunable("galopes_desfasados", &Jockey::galopes_desfasados);

    c.tunable("mostrar_paneles_derecha", &Jockey::mostrar_paneles_derecha);
    c.tunable("quitar_puesto_de_la_izquierda", &Jockey::quitar_puesto_de_la_izquierda);
    c.tunable("tamano_letra_paneles", &Jockey::tamano_letra_paneles);
    c.tunable("color_texto_paneles", &Jockey::color_texto_paneles);
    c.tunable("color_fondo_paneles", &Jockey::color_fondo_paneles);
    c.tunable("color_borde_paneles", &Jockey::color_borde_paneles);
    c.tunable("contorno_letra_paneles", &Jockey::contorno_letra_paneles);
    c.tunable("grosor_borde_paneles", &Jockey::grosor_borde_paneles);
    c.tunable("redondeo_paneles", &Jockey::redondeo_paneles);
    c.tunable("relleno_paneles", &Jockey::relleno_paneles);
    c.tunable("margen_derecho_paneles", &Jockey::margen_derecho_paneles);
    c.tunable("margen_arriba_paneles", &Jockey::margen_arriba_paneles);
    c.tunable("separacion_paneles", &Jockey::separacion_paneles);

    c.tunable("carrera_terminada", &Jockey::carrera_terminada);
    c.tunable("posicion_llegada", &Jockey::posicion_llegada);
    c.tunable("total_corredores_llegada", &Jockey::total_corredores_llegada);
    // Registered with a getter and no setter. The button travels as an object id, so a reader
    // resolves it when needed instead of holding a pointer.
    c.property(
        "_boton_pausa", engine::Variant::Type::Object,
        [](const Jockey& j) { return engine::Variant(engine::ObjectRef{j._boton_pausa.id()}); },
        nullptr);
    c.property(
        "_foto_disparada", engine::Variant::Type::Bool,
        [](const Jockey& j) { return engine::Variant(j.foto_disparada()); }, nullptr);
}

// ---- Lookups -----------------------------------------------------------------------------------

GestorNivel* Jockey::_gestor() const {
    // During a director step the pointer cached at its start is returned, null included, which
    // saves a tree lookup in the many helpers that ask for the manager. Outside a step it is
    // looked up again under the root, and without a tree the result is null.
    if (_en_paso) {
        return _paso_gestor;
    }
    return tree_ptr() ? tree().root().get_node_as<GestorNivel>("GestorNivel") : nullptr;
}

ConfiguracionCarrera* Jockey::_config() const {
    return tree_ptr() ? tree().root().get_node_as<ConfiguracionCarrera>("ConfiguracionCarrera")
                      : nullptr;
}

EnrutadorJugador* Jockey::_jugador() const {
    // Same cache rule as in _gestor. Outside a step the player is the parent node, provided it has
    // the expected type.
    if (_en_paso) {
        return _paso_jugador;
    }
    return dynamic_cast<EnrutadorJugador*>(parent());
}

TrackPath* Jockey::_camino() const {
    // The path is the grandparent: path, then player follower, then this node. Moving the director
    // elsewhere in the tree makes this null, and the functions that need the path return early.
    return parent() != nullptr ? dynamic_cast<TrackPath*>(parent()->parent()) : nullptr;
}

engine::Node* Jockey::_escena() const {
    return tree_ptr() ? tree().current_scene() : nullptr;
}

engine::Node* Jockey::_pantalla_inicio() const {
    engine::Node* escena = _escena();
    // Searched by name at any depth of the current scene. A non-null result is what the pause
    // toggle takes as the start screen still being there.
    return escena != nullptr ? escena->find_descendant("PantallaInicio") : nullptr;
}

DatosCarrera Jockey::_datos_carrera() const {
    DatosCarrera d;
    // Without a configuration the record keeps its defaults, with hay false. Both cases go through
    // valores_carrera_validos, so callers do not read the raw configuration.
    if (const ConfiguracionCarrera* c = _config()) {
        d.hay = true;
        d.distancia_metros = c->distancia_metros;
        d.pista_arena = c->pista_arena;
        d.modo_recta = c->modo_recta;
    }
    return valores_carrera_validos(d);
}

int Jockey::_nivel() const {
    const GestorNivel* g = _gestor();
    // At least 1, so level lookups work with no manager or with a level stored as 0.
    return g != nullptr ? std::max(g->nivel_actual, 1) : 1;
}

const std::vector<engine::PathFollow3D*>& Jockey::_enrutadores() const {
    // Returns a reference, not a copy. In a step it is the list gathered at the start; outside one
    // it is a scratch list that the next outside call clears and refills, so it must not be kept.
    // The player's follower can be in the list, which is why many callers compare against the
    // player.
    if (_en_paso) {
        return _paso_enrutadores;
    }
    std::vector<engine::PathFollow3D*>& r = _tmp_enrutadores;
    r.clear();
    const engine::Node* camino = parent() != nullptr ? parent()->parent() : nullptr;
    if (camino == nullptr) {
        return r;
    }
    for (const auto& hijo : camino->children()) {
        if (hijo->name().starts_with("Enrutador_Caballo")) {
            if (auto* f = dynamic_cast<engine::PathFollow3D*>(hijo.get())) {
                r.push_back(f);
            }
        }
    }
    return r;
}

std::vector<EnrutadorCaballo*> Jockey::_numerados() const {
    std::vector<EnrutadorCaballo*> r;
    const engine::Node* camino = parent() != nullptr ? parent()->parent() : nullptr;
    if (camino == nullptr) {
        return r;
    }
    // Counts up from 1 and stops at the first missing number: with followers 1, 2 and 4 the result
    // holds 1 and 2. Index 0 is therefore follower 1, which _cuadrar_gatera and _aplicar_estilos
    // rely on.
    for (int n = 1;; ++n) {
        auto* e = dynamic_cast<EnrutadorCaballo*>(
            camino->find_child_by_name("Enrutador_Caballo" + std::to_string(n)));
        if (e == nullptr) {
            break;
        }
        r.push_back(e);
    }
    return r;
}

double Jockey::_largo_camino() const {
    const TrackPath* camino = _camino();
    // Zero stands for no path or no curve. Callers test for a positive length before wrapping
    // distances with it.
    if (camino == nullptr || !camino->curve()) {
        return 0.0;
    }
    return camino->curve()->baked_length();
}

double Jockey::_brecha(const engine::PathFollow3D& a, const engine::PathFollow3D& b) const {
    return brecha_envuelta(a.progress(), b.progress(), _largo_camino());
}

void Jockey::_mover_de_lado(engine::PathFollow3D& enrutador, double h) const {
    // A lateral write re-places the follower from the path; keep the heading it had.
    const engine::Basis antes = enrutador.basis();
    enrutador.set_h_offset(h);
    enrutador.set_basis(antes);
}

engine::Node3D* Jockey::_modelo_de(const engine::Node& enrutador) const {
    for (const auto& hijo : enrutador.children()) {
        // Takes the first child whose name has the prefix, visible or not. Code that needs the
        // model being drawn uses _modelo_visible_de instead, since a follower may hold several.
        if (hijo->name().starts_with("Caballo")) {
            if (auto* n = dynamic_cast<engine::Node3D*>(hijo.get())) {
                return n;
            }
        }
    }
    return nullptr;
}

engine::Node3D* Jockey::_modelo_visible_de(const engine::Node& enrutador) const {
    for (const auto& hijo : enrutador.children()) {
        if (hijo->name().starts_with("Caballo")) {
            auto* n = dynamic_cast<engine::Node3D*>(hijo.get());
            // A hidden match does not end the search; the loop goes on to the next child with the
            // prefix.
            if (n != nullptr && n->is_visible()) {
                return n;
            }
        }
    }
    return nullptr;
}

bool Jockey::_registrado(const engine::Node* enrutador) const {
    const GestorNivel* g = _gestor();
    if (g == nullptr || enrutador == nullptr) {
        return false;
    }
    // Compares ids against the manager's list of runners. Followers that sit on the path without
    // being in that list are left out of pace, formation and lead calculations.
    for (const auto& c : g->_corredores) {
        if (c.id() == enrutador->id()) {
            return true;
        }
    }
    return false;
}

bool Jockey::_es_rival_pautado(const engine::Node* enrutador) const {
    // Looks through the rivals that received a role in _aplicar_estilos. Unlike _registrado it
    // does not test its argument, so the caller must pass a real node.
    for (const auto& p : _papeles) {
        if (p.id() == enrutador->id()) {
            return true;
        }
    }
    return false;
}

double Jockey::progreso_carrera() const {
    GestorNivel* g = _gestor();
    const EnrutadorJugador* j = _jugador();
    if (g == nullptr || j == nullptr) {
        return 0.0;
    }
    double largo = _datos_carrera().distancia_metros;
    // In a straight race the manager holds a target distance for the player. It replaces the
    // configured distance when positive; a missing entry reads as 0 and changes nothing.
    if (g->modo_recta) {
        const double objetivo = g->_objetivo_recta.get(j->id(), 0.0);
        if (objetivo > 0.0) {
            largo = objetivo;
        }
    }
    // The negated comparison also catches a NaN length, which would otherwise spread into the
    // style and pacing decisions.
    if (!(largo > 0.0)) {
        return 0.0;  // no usable length: nothing is run yet
    }
    // Progress belongs to whoever is furthest among the player and the registered rivals with a
    // role. If the player has covered 250 m and the best rival 300 m of 1200, the result is 300 /
    // 1200 = 0.25.
    double mayor = g->obtener_recorrido(j);
    for (const auto& p : _papeles) {
        const EnrutadorCaballo* c = p.get();
        if (c != nullptr && _registrado(c)) {
            mayor = std::max(mayor, g->obtener_recorrido(c));
        }
    }
    return std::clamp(mayor / largo, 0.0, 1.0);
}

// ---- Start-up ----------------------------------------------------------------------------------

void Jockey::_enter_tree() {
    engine::Node& raiz = tree().root();
    // The mark is left on the root by _jugar_otra_vez, since the root outlives a scene reload. It
    // is removed before being acted on, so a later plain restart does not skip the start screen
    // again.
    if (raiz.has_meta("jugar_otra_vez")) {
        const bool otra_vez = raiz.get_meta("jugar_otra_vez").as_bool();
        raiz.remove_meta("jugar_otra_vez");
        if (otra_vez) {
            // Every node of the new scene must be ready before the start screen goes.
            tree().call_deferred(*this, &Jockey::_iniciar_cuenta_diferida);
        }
    }
}

void Jockey::_iniciar_cuenta_diferida() {
    // Does nothing when the scene has no start screen or when that node does not implement the
    // countdown interface.
    if (auto* pantalla = dynamic_cast<PantallaQueCuenta*>(_pantalla_inicio())) {
        pantalla->_iniciar_cuenta();
    }
}

void Jockey::_ready() {
    set_process_priority(90);
    _leer_ajustes_iniciales();
    // The board is built after the settings are read and before any frame runs, because
    // _comprobar_llegada uses the presence of its label to decide when to close the result.
    _construir_tabla();
    _empujar_ajustes_al_gestor();
    // Deferred so that sibling nodes have finished their own start-up. The animations do not wait,
    // as they need just the two players named by the paths.
    tree().call_deferred(*this, &Jockey::_preparar_largada_y_lote);
    tree().call_deferred(*this, &Jockey::_crear_paneles_derecha);
    tree().call_deferred(*this, &Jockey::_preparar_pantalla);
    _preparar_animaciones();
    if (tree().input().touch_screen()) {
        if (auto* label = dynamic_cast<engine::ui::Control*>(_label.get())) {
            label->set_scale({1.5f, 1.5f});
        }
    }
}

void Jockey::_leer_ajustes_iniciales() {
    GestorNivel* g = _gestor();
    EnrutadorJugador* j = _jugador();
    const DatosCarrera datos = _datos_carrera();
    _codigo = codigo_distancia(datos);

    // Strength and base speed.
    EntradaFuerza e;
    // Defeats are read from the manager; without one, the flags tell fuerza_del_jugador that the
    // zero is not a real count.
    e.hay_gestor = g != nullptr;
    e.tiene_derrotas = g != nullptr;
    e.derrotas_seguidas = g != nullptr ? g->derrotas_seguidas : 0;
    e.nivel = _nivel();
    e.modo_recta = datos.hay && datos.modo_recta;
    e.codigo = _codigo;
    // Receives a second figure from fuerza_del_jugador that is used for the diagnostic line; the
    // race itself runs on the returned strength.
    double antes = 1.0;
    _fuerza = fuerza_del_jugador(tablas, e, &antes);
    if (g != nullptr && diagnostico_llegada) {
        engine::log_info(TAG, "Fuerza de tu caballo: " + num(antes));
    }
    const double paso_inicial = j != nullptr ? j->velocidad_avance : 20.0;
    // Cruising speed outside the step mode: a follower at 20 with a strength of 1.05 gives 21. The
    // unscaled starting speed is kept for iniciar_montura below.
    _velocidad_base = paso_inicial * _fuerza;

    // Rivals' level factor.
    _factor_rivales = 1.0;
    if (g != nullptr) {
        const bool recta = datos.hay && datos.modo_recta;
        _en_largas = es_bloque_largas(datos, tablas.largas_desde_metros);
        if (_en_largas) {
            // Overwrites the ordinary value for the rest of the scene, so _factor_rivales_para
            // needs no separate case for long races. The registered property reads the long-race
            // value from here on.
            factores.metros_finales = factores.metros_finales_largas;
        }
        _factor_rivales = factor_rivales_por_nivel(factores, _nivel(), recta, _en_largas);
        if (diagnostico_llegada) {
            engine::log_info(TAG, "Rivales al " + num(_factor_rivales) + " | nivel " +
                                      std::to_string(_nivel()) +
                                      " | 800=" + (recta ? "true" : "false"));
        }
    }

    // Display label.
    engine::Node* label = nullptr;
    // An explicit path is taken as final: if it leads nowhere the label stays null and the default
    // location is not tried.
    if (!label_velocidad_path.empty()) {
        label = get_node_or_null(label_velocidad_path);
    } else if (engine::Node* escena = _escena()) {
        label = escena->get_node_or_null("CanvasLayer2/Label");
    }
    _label = engine::Ref<engine::Node>(label);
    if (g != nullptr) {
        engine::log_info(
            TAG, "label_velocidad_path=" + label_velocidad_path +
                     " | label_velocidad encontrado=" + (label != nullptr ? "true" : "false"));
    }

    // Urge limit, stamina maximum, per-distance values, straight-race set-up.
    if (const ConfiguracionCarrera* c = _config()) {
        montura.arreo_limite_seguro =
            arreo_limite_valido(c->arreo_limite, montura.arreo_limite_seguro);
    }
    if (g != nullptr) {
        const double maxima = g->obtener_estamina_maxima();
        // A zero, negative or non-finite maximum is ignored and the tuned one stays, so the
        // stamina percentage keeps a usable divisor.
        if (std::isfinite(maxima) && maxima > 0.0) {
            montura.estamina_maxima = maxima;
        }
        _limites = _nivel() >= montura.limites_desde_nivel;
        if (!_codigo.empty()) {
            // The table values multiply the tuned fields in place. Running this function twice on
            // the same node would apply them twice: a factor of 1.1 would become 1.21.
            montura.empuje_latigo_ritmo *=
                tablas.valor_casilla_nivel(TipoTabla::Empuje, _codigo, _nivel());
            montura.gasto_estamina_por_escalon *=
                tablas.valor_casilla_nivel(TipoTabla::Gasto, _codigo, _nivel());
            // For the per-distance costs, 0 or less means that the distance has no value of its
            // own and the general setting stays.
            if (const double v = tablas.costo(0, _codigo); v > 0.0) {
                montura.costo_latigo_ritmo = v;
            }
            if (const double v = tablas.costo(1, _codigo); v > 0.0) {
                montura.arreo_costo_estamina = v;
            }
        }
        // Comes after the per-distance block on purpose of order: in a straight race the rhythm
        // mode's values must replace the urge cost that block may have written.
        if (g->modo_recta) {
            montura.modo_arreo_ritmo = true;
            montura.ritmo_boost = tablas.valor_casilla_nivel(TipoTabla::Empuje, "800", _nivel());
            montura.arreo_costo_estamina =
                tablas.valor_casilla_nivel(TipoTabla::Gasto, "800", _nivel());
            _modo_recta_propio = true;
            // The straight race is measured from where the follower stands now, so
            // _comprobar_llegada can subtract it and does not depend on the path starting at the
            // gate.
            _inicio_propio = j != nullptr ? j->progress() : 0.0;
            const TrackPath* camino = _camino();
            // A provisional target. _preparar_largada_y_lote replaces it with the manager's figure
            // for the player if that one is positive.
            _objetivo_propio = camino != nullptr ? camino->distancia_recta_800m_real : 724.0;
            if (diagnostico_llegada) {
                engine::log_info(TAG,
                                 "Modo recta propio activo. offset_inicial=" + num(_inicio_propio) +
                                     " objetivo_propio=" + num(_objetivo_propio));
            }
        }
    }

    // Riding state.
    montura.iniciar_montura(paso_inicial);
    // The scene's own grouping factor is remembered because _paso_empujones restores it during the
    // first metres and sets it to 0 afterwards.
    _agrupacion_escena = j != nullptr ? j->factor_agrupacion : 0.0;
}

void Jockey::_empujar_ajustes_al_gestor() {
    GestorNivel* g = _gestor();
    if (g == nullptr) {
        return;
    }
    // Zero or less keeps the manager's own margin. The five values after this block have no such
    // escape and replace the manager's in any case.
    if (margen_photo_finish > 0.0) {
        g->margen_photo_finish = margen_photo_finish;
        if (diagnostico_llegada) {
            engine::log_info(TAG, "margen_photo_finish puesto en " + num(margen_photo_finish));
        }
    }
    // The horse length and lane spacing are read back from the manager by the lane search, the
    // lead limiter, the crossing check and the contact check, so writing them here keeps those
    // rules on the same dimensions.
    g->distancia_frenado_lateral = ancho_para_frenar;
    g->distancia_frenado_longitudinal = largo_del_caballo;
    g->distancia_minima_lateral = separacion_entre_caballos;
    g->velocidad_maxima_retroceso = retroceso_maximo_freno;
    g->salto_maximo_por_cuadro = salto_maximo_juez;
}

void Jockey::_preparar_animaciones() {
    auto* caballo = animador_path.empty()
                        ? nullptr
                        : dynamic_cast<engine::AnimationPlayer*>(get_node_or_null(animador_path));
    auto* jinete =
        animador_jinete_path.empty()
            ? nullptr
            : dynamic_cast<engine::AnimationPlayer*>(get_node_or_null(animador_jinete_path));
    _animador = engine::Ref<engine::Node>(caballo);
    _animador_jinete = engine::Ref<engine::Node>(jinete);
    // The base gait is set to loop before it starts; otherwise it would play through once and
    // leave the horse in its last pose.
    if (caballo != nullptr && caballo->has_animation(animacion_base)) {
        if (auto anim = caballo->get_animation(animacion_base)) {
            anim->loop = true;
        }
        caballo->play(animacion_base);
    }
    if (caballo != nullptr && jinete != nullptr) {
        for (const char* gesto : GESTOS) {
            // Gestures found on the horse's player and missing on the rider's are shared with the
            // latter, as _gesto plays them on the rider alone. A gesture the rider already has is
            // left untouched.
            if (caballo->has_animation(gesto) && !jinete->has_animation(gesto)) {
                jinete->add_animation(gesto, caballo->get_animation(gesto));
            }
        }
        jinete->animation_finished.connect(*this, &Jockey::_gesto_terminado);
    }
}

// ---- Frame -------------------------------------------------------------------------------------

void Jockey::_process(double delta) {
    paso_de_director(delta);
}

// One frame of the director. The order of the calls matters, since later steps read what earlier
// ones wrote: progress is changed by the lead limiter, lanes by the crossing check, and contact is
// judged on the result of both.
void Jockey::paso_de_director(double delta) {
    // Kept in a member for _actualizar_ritmo_rivales, which takes no argument because
    // _aplicar_estilos calls it outside a frame as well.
    _delta = delta;
    _paso_gestor = _gestor();
    _paso_jugador = _jugador();
    _paso_enrutadores = _enrutadores();
    // Set after the three caches are filled. If it were set earlier, the lookups above would
    // return the previous frame's pointers instead of searching.
    _en_paso = true;
    // Clears the flag on any way out of the function, so deferred calls and signal handlers that
    // run between frames look the nodes up afresh and do not use pointers to something already
    // freed.
    struct Fin {
        const Jockey& j;
        ~Fin() { j._en_paso = false; }
    } fin{*this};
    // After the finish the player's speed, controls, stamina and main label freeze. The steps
    // below still run so that the rest of the field can come home.
    if (!carrera_terminada) {
        _paso_empujones(delta);
        _estilo_jugador();
        _controles(delta);
        const GestorNivel* g = _gestor();
        const EnrutadorJugador* j = _jugador();
        // Without a manager or player the start counts as over, so stamina follows its normal
        // rules instead of waiting for metres nobody reports.
        const bool salida_pasada =
            g == nullptr || j == nullptr || g->obtener_recorrido(j) >= montura.metros_de_salida;
        montura.estamina_paso(delta, salida_pasada);
        // Checked before the display is refreshed, so the frame in which the player crosses
        // already shows the finished text; the next frame skips this block.
        _comprobar_llegada();
        _actualizar_pantalla();
    }
    _foto_en_la_raya();
    _desfasar_galopes();
    _actualizar_ritmo_rivales();
    // Runs after the rivals' pace is set and before the crossing check, so the latter compares
    // positions that already include any metres taken off the leader.
    _limitar_escapada(delta);
    _anticruce();
    _contacto(delta);
    _actualizar_paneles_derecha();
}

void Jockey::_exit_tree() {
    // A race the player finished counts even when the scene goes before the board shows.
    if (carrera_terminada && !_resultado_cerrado) {
        _cerrar_resultado();
    }
    // The pending wait captured this node, so its connection to the tree's frame signal is dropped
    // before the node goes.
    if (_esperando_tabla && tree_ptr() != nullptr) {
        tree().process_frame.disconnect_all(*this);
    }
}

// ---- Player riding -----------------------------------------------------------------------------

void Jockey::_paso_empujones(double delta) {
    EnrutadorJugador* j = _jugador();
    if (j == nullptr) {
        return;
    }
    // Advanced once per frame even in the step mode, since it combines and ages the pushes that
    // multiply the base speed.
    const double producto = montura.producto_empujones(delta);
    double base = _velocidad_base;
    if (montura.por_escalones()) {
        _medir_paso_lote(delta);
        const GestorNivel* g = _gestor();
        // For the first metres the follower keeps the scene's grouping and the plain base speed.
        // Past them the grouping is switched off and the pace step decides the base, so the two do
        // not pull against one another.
        if (g != nullptr && g->obtener_recorrido(j) < montura.metros_de_salida) {
            j->factor_agrupacion = _agrupacion_escena;
        } else {
            j->factor_agrupacion = 0.0;
            base = montura.base_por_escalon(_fuerza);
        }
    }
    // Closes a fraction of the gap to the target. With a smoothing of 2 and a 20 ms frame that is
    // 4 %; the cap of 1 stops a long frame from overshooting.
    j->velocidad_avance += (base * producto - j->velocidad_avance) *
                           std::min(montura.suavidad_aceleracion * delta, 1.0);
}

void Jockey::_medir_paso_lote(double delta) {
    const EnrutadorJugador* j = _jugador();
    const double L = _largo_camino();
    if (_gestor() == nullptr || j == nullptr || L <= 0.0 || delta <= 0.0) {
        return;
    }
    std::vector<double> velocidades;
    for (engine::PathFollow3D* r : _enrutadores()) {
        if (r == j || !_registrado(r)) {
            continue;  // ghosts of a challenge run by their own laws
        }
        // The first sight of a rival just records where it is, because a speed needs two
        // positions.
        double* previo = buscar(_previo_paso, r->id());
        if (previo == nullptr) {
            _previo_paso.emplace_back(r->id(), r->progress());
            continue;
        }
        const double v = brecha_envuelta(r->progress(), *previo, L) / delta;
        *previo = r->progress();
        // Values outside 0 to 80 come from a repositioned follower and not from running. The new
        // position was stored above, so the next frame measures normally again.
        if (v >= 0.0 && v < 80.0) {
            velocidades.push_back(v);
        }
    }
    // Late in the race the measured pace is frozen, so the rivals' final sprint does not raise the
    // base of the player's steps. The stored positions are still refreshed by the loop.
    if (velocidades.empty() || progreso_carrera() >= montura.congelar_paso_desde) {
        return;
    }
    const double mediana = mediana_paso(velocidades);
    // Moves a fraction of the way to the new value, 6 % in a 20 ms frame, so one odd frame hardly
    // shows in the player's speed.
    montura.paso_lote += (mediana - montura.paso_lote) * std::min(3.0 * delta, 1.0);
}

void Jockey::_estilo_jugador() {
    if (estilo_del_jugador == "Ninguno" || !tree_ptr()) {
        return;
    }
    // The setting is the name of a node under the root. Its type, tried in turn, decides which
    // class supplies the record for this distance; an unknown name or an empty record leaves the
    // riding values alone.
    engine::Node* nodo = tree().root().find_child_by_name(estilo_del_jugador);
    const int metros = metros_del_estilo(_datos_carrera());
    std::optional<RegistroEstilo> r;
    if (auto* p = dynamic_cast<Puntero*>(nodo)) {
        r = p->valores(metros);
    } else if (auto* m = dynamic_cast<MedioFondo*>(nodo)) {
        r = m->valores(metros);
    } else if (auto* re = dynamic_cast<Rematador*>(nodo)) {
        r = re->valores(metros);
    }
    if (!r) {
        return;
    }
    // The unscaled values are saved once, before the first change, so both stretches multiply the
    // same base. With a base of 4, factors of 0.9 and then 1.2 give 3.6 and 4.8; scaling the
    // current value would give 4.32.
    if (!_estilo_recordado) {
        _estilo_recordado = true;
        _base_empuje_latigo = montura.empuje_latigo_ritmo;
        _base_ritmo_boost = montura.ritmo_boost;
        _base_gasto = montura.gasto_estamina_por_escalon;
        _base_costo_arreo = montura.arreo_costo_estamina;
        _base_costo_latigo = montura.costo_latigo_ritmo;
    }
    const std::string tramo = progreso_carrera() >= r->cambio ? "final" : "inicio";
    // The fields are written when the stretch changes and not in every frame. The first call finds
    // no stretch recorded and so applies the opening one.
    if (tramo == _tramo_estilo) {
        return;
    }
    _tramo_estilo = tramo;
    const double empuje = tramo == "final" ? r->m.empuje_final : r->m.empuje_inicio;
    const double gasto = tramo == "final" ? r->m.gasto_final : r->m.gasto_inicio;
    montura.empuje_latigo_ritmo = _base_empuje_latigo * empuje;
    // The thrust factor covers both the whip and the rhythm boost, and the spending factor the
    // three stamina costs, so a style acts in either riding mode.
    montura.ritmo_boost = _base_ritmo_boost * empuje;
    montura.gasto_estamina_por_escalon = _base_gasto * gasto;
    montura.arreo_costo_estamina = _base_costo_arreo * gasto;
    montura.costo_latigo_ritmo = _base_costo_latigo * gasto;
    if (diagnostico_llegada) {
        engine::log_info(TAG, "Estilo del jugador: " + estilo_del_jugador + " - " + tramo +
                                  " empuje x" + num(empuje) + " gasto x" + num(gasto));
    }
}

void Jockey::_controles(double delta) {
    EnrutadorJugador* j = _jugador();
    if (j == nullptr) {
        return;
    }
    const engine::Input& in = tree().input();
    Gesto gesto = Gesto::Ninguno;
    // In rhythm mode the urge key is the whole control: the early return leaves braking, whip and
    // lane changes unread. The clock time goes along because the interval between taps is what
    // gets judged.
    if (montura.modo_arreo_ritmo) {
        if (in.is_action_just_pressed("arreo")) {
            montura.toque_accion(_limites, static_cast<int64_t>(tree().clock().ticks_msec()),
                                 gesto);
            _gesto(gesto);
        }
        return;
    }
    if (in.is_action_just_pressed("frenar")) {
        montura.frenar_accion(gesto);
        _gesto(gesto);
    }
    if (in.is_action_just_pressed("latigazo_derecho")) {
        // Per-distance values for the length and the top speed of the bolt. Zero or less falls
        // back to the general settings in the call below.
        const double s = tablas.costo(2, _codigo);
        const double t = tablas.costo(3, _codigo);
        // Reset before the next action so a brake pressed in the same frame does not have its
        // gesture played a second time.
        gesto = Gesto::Ninguno;
        montura.latigazo_accion(_limites, s > 0.0 ? s : montura.segundos_desbocado,
                                t > 0.0 ? t : montura.tope_galope_a_fondo, gesto);
        _gesto(gesto);
    }
    bool permitido = montura.permitir_carril_en_curva;
    // When lane changes are barred on bends, the path tells whether the player's position is on a
    // straight. With no path to ask, the change is allowed.
    if (!permitido) {
        const TrackPath* camino = _camino();
        permitido = camino == nullptr || camino->es_zona_recta(j->progress());
    }
    int direccion = 0;
    if (permitido) {
        // With both directions held, the right one wins because it is tested first.
        if (in.is_action_pressed("girar_derecha")) {
            direccion = 1;
        } else if (in.is_action_pressed("girar_izquierda")) {
            direccion = -1;
        }
    }
    double h = j->h_offset();
    // Called with direction 0 as well. The function works on a local copy of the offset, and the
    // follower is moved just when it reports a change, since a lateral write places it on the path
    // again.
    if (montura.cambio_carril(direccion, delta, h)) {
        _mover_de_lado(*j, h);
    }
    if (in.is_action_just_pressed("arreo")) {
        gesto = Gesto::Ninguno;
        montura.arreo_accion(_limites, gesto);
        _gesto(gesto);
    }
}

void Jockey::_gesto(Gesto gesto) {
    // Gestures are shown on the rider alone; without a rider player the riding effect has still
    // been applied by the caller.
    auto* jinete = dynamic_cast<engine::AnimationPlayer*>(_animador_jinete.get());
    if (jinete == nullptr) {
        return;
    }
    const std::string* nombre = nullptr;
    switch (gesto) {
        case Gesto::Arreo:
            nombre = &animacion_arreo;
            break;
        case Gesto::Frenar:
            nombre = &animacion_frenado;
            break;
        case Gesto::Latigo:
            nombre = &animacion_latigazo_derecha;
            break;
        case Gesto::Ninguno:
            // The action produced no gesture, for instance because it was refused, so whatever the
            // rider is doing continues.
            return;
    }
    // The names are tunable, so one with no matching animation is skipped.
    if (jinete->has_animation(*nombre)) {
        jinete->play(*nombre);
    }
}

void Jockey::_gesto_terminado(const std::string& nombre) {
    // The rider holds the first pose of the gesture it just played.
    if (auto* jinete = dynamic_cast<engine::AnimationPlayer*>(_animador_jinete.get())) {
        // Seeking applies the pose at time 0 at once; pausing afterwards keeps it there until the
        // next gesture plays.
        jinete->seek(0.0, true);
        jinete->pause();
    }
}

// ---- Own finish and the result -----------------------------------------------------------------

void Jockey::_comprobar_llegada() {
    GestorNivel* g = _gestor();
    EnrutadorJugador* j = _jugador();
    if (g == nullptr || j == nullptr) {
        return;
    }
    // A straight race is judged on the director's own measure. Starting at 12 with a target of
    // 700, the player finishes when progress reaches 712. Other races ask the manager.
    const bool llego = _modo_recta_propio ? j->progress() - _inicio_propio >= _objetivo_propio
                                          : g->ha_terminado(j);
    if (!llego) {
        return;
    }
    // This flag stops the riding block from the next frame on, which also makes this finish
    // handling run once.
    carrera_terminada = true;
    // A first estimate from the live order, with 1 as the floor. _cerrar_resultado replaces it
    // with the place in the frozen order if the player is found there.
    posicion_llegada = std::max(1, g->obtener_posicion(j));
    total_corredores_llegada = std::max(1, g->obtener_total_corredores());
    if (diagnostico_llegada) {
        engine::log_info(TAG, "META propia alcanzada. Puesto=" + std::to_string(posicion_llegada) +
                                  "/" + std::to_string(total_corredores_llegada));
    }
    // From here the race is over: the row's REINICIAR would drop a finished race.
    if (engine::Node* pausa = _boton_pausa.get()) {
        if (auto* b = dynamic_cast<engine::ui::Button*>(
                pausa->parent() ? pausa->parent()->find_child_by_name("BotonReiniciarPausa")
                                : nullptr)) {
            b->set_disabled(true);
        }
    }
    // With no board to wait for, the result is closed at once. The later call from _mostrar_tabla
    // then finds it closed and does nothing.
    if (_label_tabla.is_null()) {
        _cerrar_resultado();
    }
    _esperar_tabla();
}

void Jockey::_esperar_tabla() {
    // Tells _exit_tree that a wait is pending and its connection may have to be dropped.
    _esperando_tabla = true;
    // A positive delay goes through a timer tied to this node; zero or less starts the frame wait
    // immediately.
    if (segundos_antes_de_tabla > 0.0) {
        tree().create_timer(*this, segundos_antes_de_tabla, [this] { _esperar_cuadro(0); });
    } else {
        _esperar_cuadro(0);
    }
}

void Jockey::_esperar_cuadro(int /*cuadros*/) {
    // Wait frame by frame (the tree's frame notification runs while paused too) until the
    // race manager has a winner and the photo was taken, for at most espera_maxima_cuadros.
    auto cuenta = std::make_shared<int>(0);
    // The connection key is known once connect returns, yet the callback needs it to disconnect
    // itself. Both share it through this pointer.
    auto clave = std::make_shared<std::uint64_t>(0);
    *clave = tree().process_frame.connect(*this, [this, cuenta, clave] {
        ++*cuenta;
        const GestorNivel* g = _gestor();
        // Ready means a winner exists and the photo no longer matters or has been taken. The photo
        // is waited for when it is enabled and also decides the winner; without a manager nothing
        // is waited for.
        const bool listo =
            g == nullptr || (g->obtener_ganador() != nullptr &&
                             (_foto.disparada() || !foto_en_la_raya || !juez_usa_la_foto));
        // Reaching the frame limit ends the wait as well, so the board appears even if no winner
        // or photo ever comes.
        if (!listo && *cuenta < espera_maxima_cuadros) {
            return;
        }
        // Disconnected before the board is shown, so the following frames cannot show it again.
        tree().process_frame.disconnect(*clave);
        _esperando_tabla = false;
        if (diagnostico_llegada) {
            engine::log_info(TAG, "espere " + std::to_string(*cuenta) +
                                      " cuadros al calculo de llegada.");
        }
        _mostrar_tabla();
    });
}

void Jockey::_cerrar_resultado() {
    // Reached from the finish, from the board and from leaving the tree. The guard makes the first
    // of them count, so one race cannot raise the level twice.
    if (_resultado_cerrado) {
        return;
    }
    _resultado_cerrado = true;
    GestorNivel* g = _gestor();
    if (g == nullptr) {
        return;
    }
    const EnrutadorJugador* j = _jugador();
    const auto orden = g->obtener_orden_llegada_congelado();
    // The place in the frozen order is the index plus one: index 2 means third. If the player is
    // not in that order, the place estimated at the line stays.
    for (size_t i = 0; i < orden.size(); ++i) {
        if (j != nullptr && orden[i] == j) {
            posicion_llegada = static_cast<int>(i) + 1;
            break;
        }
    }
    // The level is compared before and after to learn whether it rose. The place must be settled
    // first, because the manager decides the rise from it.
    const int antes = g->nivel_actual;
    g->subir_nivel_si_gano(posicion_llegada);
    _subio_nivel = g->nivel_actual > antes;
    if (diagnostico_llegada) {
        engine::log_info(TAG, "Resultado del juez: puesto " + std::to_string(posicion_llegada));
    }
}

void Jockey::_mostrar_tabla() {
    // Closing first makes the place, the level and the level-up flag final before they are copied
    // into the board's text.
    _cerrar_resultado();
    GestorNivel* g = _gestor();
    const EnrutadorJugador* j = _jugador();
    EntradaTabla e;
    e.puesto = posicion_llegada;
    e.total = total_corredores_llegada;
    e.mostrar_photo_finish = mostrar_photo_finish;
    e.mostrar_orden_llegada = mostrar_orden_llegada;
    e.cuantos_puestos = cuantos_puestos_mostrar;
    e.texto_meta_superada = texto_meta_superada;
    e.subio_nivel = _subio_nivel;
    if (g != nullptr) {
        e.photo_finish = g->es_photo_finish();
        e.diferencia = g->obtener_diferencia_photo_finish();
        e.nivel = g->nivel_actual;
        e.nivel_maximo = g->nivel_maximo;
        e.todas_completadas = g->todas_completadas();
        const auto orden = g->obtener_orden_llegada_congelado();
        for (size_t i = 0; i < orden.size(); ++i) {
            // A null entry still adds an empty name, so the positions in the list keep matching
            // the order and indice_jugador points at the right row.
            e.orden.push_back(orden[i] != nullptr ? orden[i]->name() : "");
            if (orden[i] != nullptr && orden[i] == j) {
                e.indice_jugador = static_cast<int>(i);
            }
        }
    }
    _texto_tabla = texto_tabla(e);
    if (auto* label = dynamic_cast<engine::ui::Label*>(_label_tabla.get())) {
        label->set_text(_texto_tabla);
        // The photo colour is for a photo finish the player did not win; a win by photo uses the
        // normal colour.
        label->font_color =
            e.photo_finish && posicion_llegada != 1 ? color_photo_finish : color_aviso;
        label->set_visible(true);
        // The layout reads the label's text and visibility, so it is queued after both are set.
        // _colocar_fin gives up while the label is hidden.
        tree().call_deferred(*this, &Jockey::_colocar_tabla);
    }
    _terminar_fila_pausa();
    if (diagnostico_llegada) {
        _log_orden();
    }
}

void Jockey::_log_orden() {
    GestorNivel* g = _gestor();
    if (g == nullptr) {
        return;
    }
    const EnrutadorJugador* j = _jugador();
    engine::log_line("========== ORDEN DE LLEGADA (diagnostico) ==========");
    engine::log_line(std::string("  photo finish activado = ") +
                     (g->es_photo_finish() ? "true" : "false") +
                     "  | diferencia = " + num(g->obtener_diferencia_photo_finish()));
    const auto orden = g->obtener_orden_llegada_congelado();
    for (size_t i = 0; i < orden.size(); ++i) {
        Corredor* c = orden[i];
        // A null entry is left out of the log but still uses up its number, so the printed places
        // match the real order.
        if (c == nullptr) {
            continue;
        }
        engine::log_line("  " + std::to_string(i + 1) + ". " + c->name() +
                         "  | recorrido = " + num(g->obtener_recorrido(c)) +
                         "  | le faltaba = " + num(g->obtener_distancia_restante(c)) +
                         "  | offset = " + num(c->progress()) + (c == j ? "   <-- TÚ" : ""));
    }
    engine::log_line(std::string(52, '='));
}

void Jockey::_jugar_otra_vez() {
    // Leaves the mark that _enter_tree of the reloaded scene reads to go straight to the
    // countdown. The pause is lifted first because it belongs to the tree and would carry over to
    // the new scene.
    tree().root().set_meta("jugar_otra_vez", engine::Variant(true));
    tree().set_paused(false);
    tree().reload_current_scene();
}

void Jockey::_reiniciar_carrera() {
    // As in _jugar_otra_vez the pause is lifted before reloading, but no mark is left, so the new
    // scene shows its start screen.
    tree().set_paused(false);
    tree().reload_current_scene();
}

void Jockey::_alternar_pausa() {
    if (_pantalla_inicio() != nullptr) {
        return;  // the start screen owns the pause until it has gone
    }
    tree().set_paused(!tree().paused());
    if (engine::Node* boton = _boton_pausa.get()) {
        // The caption is computed after the toggle, so it matches the new state. It is written by
        // property name because the reference is kept as a plain node.
        boton->set("text", engine::Variant(texto_boton_pausa(tree().paused())));
    }
}

// ---- Display -----------------------------------------------------------------------------------

void Jockey::_actualizar_pantalla() {
    GestorNivel* g = _gestor();
    const EnrutadorJugador* j = _jugador();
    // Copies what the text needs into a plain record. Fields with no source, such as the place
    // without a manager, keep their defaults, and texto_pantalla chooses the wording.
    EntradaPantalla e;
    e.mostrar_puesto_en_vivo = mostrar_puesto_en_vivo;
    e.hay_gestor = g != nullptr;
    e.terminada = carrera_terminada;
    e.velocidad = j != nullptr ? j->velocidad_avance : 0.0;
    e.estamina = montura.estamina_actual;
    e.estamina_maxima = montura.estamina_maxima;
    e.mostrar_ritmo = mostrar_ritmo;
    e.por_escalones = montura.por_escalones();
    e.ritmo = montura.ritmo_actual;
    e.limites = _limites;
    e.arreo_ritmo = montura.modo_arreo_ritmo;
    e.arreos = montura.conteo_arreos;
    e.arreo_limite_ritmo = montura.arreo_limite_ritmo;
    e.arreo_limite = montura.arreo_limite_seguro;
    e.latigazos = montura.conteo_racha_actual;
    e.latigazo_limite = montura.limite_racha_actual;
    e.posicion_llegada = posicion_llegada;
    e.total_llegada = total_corredores_llegada;
    if (g != nullptr && j != nullptr) {
        e.puesto = g->obtener_posicion(j);
        e.total = g->obtener_total_corredores();
        e.recorrido = g->obtener_recorrido(j);
        e.tiempo = g->obtener_tiempo_carrera();
        e.nivel = g->nivel_actual;
        e.nivel_maximo = g->nivel_maximo;
        e.vueltas_completadas = g->obtener_vueltas_completadas(j);
        e.vueltas_totales = g->vueltas_totales;
        e.modo_recta = g->modo_recta;
    }
    _texto_pantalla = texto_pantalla(e);
    if (auto* label = dynamic_cast<engine::ui::Label*>(_label.get())) {
        // The text goes first because its result also says on which line the stamina bar belongs.
        // Any other kind of node receives the text through its property and gets no bar.
        label->set_text(_texto_pantalla.texto);
        _dibujar_barra(porcentaje_estamina(e.estamina, e.estamina_maxima),
                       _texto_pantalla.linea_barra);
    } else if (engine::Node* otro = _label.get()) {
        otro->set("text", engine::Variant(_texto_pantalla.texto));
    }
}

// ---- Start preparation ------------------------------------------------------------------------

void Jockey::_preparar_largada_y_lote() {
    TrackPath* camino = _camino();
    if (camino == nullptr) {
        return;
    }
    // The race type and the formation scale are chosen first, since the styles applied further
    // down are built from them.
    _elegir_tipo_de_carrera();
    const EnrutadorJugador* j = _jugador();
    for (engine::PathFollow3D* r : _enrutadores()) {
        auto* c = dynamic_cast<EnrutadorCaballo*>(r);
        if (c == nullptr || r == j) {
            continue;
        }
        // With styles on, the directed pace keeps the formation, so the followers' own grouping is
        // turned off. With styles off, it is just capped at the configured strength.
        if (usar_estilos) {
            c->factor_agrupacion = 0.0;
        } else if (c->factor_agrupacion > fuerza_del_lote) {
            c->factor_agrupacion = fuerza_del_lote;
        }
        if (c->correccion_maxima > correccion_maxima_lote) {
            c->correccion_maxima = correccion_maxima_lote;
        }
    }
    // A positive length is required because _enderezar wraps positions by it.
    if (enderezar_enrutadores && _largo_camino() > 0.0) {
        for (engine::PathFollow3D* r : _enrutadores()) {
            _enderezar(*r);
        }
    }
    // After the straightening, which rotates the models' local positions. Levelling them earlier
    // would be undone by that turn.
    if (igualar_dibujos) {
        _igualar_dibujos();
    }
    if (_modo_recta_propio && j != nullptr) {
        if (const GestorNivel* g = _gestor()) {
            const double objetivo = g->_objetivo_recta.get(j->id(), 0.0);
            if (objetivo > 0.0) {
                _objetivo_propio = objetivo;
            }
        }
    }
    if (usar_estilos) {
        _aplicar_estilos();
    }
    // The gate comes after straightening and levelling because it aligns the stalls with where the
    // horses are actually drawn.
    if (cuadrar_gatera && camino->get_node_or_null("Aparato_Partida/Gate") != nullptr) {
        _cuadrar_gatera();
    }
    // The steps above may have moved horses sideways. Forgetting the previous lanes makes
    // _anticruce start from the new ones instead of treating the preparation as a crossing.
    _ultimo_carril.clear();
}

void Jockey::_elegir_tipo_de_carrera() {
    // Wraps the tree's random source, so the draw uses the same generator as the rest of the game.
    AzarMotor azar(tree().random());
    _tipo_elegido = elegir_tipo_de_carrera(tipo_de_carrera, azar);
    double total = _datos_carrera().distancia_metros;
    const GestorNivel* g = _gestor();
    const EnrutadorJugador* j = _jugador();
    // The formation is scaled to the distance really run, so a straight race uses the manager's
    // target when there is one.
    if (g != nullptr && g->modo_recta && j != nullptr) {
        const double objetivo = g->_objetivo_recta.get(j->id(), 0.0);
        if (objetivo > 0.0) {
            total = objetivo;
        }
    }
    _escala_formacion = escala_formacion(total);
    if (diagnostico_llegada) {
        engine::log_info(TAG, "Tipo de carrera: " + _tipo_elegido);
    }
}

void Jockey::_enderezar(engine::PathFollow3D& r) {
    const TrackPath* camino = _camino();
    const double L = _largo_camino();
    // The position and the sample one unit ahead are both wrapped, so a follower close to the end
    // of the path takes its direction from the beginning of it.
    const double d = engine::fposmod(r.progress(), L);
    const engine::Vector3 a = camino->curve()->sample_baked(d);
    const engine::Vector3 b = camino->curve()->sample_baked(engine::fposmod(d + 1.0, L));
    const engine::Vector3 dir = b - a;
    // A squared length under 0.000001 means the samples are less than 0.001 apart and give no
    // usable heading.
    if (glm::dot(dir, dir) < 0.000001f) {
        return;
    }
    // With x before z in atan2, a heading of 0 points along +z and 90 along +x, the sense of a
    // rotation about y.
    const double rumbo = engine::rad_to_deg(std::atan2(dir.x, dir.z));
    const Enderezado e = enderezado(r.rotation_degrees().y, rumbo);
    if (!e.girar) {
        return;
    }
    // Children keep their place and facing in the world: undo the turn on each of them.
    const engine::Basis giro_inverso =
        engine::basis_rotation({0.0f, 1.0f, 0.0f}, static_cast<float>(engine::deg_to_rad(-e.giro)));
    for (const auto& hijo : r.children()) {
        if (auto* n = dynamic_cast<engine::Node3D*>(hijo.get())) {
            engine::Transform3D t = n->transform();
            // The basis and the origin are both turned back: the first keeps the way the child
            // faces, the second where it stands. The follower's own turn below then cancels out
            // for its children.
            n->set_transform({giro_inverso * t.basis, giro_inverso * t.origin});
        }
    }
    engine::Vector3 rot = r.rotation_degrees();
    rot.y += static_cast<float>(e.giro);
    r.set_rotation_degrees(rot);
    if (auto* c = dynamic_cast<EnrutadorCaballo*>(&r)) {
        // The router receives the matching calibration and is marked as calibrated, so its own
        // rule starts from the new rotation.
        c->_calibracion_rotacion = e.calibracion;
        c->_rotacion_calibrada = true;
    }
    // Writing the same offset makes the follower recompute its place on the path, while
    // _mover_de_lado keeps the heading just set.
    _mover_de_lado(r, r.h_offset());
    if (diagnostico_llegada) {
        engine::log_info(TAG, r.name() + " enderezado " + redondeo(e.giro, 1) + " grados");
    }
}

void Jockey::_igualar_dibujos() {
    const EnrutadorJugador* j = _jugador();
    const engine::Node3D* modelo = j != nullptr ? _modelo_de(*j) : nullptr;
    if (modelo == nullptr) {
        return;
    }
    for (engine::PathFollow3D* r : _enrutadores()) {
        if (r == j) {
            continue;
        }
        if (engine::Node3D* m = _modelo_de(*r)) {
            engine::Vector3 p = m->position();
            // Forward and sideways positions follow the player's model; the height stays, as
            // models may stand at different heights.
            p.x = modelo->position().x;
            p.z = modelo->position().z;
            m->set_position(p);
        }
    }
}

engine::Vector3 Jockey::_centro_visual(const engine::Node3D& enrutador) const {
    const engine::MeshInstance3D* mayor = nullptr;
    float diagonal = -1.0f;
    std::vector<const engine::Node*> pila = {&enrutador};
    engine::AABB caja;
    // Walks the whole subtree with an explicit stack. Children are pushed in reverse so they are
    // visited in tree order, and the strict comparison keeps the first of two equally large
    // meshes. Hidden meshes count here, and with no mesh the follower's own position is used.
    while (!pila.empty()) {
        const engine::Node* n = pila.back();
        pila.pop_back();
        for (auto it = n->children().rbegin(); it != n->children().rend(); ++it) {
            pila.push_back(it->get());
        }
        if (const auto* m = dynamic_cast<const engine::MeshInstance3D*>(n)) {
            const engine::AABB b = m->global_aabb();
            const float d = glm::length(b.size);
            if (d > diagonal) {
                diagonal = d;
                mayor = m;
                caja = b;
            }
        }
    }
    return mayor != nullptr ? caja.center() : enrutador.global_position();
}

void Jockey::_cuadrar_gatera() {
    TrackPath* camino = _camino();
    auto* gate = dynamic_cast<engine::Node3D*>(camino->get_node_or_null("Aparato_Partida/Gate"));
    if (gate == nullptr || !gate->has_property("ancho_casilla") ||
        !gate->has_property("cantidad_casillas")) {
        return;
    }
    const auto numerados = _numerados();
    if (numerados.empty()) {
        return;
    }
    GeometriaGatera g;
    // At least one stall, so the range test on runner numbers below has a sensible upper end.
    g.casillas = std::max(static_cast<int>(gate->get("cantidad_casillas").as_int()), 1);
    g.ancho_casilla = gate->get("ancho_casilla").as_real();
    if (gate->has_property("corrimiento_lateral")) {
        g.corrimiento_lateral = gate->get("corrimiento_lateral").as_real();
    }
    if (gate->has_property("corrimiento_adelante")) {
        g.corrimiento_adelante = gate->get("corrimiento_adelante").as_real();
    }
    // The plan is made from the gate's present place and the drawn centre of follower 1: it says
    // which side stall 1 is on and how far the gate must move.
    const PlanGatera plan =
        planear_gatera(g, gate->global_transform(), _centro_visual(*numerados[0]));
    if (gate->has_property("_uno_en_menos_x")) {
        // The previous side is read before the new one is written. The gate is rebuilt just when
        // the side changes, as that is what affects its number plates.
        const bool antes = gate->has_property("_uno_actual") && gate->get("_uno_actual").as_bool();
        gate->set("_numeracion_revisada", engine::Variant(true));
        gate->set("_uno_en_menos_x", engine::Variant(plan.uno_en_menos_x));
        if (antes != plan.uno_en_menos_x) {
            if (auto* reconstruible = dynamic_cast<GateraCuadrable*>(gate)) {
                reconstruible->_reconstruir();
            }
        }
    }
    gate->set_global_position(gate->global_position() + plan.movimiento);
    // Read after the move, so the stall centres are the final ones. The copy taken for the plan
    // would send the horses to where the gate used to be.
    const engine::Transform3D global = gate->global_transform();
    GestorNivel* gestor = _gestor();
    for (EnrutadorCaballo* r : numerados) {
        const int numero = gestor != nullptr ? gestor->obtener_puesto(r) : r->numero();
        // A number with no stall, such as 0 or one above the stall count, leaves that horse on its
        // present lane.
        if (numero < 1 || numero > g.casillas) {
            continue;
        }
        const engine::Vector3 objetivo =
            global.xform(g.centro_local(indice_de_casilla(plan, numero)));
        // Measure what one unit of lateral offset moves this follower in the world: that is
        // the direction the offset really moves along, whatever the router's own yaw.
        const double h = r->h_offset();
        const engine::Vector3 antes = r->global_position();
        // A trial step of one unit shows the lateral direction in the world. It is taken back
        // right after the measurement, before the drawn centre is read.
        _mover_de_lado(*r, h + 1.0);
        const engine::Vector3 lateral = r->global_position() - antes;
        _mover_de_lado(*r, h);
        // If the trial did not move the follower, no offset can bring it nearer to the stall, and
        // the direction could not be used in a division.
        if (glm::length(lateral) < 0.0001f) {
            continue;
        }
        // The distance still missing along that direction is added to the present offset. It is
        // fixed as the runner's starting separation, which _anticruce uses while the horse is
        // held.
        r->fijar_separacion_lateral(h + diferencia_lateral(objetivo, _centro_visual(*r), lateral));
    }
}

// ---- Rival pacing ------------------------------------------------------------------------------

void Jockey::_aplicar_estilos() {
    if (!_estilos_diferidos) {
        // Once more: so the roles see the breed models the distributor places this frame.
        _estilos_diferidos = true;
        // The flag is set before queuing, so the second call goes past this block and does the
        // work.
        tree().call_deferred(*this, &Jockey::_aplicar_estilos);
        return;
    }
    std::vector<RivalEstilo> rivales;
    _papeles.clear();
    const auto numerados = _numerados();
    // Begins at index 1: the first numbered follower gets no role, and neither does one that is
    // not a rival router.
    for (size_t n = 1; n < numerados.size(); ++n) {
        auto* rival = dynamic_cast<EnrutadorRival*>(numerados[n]);
        if (rival == nullptr) {
            continue;
        }
        RivalEstilo e;
        e.nombre = rival->name();
        for (const auto& hijo : rival->children()) {
            auto* m = dynamic_cast<engine::Node3D*>(hijo.get());
            // The breed comes from the first visible child whose name is recognised, so hidden
            // replaced models do not count. If none matches, the record keeps its default breed.
            if (m != nullptr && m->is_visible() && raza_por_nombre(m->name()) != Raza::Otro) {
                e.raza = raza_por_nombre(m->name());
                break;
            }
        }
        rivales.push_back(e);
        // Added in step with rivales, so index i means the same horse here and in the roles
        // returned by aplicar_estilos. _actualizar_ritmo_rivales depends on that pairing.
        _papeles.emplace_back(*rival);
    }
    AzarMotor azar(tree().random());
    _estilos = aplicar_estilos(rivales, _tipo_elegido, estilos, _modo_recta_propio, azar);
    // A negative speed marks a duel that has not started, so the next one begins from the horse's
    // own measured speed.
    _vel_duelo = -1.0;
    if (diagnostico_llegada) {
        for (const std::string& linea : _estilos.registro) {
            engine::log_info(TAG, linea);
        }
    }
    // Fills in the rivals' phase speeds first. The loop below copies them to the current and
    // target speeds, so the rivals leave at their role's pace instead of drifting toward it.
    _actualizar_ritmo_rivales();
    for (const auto& p : _papeles) {
        if (auto* r = dynamic_cast<EnrutadorRival*>(p.get())) {
            // A two-phase rival starts from its opening speed, a one-phase rival from its base
            // speed.
            const double v = r->es_dos_fases() ? r->velocidad_inicial : r->velocidad_base;
            r->velocidad_actual = v;
            r->velocidad_objetivo = v;
        }
    }
}

RegistrosEstilo Jockey::_registros() const {
    RegistrosEstilo r;
    // All three records are read for the same distance. A style node that is absent leaves its
    // record empty, and velocidad_rival receives it that way.
    const int m = metros_del_estilo(_datos_carrera());
    const engine::Node& raiz = tree().root();
    if (const auto* p = dynamic_cast<const Puntero*>(raiz.find_child_by_name("Puntero"))) {
        r.puntero = p->valores(m);
    }
    if (const auto* p = dynamic_cast<const Rematador*>(raiz.find_child_by_name("Rematador"))) {
        r.rematador = p->valores(m);
    }
    if (const auto* p = dynamic_cast<const MedioFondo*>(raiz.find_child_by_name("MedioFondo"))) {
        r.medio_fondo = p->valores(m);
    }
    return r;
}

void Jockey::_actualizar_ritmo_rivales() {
    GestorNivel* g = _gestor();
    // Also covers the time before the roles exist: with none assigned there is nobody to pace.
    if (!usar_estilos || _papeles.empty() || g == nullptr) {
        return;
    }
    const double p = progreso_carrera();
    double extra = g->obtener_extra_velocidad_rivales();
    if (_en_largas) {
        extra *= factores.extra_rivales_largas;
    }
    // Speeds are measured just when there is a duel, which is what reads them, and before the loop
    // so that this frame's values are used.
    if (_estilos.hay_duelo) {
        _medir_velocidades(_delta);
    }
    std::vector<double> recorridos;
    // The player counts toward the centre of the pack when registered, so the formation gathers
    // around the whole field and not just around the rivals.
    if (const EnrutadorJugador* j = _jugador(); j != nullptr && _registrado(j)) {
        recorridos.push_back(g->obtener_recorrido(j));
    }
    for (const auto& ref : _papeles) {
        if (const EnrutadorCaballo* c = ref.get(); c != nullptr && _registrado(c)) {
            recorridos.push_back(g->obtener_recorrido(c));
        }
    }
    const double centro = centro_del_lote(recorridos);
    const double peso = peso_del_tiron(p, estilos);
    const double entrada = entrada_formacion(centro, estilos, _modo_recta_propio);
    const RegistrosEstilo registros = _registros();
    // Bounded by both lists, which are walked in parallel. A freed rival keeps its place in
    // _papeles as an empty reference, so the indices after it do not shift.
    for (size_t i = 0; i < _papeles.size() && i < _estilos.papeles.size(); ++i) {
        EnrutadorCaballo* c = _papeles[i].get();
        if (c == nullptr || !_registrado(c)) {
            continue;  // freed, or ridden by someone else
        }
        VelocidadRival v = velocidad_rival(_estilos.papeles[i], p, registros, estilos,
                                           _escala_formacion, centro, g->obtener_recorrido(c), peso,
                                           entrada, _factor_rivales_para(*c), extra);
        // The closers are listed by index. This step picks their lane; their speed was already set
        // by the role above.
        if (std::find(_estilos.rematan.begin(), _estilos.rematan.end(), static_cast<int>(i)) !=
            _estilos.rematan.end()) {
            _buscar_hueco(*c);
        }
        bool en_duelo = false;
        if (_estilos.hay_duelo && static_cast<int>(i) == _estilos.patilargo) {
            const double vd = _velocidad_duelo(*c, _delta);
            // -1 means the duel does not act in this frame and the role's speed stands. Otherwise
            // both phase speeds take the duel value, so it holds whichever phase the router is in.
            if (vd > 0.0) {
                v.ahora = v.al_final = vd;
                en_duelo = true;
            }
        }
        auto* r = dynamic_cast<EnrutadorRival*>(c);
        if (r == nullptr) {
            continue;
        }
        if (r->es_dos_fases()) {
            r->velocidad_inicial = v.ahora;
            r->velocidad_final = v.al_final;
        } else {
            r->velocidad_base = v.ahora;
            // The target is overwritten while the formation pulls or the duel acts. At other times
            // the router's own target is left alone.
            if (peso > 0.0 || en_duelo) {
                r->velocidad_objetivo = v.ahora;
            }
            if (en_duelo) {
                // In the duel the current speed is set too, because easing toward the target would
                // arrive late for a margin worked out to the line.
                r->velocidad_actual = v.ahora;
            }
        }
    }
}

void Jockey::_medir_velocidades(double dt) {
    GestorNivel* g = _gestor();
    if (dt <= 0.0 || g == nullptr) {
        return;
    }
    for (const auto& ref : _papeles) {
        const EnrutadorCaballo* c = ref.get();
        if (c == nullptr) {
            continue;
        }
        const double rec = g->obtener_recorrido(c);
        // The first frame of a rival stores its distance and gives no speed. From then on, going
        // from 100.0 to 100.4 m in 20 ms is measured as 20 m/s before smoothing.
        if (double* previo = buscar(_rec_previo, c->id())) {
            double* medida = buscar(_vel_medida, c->id());
            const auto nueva = medir_velocidad(
                medida ? std::optional<double>(*medida) : std::nullopt, rec, *previo, dt);
            // An empty result means that no valid speed has been seen so far, so no entry is made
            // and readers find the speed missing instead of 0.
            if (nueva) {
                if (medida != nullptr) {
                    *medida = *nueva;
                } else {
                    _vel_medida.emplace_back(c->id(), *nueva);
                }
            }
            *previo = rec;
        } else {
            _rec_previo.emplace_back(c->id(), rec);
        }
    }
}

double Jockey::_velocidad_duelo(EnrutadorCaballo& c, double dt) {
    GestorNivel* g = _gestor();
    EntradaDuelo e;
    e.falta = g->obtener_distancia_hasta_meta(&c);
    e.terminado = g->ha_terminado(&c);
    // A speed not measured yet stays empty, and velocidad_duelo then supplies its own starting
    // value.
    if (double* v = buscar(_vel_medida, c.id())) {
        e.velocidad_propia = *v;
    }
    EnrutadorCaballo* lider = nullptr;
    double mejor = 0.0;
    // The opponent is the furthest registered rival other than this horse. The player is not in
    // _papeles, so the margin is taken against the best rival even when the player leads.
    for (const auto& ref : _papeles) {
        EnrutadorCaballo* otro = ref.get();
        if (otro == nullptr || otro == &c || !_registrado(otro)) {
            continue;
        }
        const double rec = g->obtener_recorrido(otro);
        // The first candidate is accepted whatever its distance; after that a strictly greater one
        // is needed, so a tie keeps the earlier rival.
        if (lider == nullptr || rec > mejor) {
            lider = otro;
            mejor = rec;
        }
    }
    if (lider != nullptr) {
        e.hay_lider = true;
        e.lider_terminado = g->ha_terminado(lider);
        e.falta_lider = g->obtener_distancia_hasta_meta(lider);
        if (double* v = buscar(_vel_medida, lider->id())) {
            e.velocidad_lider = *v;
        }
    }
    e.margen = _estilos.margen_duelo;
    // The followed speed is passed by reference and carries over to the next frame, which is what
    // makes the smoothing work.
    return velocidad_duelo(e, duelo, dt, _vel_duelo);
}

void Jockey::_buscar_hueco(EnrutadorCaballo& c) {
    GestorNivel* g = _gestor();
    const double falta = g->obtener_distancia_hasta_meta(&c);
    // Lanes are sought within the last metros_duelo metres. A negative distance, meaning no finish
    // is known, and a horse already home are left out.
    if (falta < 0.0 || falta > duelo.metros_duelo || g->ha_terminado(&c)) {
        return;
    }
    std::vector<OtroCorredor> otros;
    for (const auto& ref : _papeles) {
        const EnrutadorCaballo* r = ref.get();
        if (r != nullptr && r != &c && _registrado(r)) {
            otros.push_back({g->obtener_recorrido(r), r->h_offset()});
        }
    }
    // The player is added separately because _papeles holds rivals alone; without this a closer
    // could choose the player's lane.
    if (const EnrutadorJugador* j = _jugador()) {
        otros.push_back({g->obtener_recorrido(j), j->h_offset()});
    }
    const double objetivo =
        buscar_hueco(g->obtener_recorrido(&c), c.h_offset(), otros, g->distancia_minima_lateral,
                     g->distancia_frenado_longitudinal, duelo.vista_rematadores,
                     g->h_offset_maximo_curva, g->carril_baranda);
    // The chosen lane is handed to the manager under the runner's id. The follower is not moved
    // here, so the change does not happen in one jump.
    g->_entrada_recta_final.set(c.id(), objetivo);
}

void Jockey::_limitar_escapada(double delta) {
    GestorNivel* g = _gestor();
    const EnrutadorJugador* j = _jugador();
    // Zero or fewer bodies switches the limiter off.
    if (duelo.ventaja_maxima_cuerpos <= 0.0 || g == nullptr || j == nullptr) {
        return;
    }
    std::vector<engine::PathFollow3D*> enrutadores;
    std::vector<double> recorridos;
    for (engine::PathFollow3D* r : _enrutadores()) {
        if (_registrado(r)) {
            // Both lists grow together, so the indices from punta_y_segundo select the follower as
            // well as its distance. The player is included and can be the second that the lead is
            // measured to.
            enrutadores.push_back(r);
            recorridos.push_back(g->obtener_recorrido(r));
        }
    }
    const PuntaYSegundo ps = punta_y_segundo(recorridos);
    // A leading player is not held back, nor is a leader who has already finished. With fewer than
    // two runners there is no lead to measure.
    if (ps.primero < 0 || ps.segundo < 0 || enrutadores[ps.primero] == j ||
        g->ha_terminado(enrutadores[ps.primero])) {
        return;
    }
    const double atras = retroceso_escapada(recorridos[ps.primero], recorridos[ps.segundo],
                                            g->distancia_frenado_longitudinal, duelo, delta);
    if (atras > 0.0) {
        engine::PathFollow3D* primero = enrutadores[ps.primero];
        // The cut is taken straight from the position on the path. Its size per frame is limited
        // by retroceso_escapada, so the leader loses ground gradually.
        primero->set_progress(primero->progress() - atras);
    }
}

double Jockey::_factor_rivales_para(EnrutadorCaballo& c) {
    GestorNivel* g = _gestor();
    // A factor of exactly 1 changes nothing at any distance, so the query to the manager is
    // skipped.
    if (g == nullptr || _factor_rivales == 1.0) {
        return 1.0;
    }
    return factor_rivales_para(_factor_rivales, factores.metros_finales,
                               g->obtener_distancia_hasta_meta(&c));
}

// ---- Screen preparation and the photo at the line ----------------------------------------------

void Jockey::_preparar_pantalla() {
    engine::Node* escena = _escena();
    if (escena == nullptr) {
        return;
    }
    if (quitar_panel_f1) {
        // Each panel is freed at once, before the pause row that stands in for them is built. A
        // scene without one of them is fine.
        for (const char* nombre : {"PanelJuego", "PanelAjustes"}) {
            if (engine::Node* panel = escena->find_child_by_name(nombre)) {
                panel->free_now();
            }
        }
        _construir_fila_pausa();
    }
    if (engine::Node* foto = escena->find_child_by_name("FotoFinish")) {
        _ajustar_foto(*foto);
    }
}

void Jockey::_ajustar_foto(engine::Node& foto) {
    if (foto_sin_franja && foto.has_property("mostrar_boton_cerrar")) {
        foto.set("mostrar_boton_cerrar", engine::Variant(false));
    }
    if (foto.has_property("mostrar_raya")) {
        foto.set("mostrar_raya", engine::Variant(mostrar_raya_foto));
    }
    // Sets the photo node's own switching distance to zero, since with this option
    // _foto_en_la_raya decides the moment of the picture.
    if (foto_en_la_raya && foto.has_property("distancia_para_encender")) {
        foto.set("distancia_para_encender", engine::Variant(0.0));
    }
    auto* interfaz = dynamic_cast<FotoEnLaRaya*>(&foto);
    // The node is adjusted by property name, so one that does not implement the interface still
    // gets its settings and just misses the camera and resize calls.
    if (interfaz != nullptr) {
        interfaz->_ubicar_camara();
    }
    if (alto_de_la_foto <= 0 || !foto.has_property("alto_foto") ||
        !foto.has_property("ancho_foto")) {
        return;
    }
    const double viejo = foto.get("alto_foto").as_real();
    const double nuevo = alto_de_la_foto;
    // A previous height of 0 cannot give a ratio, and a difference under half a unit needs no
    // resize.
    if (viejo <= 0.0 || std::abs(nuevo - viejo) < 0.5) {
        return;
    }
    // The field of view is converted with the old height and the new one, so it has to happen
    // before the new height is stored.
    if (foto.has_property("campo_vision")) {
        const double campo = foto.get("campo_vision").as_real();
        foto.set("campo_vision", engine::Variant(campo_vision_para_alto(campo, viejo, nuevo)));
    }
    foto.set("alto_foto", engine::Variant(alto_de_la_foto));
    if (interfaz != nullptr) {
        // The width is read back from the node and passed unchanged; the height alone is set by
        // the director.
        interfaz->_redimensionar(static_cast<int>(foto.get("ancho_foto").as_int()),
                                 alto_de_la_foto);
    }
}

engine::MeshInstance3D* Jockey::_malla_mayor(engine::Node& nodo, bool solo_visibles) const {
    engine::MeshInstance3D* mejor = nullptr;
    float diagonal = -1.0f;
    std::vector<engine::Node*> pila = {&nodo};
    while (!pila.empty()) {
        engine::Node* n = pila.back();
        pila.pop_back();
        for (const auto& hijo : n->children()) {
            // Children are queued before their mesh is tested, so the search also goes below
            // hidden or non-mesh nodes. The starting node itself is not a candidate, and null
            // comes back when nothing qualifies.
            pila.push_back(hijo.get());
            auto* m = dynamic_cast<engine::MeshInstance3D*>(hijo.get());
            if (m == nullptr || (solo_visibles && !m->is_visible_in_tree())) {
                continue;
            }
            const float d = glm::length(m->global_aabb().size);
            if (d > diagonal) {
                diagonal = d;
                mejor = m;
            }
        }
    }
    return mejor;
}

bool Jockey::_preparar_una_nariz() {
    // The queue is filled on the first call and one follower is handled per call, which spreads
    // the costly mesh analysis over several frames. The result is true once the queue is empty.
    if (!_nariz_arrancada) {
        _nariz_arrancada = true;
        for (engine::PathFollow3D* r : _enrutadores()) {
            _nariz_cola.emplace_back(*r);
        }
    }
    if (_nariz_cola.empty()) {
        return true;
    }
    engine::PathFollow3D* r = _nariz_cola.front().get();
    _nariz_cola.erase(_nariz_cola.begin());
    // The queue holds references, so a follower freed while waiting is dropped without stopping
    // the rest.
    if (r != nullptr) {
        if (engine::MeshInstance3D* m = _malla_mayor(*r, true)) {
            _datos_nariz(*m);
        }
    }
    return _nariz_cola.empty();
}

const std::optional<DatosNariz>& Jockey::_datos_nariz(engine::MeshInstance3D& malla) {
    // A lasting empty value, needed because the function returns a reference even when there is no
    // mesh.
    static const std::optional<DatosNariz> vacio;
    const auto& mesh = malla.mesh();
    if (!mesh) {
        return vacio;
    }
    // Results are cached by mesh, so horses that share one are analysed once. A failed analysis is
    // stored as empty and is not tried again.
    for (const auto& [clave, datos] : _narices) {
        if (clave == mesh.get()) {
            return datos;
        }
    }
    std::optional<DatosNariz> datos;
    if (const engine::Skeleton3D* esqueleto = malla.skeleton_node()) {
        std::vector<HuesoNariz> huesos;
        for (int b = 0; b < esqueleto->get_bone_count(); ++b) {
            huesos.push_back({esqueleto->get_bone_name(b), esqueleto->get_bone_parent(b),
                              esqueleto->get_bone_rest(b)});
        }
        std::vector<BindNariz> binds;
        // The skin's binds are used when there is one; otherwise they are derived from the
        // skeleton's rest pose.
        if (const auto& piel = malla.skin()) {
            std::vector<BindPiel> bp;
            for (const engine::SkinBind& b : piel->binds) {
                bp.push_back({b.name, b.bone, b.pose});
            }
            binds = binds_de_piel(bp, huesos);
        } else {
            binds = binds_de_reposo(huesos);
        }
        std::vector<SuperficieNariz> superficies;
        for (const engine::Surface& s : mesh->surfaces()) {
            const auto& a = s.arrays;
            // A surface without bones and weights for all its vertices cannot be tied to the
            // skeleton and is left out.
            if (a.bones.size() < a.positions.size() || a.weights.size() < a.positions.size()) {
                continue;
            }
            SuperficieNariz sn;
            sn.vertices = a.positions;
            sn.huesos.reserve(a.positions.size() * 4);
            sn.pesos.reserve(a.positions.size() * 4);
            // The influences are flattened four to a vertex, so vertex 5 owns entries 20 to 23 in
            // both lists.
            for (size_t i = 0; i < a.positions.size(); ++i) {
                for (int k = 0; k < 4; ++k) {
                    sn.huesos.push_back(a.bones[i][k]);
                    sn.pesos.push_back(a.weights[i][k]);
                }
            }
            superficies.push_back(std::move(sn));
        }
        datos = calcular_nariz(superficies, binds, huesos, mesh->aabb());
    }
    if (diagnostico_llegada) {
        engine::log_info(TAG, "Nariz de " + malla.name() +
                                  (datos ? ": hueso " + datos->hueso
                                         : std::string(": no se pudo ubicar (se usa la caja).")));
    }
    _narices.emplace_back(mesh.get(), std::move(datos));
    // The reference leads into a vector that grows with each new mesh, so it has to be used before
    // this function is called for another one.
    return _narices.back().second;
}

double Jockey::_punta_nariz(engine::MeshInstance3D& malla) {
    std::optional<engine::Vector3> punta;
    const std::optional<DatosNariz>& datos = _datos_nariz(malla);
    // With bone data, the stored point is carried by the bone's present world pose and follows the
    // nodding head. Otherwise punta stays empty and the mesh's bounding box is what
    // distancia_punta has left to use.
    if (datos) {
        if (const engine::Skeleton3D* esqueleto = malla.skeleton_node()) {
            const int b = esqueleto->find_bone(datos->hueso);
            if (b >= 0) {
                punta = esqueleto->get_bone_world_pose(b).xform(datos->punto);
            }
        }
    }
    return distancia_punta(punta, malla.global_aabb(), _foto_punto, _foto_dir);
}

void Jockey::_foto_en_la_raya() {
    GestorNivel* g = _gestor();
    // One picture per race: once fired, the function returns here for good.
    if (!foto_en_la_raya || _foto.disparada() || g == nullptr || _jugador() == nullptr) {
        return;
    }
    engine::Node* escena = _escena();
    engine::Node* nodo = escena != nullptr ? escena->find_child_by_name("FotoFinish") : nullptr;
    auto* foto = dynamic_cast<FotoEnLaRaya*>(nodo);
    if (foto == nullptr) {
        return;
    }
    if (!_foto_armada) {
        // While the photo is not armed, one nose is prepared per frame, long before the leaders
        // are near the line.
        if (!_narices_listas) {
            _narices_listas = _preparar_una_nariz();
        }
        const double falta = g->obtener_distancia_lider_hasta_meta();
        // Arming waits until the leader is within 80 m. A negative distance means none is known.
        if (falta < 0.0 || falta > 80.0) {
            return;
        }
        if (!foto->_obtener_datos_meta(_foto_punto, _foto_dir)) {
            return;
        }
        for (engine::PathFollow3D* r : _enrutadores()) {
            if (engine::MeshInstance3D* m = _malla_mayor(*r, true)) {
                // Meshes and runners are stored in parallel when arming, so the tree is not
                // searched again during the last metres. Index i is the same horse in both.
                _foto_mallas.emplace_back(*m);
                _foto_corredores.emplace_back(*r);
            }
        }
        // Set after the finish data and the meshes are in place; the early returns above leave it
        // false, so arming is tried again in the next frame.
        _foto_armada = true;
    }
    // Starting at minus infinity lets any real distance win, and lets the code below tell whether
    // there was a first or a second tip at all.
    double cabeza = -std::numeric_limits<double>::infinity();
    double segundo = -std::numeric_limits<double>::infinity();
    engine::PathFollow3D* lider = nullptr;
    for (size_t i = 0; i < _foto_mallas.size(); ++i) {
        engine::MeshInstance3D* m = _foto_mallas[i].get();
        if (m == nullptr) {
            continue;
        }
        const double d = _punta_nariz(*m);
        // Keeps the two greatest distances in one pass. Tips at -0.40, -0.10 and -0.25 end with
        // cabeza -0.10 and segundo -0.25, a gap of 0.15.
        if (d > cabeza) {
            segundo = cabeza;
            cabeza = d;
            lider = _foto_corredores[i].get();
        } else if (d > segundo) {
            segundo = d;
        }
    }
    if (!std::isfinite(cabeza)) {
        return;
    }
    // The trigger sees the leading tip in each armed frame and returns true when the picture is
    // due, taking the configured head adjustment into account.
    if (!_foto.paso(cabeza, ajuste_cabeza_foto)) {
        return;
    }
    // The sign is flipped because cabeza grows in the direction of travel, while the photo node
    // expects the distance to the line.
    foto->_congelar_imagen(-cabeza);
    if (juez_usa_la_foto && lider != nullptr) {
        // The photo's leader becomes the winner, with the gap to the next tip as the margin. With
        // a single horse in the picture there is no gap, and -1 is passed instead.
        g->confirmar_ganador_por_foto(lider, std::isfinite(segundo) ? cabeza - segundo : -1.0);
    }
    foto->_marcar_punto_meta(_foto_punto);
    if (diagnostico_llegada) {
        engine::log_info(TAG, "Foto tomada con la cabeza a " + redondeo(cabeza, 2) + " del poste");
    }
}

// ---- Desync, anti-crossing, contact ------------------------------------------------------------

void Jockey::_desfasar_galopes() {
    GestorNivel* g = _gestor();
    if (!galopes_desfasados || g == nullptr || _jugador() == nullptr) {
        return;
    }
    for (engine::PathFollow3D* r : _enrutadores()) {
        // Each runner is shifted once; ids in this list are skipped, so the gait is not disturbed
        // again during the race.
        if (std::find(_galope_desfasado.begin(), _galope_desfasado.end(), r->id()) !=
            _galope_desfasado.end()) {
            continue;
        }
        // Waits until the horse has covered a metre, so the shift is applied to the gallop and not
        // to a horse standing in the gate.
        if (!r->is_processing() || g->obtener_recorrido(r) < 1.0) {
            continue;
        }
        // The visible model: the distributor leaves the replaced ones hidden and stopped.
        engine::Node3D* modelo = _modelo_visible_de(*r);
        if (modelo == nullptr) {
            continue;
        }
        auto* animador =
            dynamic_cast<engine::AnimationPlayer*>(modelo->find_child_by_name("AnimationPlayer"));
        if (animador == nullptr) {
            _galope_desfasado.push_back(r->id());  // a procedural gait: nothing to shift
            continue;
        }
        // Not marked as done, so a gait that has not started yet is tried again in the next frame.
        if (!animador->is_playing()) {
            continue;
        }
        const double largo = animador->current_animation_length();
        if (largo > 0.0) {
            // A random point within the cycle puts horses with the same animation out of step. The
            // second argument applies the pose at once.
            animador->seek(tree().random().randf() * largo, true);
        }
        _galope_desfasado.push_back(r->id());
    }
}

void Jockey::_anticruce() {
    const GestorNivel* g = _gestor();
    const double L = _largo_camino();
    if (!impedir_atravesarse || g == nullptr || L <= 0.0) {
        return;
    }
    const auto& enrutadores = _enrutadores();
    // The lanes are copied into plain records in follower order, corrected there, and written back
    // by the same index.
    std::vector<CarrilCruce> carriles;
    carriles.reserve(enrutadores.size());
    for (engine::PathFollow3D* r : enrutadores) {
        CarrilCruce c;
        c.avance = r->progress();
        c.h = r->h_offset();
        if (cuadrar_gatera && !r->is_processing()) {
            if (const auto* e = dynamic_cast<const EnrutadorCaballo*>(r)) {
                c.h = e->separacion_lateral;  // held at the gate: back on the start lane
            }
        }
        const double* ultimo = buscar(_ultimo_carril, r->id());
        // A follower with no recorded lane uses its present one, so its first frame cannot look
        // like a crossing.
        c.ultimo = ultimo != nullptr ? *ultimo : r->h_offset();
        carriles.push_back(c);
    }
    // Changes the h fields of the records in place. Horse length and width set when two runners
    // are too close for one to pass through the other.
    impedir_cruces(carriles, L, g->distancia_frenado_longitudinal, ancho_del_caballo);
    for (size_t i = 0; i < enrutadores.size(); ++i) {
        engine::PathFollow3D* r = enrutadores[i];
        // Followers whose lane was left alone are not written, since a lateral write places them
        // on the path again.
        if (std::abs(carriles[i].h - r->h_offset()) > 0.001) {
            _mover_de_lado(*r, carriles[i].h);
        }
        // The lane is stored as the follower reports it after the write, and this is what the next
        // frame compares against.
        if (double* ultimo = buscar(_ultimo_carril, r->id())) {
            *ultimo = r->h_offset();
        } else {
            _ultimo_carril.emplace_back(r->id(), r->h_offset());
        }
    }
}

void Jockey::_contacto(double delta) {
    // Runs before the early return below, so a shake already under way still fades out and gives
    // the camera back.
    _temblor(delta);
    const GestorNivel* g = _gestor();
    const EnrutadorJugador* j = _jugador();
    if (!sentir_tropezon || g == nullptr || j == nullptr || _largo_camino() <= 0.0) {
        // Called with no contacts so that the pause between stumbles keeps counting down even
        // while contact is not being checked.
        _tropezones.paso(delta, false, {}, pausa_entre_tropezones);
        return;
    }
    const bool corriendo = j->is_processing() && !carrera_terminada;
    std::vector<Tropezones::Toque> toques;
    for (engine::PathFollow3D* r : _enrutadores()) {
        if (r == j) {
            continue;
        }
        // Contact needs both conditions: overlapping along the path by less than a horse length,
        // and lanes nearer than distancia_roce.
        const bool nivel = std::abs(_brecha(*r, *j)) < g->distancia_frenado_longitudinal;
        // Rivals that are not touching are reported as well, with false, so the tracker can see a
        // contact end before it begins again.
        toques.push_back(
            {r->id(), nivel && std::abs(r->h_offset() - j->h_offset()) < distancia_roce});
    }
    if (_tropezones.paso(delta, corriendo, toques, pausa_entre_tropezones)) {
        _tropezon();
    }
}

void Jockey::_tropezon() {
    if (vibracion_ms > 0) {
        // The service is optional. A handheld device vibrates for the configured time, and the
        // controllers are asked in either case.
        if (Vibrador* v = tree().service<Vibrador>()) {
            if (v->es_de_mano()) {
                v->vibrar_mano(vibracion_ms);
            }
            v->vibrar_mandos(0.6, 1.0, 0.12);
        }
    }
    if (temblor_camara > 0.0 && duracion_temblor > 0.0) {
        // A new stumble restarts the full duration; durations do not add up.
        _temblor_restante = duracion_temblor;
    }
    if (sonido_tropezon.empty()) {
        return;
    }
    // The sound is tried once. If the file is missing or cannot be loaded, _sonido stays empty and
    // later stumbles are silent without asking for the resource again.
    if (!_sonido_probado) {
        _sonido_probado = true;
        if (tree().resources().exists(sonido_tropezon)) {
            auto& player = add_child(std::make_unique<engine::AudioStreamPlayer>("SonidoTropezon"));
            if (player.set_stream_path(sonido_tropezon)) {
                player.set_loop(false);
                _sonido = engine::Ref(player);
            }
        }
    }
    if (engine::AudioStreamPlayer* player = _sonido.get()) {
        player->set_volume_db(volumen_tropezon);
        // The pitch varies by up to 10 % either way so repeated stumbles do not sound identical.
        player->set_pitch_scale(tree().random().randf_range(0.9, 1.1));
        player->play(0.0);
    }
}

void Jockey::_temblor(double delta) {
    // Nothing is shaking and no camera is waiting to be restored.
    if (_temblor_restante <= 0.0 && _camara_temblor.is_null()) {
        return;
    }
    engine::Camera3D* camara = engine::main_viewport(tree()).current_camera();
    engine::Camera3D* vieja = _camara_temblor.get();
    // If the active camera changed in the middle of a shake, the old one would keep its last
    // offset, so it is set back to zero.
    if (vieja != nullptr && vieja != camara) {
        vieja->h_offset = 0.0f;
        vieja->v_offset = 0.0f;
        _camara_temblor.reset();
    }
    if (camara == nullptr) {
        return;
    }
    _camara_temblor = engine::Ref(*camara);
    _temblor_restante -= delta;
    // At the end the offsets are cleared once and the camera is released, after which the test at
    // the top returns early.
    if (_temblor_restante <= 0.0) {
        _temblor_restante = 0.0;
        camara->h_offset = 0.0f;
        camara->v_offset = 0.0f;
        _camara_temblor.reset();
        return;
    }
    // The amplitude depends on the time left, and a new random offset is drawn on each axis in
    // each frame.
    const double amp = amplitud_temblor(temblor_camara, _temblor_restante, duracion_temblor);
    camara->h_offset = static_cast<float>(tree().random().randf_range(-amp, amp));
    camara->v_offset = static_cast<float>(tree().random().randf_range(-amp, amp));
}

// ---- Right-side panels -------------------------------------------------------------------------

std::string Jockey::_texto_distancia() const {
    const ConfiguracionCarrera* c = _config();
    if (c == nullptr) {
        return "";
    }
    std::vector<EntradaDistancia> lista;
    // Keeps a selector with an empty list apart from a scene with no list; in the latter case
    // texto_distancia receives null.
    bool hay_lista = false;
    if (engine::Node* escena = _escena()) {
        if (engine::Node* selector = escena->find_child_by_name("SelectorDistancias")) {
            // Sand and the other surface keep separate lists, so a distance is looked up among the
            // labels of the surface being raced.
            const char* nombre = c->pista_arena ? "distancias_arena" : "distancias";
            if (selector->has_property(nombre)) {
                hay_lista = true;
                const engine::Variant filas = selector->get(nombre);  // kept alive for the loop
                for (const engine::Variant& v : filas.as_array()) {
                    const engine::Dictionary& d = v.as_dictionary();
                    lista.push_back(
                        {d.get("etiqueta", "").as_string(), d.get("valor", 0.0).as_real()});
                }
            }
        }
    }
    return texto_distancia(c->distancia_metros, hay_lista ? &lista : nullptr);
}

void Jockey::_crear_paneles_derecha() {
    if (!mostrar_paneles_derecha) {
        return;
    }
    // The place disappears from the left text just when the right panels are there to show it,
    // since this point is not reached with them disabled.
    if (quitar_puesto_de_la_izquierda) {
        mostrar_puesto_en_vivo = false;
    }
    _paneles_hechos = true;
    // The distance and level texts are composed once, before the widgets that show them are built.
    // The place is the one that changes during the race.
    _texto_panel_distancia = "DISTANCIA: " + _texto_distancia();
    if (const GestorNivel* g = _gestor()) {
        _texto_panel_nivel =
            "NIVEL: " + std::to_string(g->nivel_actual) + " / " + std::to_string(g->nivel_maximo);
    }
    _construir_paneles_derecha();
    _actualizar_paneles_derecha();
}

void Jockey::_actualizar_paneles_derecha() {
    GestorNivel* g = _gestor();
    const EnrutadorJugador* j = _jugador();
    if (!_paneles_hechos || g == nullptr || j == nullptr) {
        return;
    }
    if (!_paneles_visibles) {
        // The panels stay hidden until the player is moving and the race clock has started. Once
        // shown, this test is not made again.
        if (!j->is_processing() || g->obtener_tiempo_carrera() <= 0.0) {
            return;
        }
        _paneles_visibles = true;
        _mostrar_paneles_derecha();
    }
    int puesto = g->obtener_posicion(j);
    // After the finish the panel shows the settled place, as the live order may still change while
    // others come in.
    if (carrera_terminada && posicion_llegada > 0) {
        puesto = posicion_llegada;
    }
    _texto_panel_puesto =
        "PUESTO: " + std::to_string(puesto) + " / " + std::to_string(g->obtener_total_corredores());
    _escribir_panel_puesto();
}

// ---- The director's own UI ---------------------------------------------------------------------

namespace {

using engine::ui::Side;

std::shared_ptr<engine::ui::StyleBoxFlat> estilo_plano(engine::Color fondo, engine::Color borde,
                                                       int grosor, int radio,
                                                       engine::Vector2 relleno) {
    auto s = std::make_shared<engine::ui::StyleBoxFlat>();
    s->bg_color = fondo;
    s->border_color = borde;
    s->set_border_width_all(grosor);
    s->set_corner_radius_all(radio);
    // The x padding goes to the left and right sides and the y padding to the top and bottom.
    s->content_margin = {relleno.x, relleno.y, relleno.x, relleno.y};
    return s;
}

engine::Vector2 pantalla_de(const engine::SceneTree& tree) {
    const engine::ui::UiSystem* ui = engine::ui::UiSystem::of(tree);
    // Without a UI system the default size is used, so the layout functions still receive a real
    // screen.
    return ui != nullptr ? ui->visible_size() : engine::ui::UiSystem::DEFAULT_SIZE;
}

}  // namespace

engine::ui::Control* engranaje_de_ajustes(const engine::Node& desde) {
    const engine::Node* volumen = desde.get_node_or_null("/root/ControlVolumen");
    // The settings node is reached by path and its button through a property holding an object id,
    // so this code needs neither type. A missing node, property or object gives null.
    if (volumen == nullptr || !volumen->has_property("_engranaje")) {
        return nullptr;
    }
    return dynamic_cast<engine::ui::Control*>(
        engine::Object::from_id(volumen->get("_engranaje").as_object_id()));
}

void Jockey::_construir_tabla() {
    auto capa = std::make_unique<engine::ui::CanvasLayer>("CapaTabla");
    // Layers used here: side panels 5, board 10, pause row 100, so the pause row lies above the
    // board and the board above the panels.
    capa->layer = 10;
    auto panel = std::make_unique<engine::ui::Panel>("PanelTabla");
    panel->panel =
        estilo_plano(color_panel_aviso, color_borde_panel_aviso, grosor_borde_panel_aviso,
                     redondeo_panel_aviso, relleno_panel_aviso);
    panel->mouse_filter = engine::ui::MouseFilter::Ignore;
    // Built hidden at the start of the race; _mostrar_tabla fills it in and _colocar_fin gives it
    // its place.
    panel->set_visible(false);
    auto label = std::make_unique<engine::ui::Label>("LabelTabla");
    label->horizontal_alignment = engine::ui::HorizontalAlignment::Center;
    label->vertical_alignment = engine::ui::VerticalAlignment::Center;
    label->font_size = std::max(10, tamano_aviso);
    label->outline_size = grosor_contorno_aviso;
    label->font_outline_color = color_contorno_aviso;
    label->font_color = color_aviso;
    label->mouse_filter = engine::ui::MouseFilter::Ignore;
    label->set_visible(false);
    // The panel is added before the label so that the text is drawn over it. Handing the layer to
    // this node later moves the ownership and not the objects, so these references remain good.
    _panel_tabla = engine::Ref<engine::Node>(&capa->add_child(std::move(panel)));
    _label_tabla = engine::Ref<engine::Node>(&capa->add_child(std::move(label)));
    _capa_tabla = engine::Ref<engine::Node>(&add_child(std::move(capa)));
}

void Jockey::_colocar_tabla() {
    if (dynamic_cast<engine::ui::Label*>(_label_tabla.get()) == nullptr) {
        return;
    }
    if (mostrar_boton_otra_vez) {
        _crear_botones_fin();
    }
    if (!_tabla_sigue_pantalla) {
        // A resized window lays the finish out again, once the photo panel has followed it.
        _tabla_sigue_pantalla = true;
        if (auto* ui = engine::ui::UiSystem::of(tree())) {
            // The layout is deferred in turn, and _tabla_sigue_pantalla keeps the connection from
            // being made twice.
            ui->screen_resized.connect(*this, [this] { tree().call_deferred(*this, &Jockey::_colocar_fin); });
        }
    }
    _colocar_fin();
}

engine::ui::Control* Jockey::_panel_de_foto() const {
    engine::Node* escena = _escena();
    engine::Node* foto = escena != nullptr ? escena->find_child_by_name("FotoFinish") : nullptr;
    // Null when there is no photo node, when it lacks the property, or when the panel is no longer
    // there.
    return foto != nullptr && foto->has_property("_panel")
               ? dynamic_cast<engine::ui::Control*>(
                     engine::Object::from_id(foto->get("_panel").as_object_id()))
               : nullptr;
}

void Jockey::_crear_botones_fin() {
    engine::Node* capa = _capa_tabla.get();
    if (capa == nullptr) {
        return;
    }
    // The board's look, with a button's own inner margin: the board's is far too wide for a
    // 280 x 64 button and would make it grow past its size.
    auto estilo = estilo_plano(color_panel_aviso, color_borde_panel_aviso, grosor_borde_panel_aviso,
                               redondeo_panel_aviso, {12.0f, 6.0f});
    auto hacer = [&](const std::string& nombre, const std::string& texto) {
        auto b = std::make_unique<engine::ui::Button>(nombre, texto);
        // The buttons have to answer even if the tree is paused.
        b->set_process_mode(engine::ProcessMode::Always);
        b->focus_mode = engine::ui::focus::All;
        // Normal and hover share one style object, so a change to it shows in both; the pressed
        // look is a separate darkened one.
        b->style_normal = estilo;
        b->style_hover = estilo;
        b->style_pressed = estilo->darkened(0.4f);
        b->font_color = b->font_hover_color = b->font_pressed_color = color_aviso;
        b->font_size = std::max(10, tamano_letra_boton_otra_vez);
        b->outline_size = grosor_contorno_aviso;
        b->font_outline_color = color_contorno_aviso;
        b->set_custom_minimum_size(tamano_boton_otra_vez);
        b->set_size(tamano_boton_otra_vez);
        return b;
    };
    // Created the first time the board is laid out and kept afterwards.
    if (_boton_otra_vez.is_null()) {
        auto b = hacer("BotonOtraVez", texto_boton_otra_vez);
        b->pressed.connect(*this, [this] { _jugar_otra_vez(); });
        _boton_otra_vez = engine::Ref<engine::Node>(&capa->add_child(std::move(b)));
    }
    // A non-zero role in the challenge node means the player is in a shared race, where no restart
    // button is offered.
    engine::Node* desafio = tree().root().find_child_by_name("DesafioMultijugador");
    const bool en_desafio =
        desafio != nullptr && desafio->has_property("_rol") && desafio->get("_rol").as_int() != 0;
    if (_boton_reiniciar.is_null() && !en_desafio) {
        auto b = hacer("BotonReiniciar", "REINICIAR");
        b->set_visible(false);
        b->pressed.connect(*this, [this] { _reiniciar_carrera(); });
        _boton_reiniciar = engine::Ref<engine::Node>(&capa->add_child(std::move(b)));
        // The pause row has its own REINICIAR, so it is hidden once the board offers one.
        if (engine::Node* boton = _boton_pausa.get()) {
            if (auto* fila = dynamic_cast<engine::ui::CanvasItem*>(boton->parent())) {
                fila->set_visible(false);
            }
        }
    }
    engine::ui::Control* panel_foto = _panel_de_foto();
    // Showing or closing the photo panel moves the end buttons, so its visibility signal repeats
    // the layout. The flag limits this to one subscription.
    if (panel_foto != nullptr && !_foto_suscrita) {
        _foto_suscrita = true;
        panel_foto->visibility_changed.connect(*this, [this] { _colocar_fin(); });
    }
}

void Jockey::_colocar_fin() {
    auto* label = dynamic_cast<engine::ui::Label*>(_label_tabla.get());
    auto* panel = dynamic_cast<engine::ui::Panel*>(_panel_tabla.get());
    if (label == nullptr || !label->is_visible()) {
        return;
    }
    const engine::Vector2 pantalla = pantalla_de(tree());
    auto* otra = dynamic_cast<engine::ui::Button*>(_boton_otra_vez.get());
    auto* reiniciar = dynamic_cast<engine::ui::Button*>(_boton_reiniciar.get());
    // The end buttons hang under the photo panel, showing with it; once the player has closed
    // the panel they come back under the board, so the race can always go on.
    engine::ui::Control* foto = _panel_de_foto();
    // Remembers that the panel has been on screen, to tell a panel not opened yet from one the
    // player has closed.
    if (foto != nullptr && foto->is_visible()) {
        _foto_vista = true;
    }
    // The buttons go with the photo while it is visible or has not been seen yet. Once seen and
    // closed, they return under the board.
    const bool en_foto = otra != nullptr && foto != nullptr && (foto->is_visible() || !_foto_vista);
    std::optional<Rect> rect_foto;
    // A panel that is not really on screen takes up no space, so its rectangle is passed just when
    // it is visible through its whole chain of parents.
    if (foto != nullptr && foto->is_visible_in_tree()) {
        rect_foto = Rect{foto->get_global_rect().position, foto->get_global_rect().size};
    }
    std::optional<Rect> rect_paneles;
    if (auto* caja = dynamic_cast<engine::ui::Control*>(_caja_paneles.get());
        caja != nullptr && caja->is_visible_in_tree()) {
        rect_paneles = Rect{caja->get_global_rect().position, caja->get_global_rect().size};
    }
    // Both end buttons one size: the given one, unless a text needs more room.
    engine::Vector2 boton = tamano_boton_otra_vez;
    // One pass finds the size and a second applies it, because the last button may be the larger.
    // With 280 configured and a text needing 300, both become 300 wide.
    for (engine::ui::Button* b : {otra, reiniciar}) {
        if (b != nullptr) {
            boton = glm::max(boton, b->get_minimum_size());
        }
    }
    for (engine::ui::Button* b : {otra, reiniciar}) {
        if (b != nullptr) {
            b->set_custom_minimum_size(boton);
            b->set_size(boton);
        }
    }
    // Room below the board is reserved when the buttons will hang there; otherwise a height of 0
    // is passed.
    const bool botones_bajo_la_tabla = otra != nullptr && !en_foto;
    const Rect espacio =
        espacio_para_tabla(pantalla, rect_foto, rect_paneles,
                           botones_bajo_la_tabla ? boton.y : 0.0, separacion_boton_otra_vez);
    // The callback sets a trial font size on the real label and returns the size it needs, so
    // ajustar_tabla can look for one that fits the space without knowing about widgets.
    const TablaAjustada t = ajustar_tabla(
        [label](int tamano) {
            label->font_size = tamano;
            label->update_minimum_size();
            return label->get_combined_minimum_size();
        },
        std::max(10, tamano_aviso), relleno_panel_aviso, espacio, pantalla, posicion_aviso,
        desplazar_aviso);
    // The trials leave the label at whichever size was measured last, so the chosen one has to be
    // set again.
    label->font_size = t.tamano_letra;
    label->update_minimum_size();
    label->set_position(t.rect.posicion);
    label->set_size(t.rect.tamano);
    if (panel != nullptr) {
        panel->set_position(t.rect.posicion);
        panel->set_size(t.rect.tamano);
        panel->set_visible(mostrar_panel_aviso);
    }
    if (otra == nullptr) {
        return;
    }
    engine::Node* capa = _capa_tabla.get();
    auto mover = [](engine::ui::Button* b, engine::Node& destino) {
        // Moves a button just when its parent changes, as this layout runs again on resizes and on
        // photo visibility changes.
        if (b != nullptr && b->parent() != &destino) {
            b->reparent(destino);
        }
    };
    if (en_foto) {
        mover(otra, *foto);
        mover(reiniciar, *foto);
        const engine::ui::Rect2 r = foto->get_global_rect();
        const BotonesFin b =
            botones_en_foto(r.position.y + r.size.y, pantalla.y, boton, separacion_boton_otra_vez);
        // Inside the photo panel, positions are relative to it, so the offsets start from the
        // middle of its bottom edge. Under the board the positions are those of the screen.
        const engine::Vector2 centro_abajo{foto->get_size().x / 2.0f, foto->get_size().y};
        otra->set_position(centro_abajo + b.otra_vez);
        if (reiniciar != nullptr) {
            reiniciar->set_position(centro_abajo + b.reiniciar);
        }
    } else if (capa != nullptr) {
        mover(otra, *capa);
        mover(reiniciar, *capa);
        const BotonesFin b = botones_bajo_tabla(t.rect, pantalla, boton, separacion_boton_otra_vez);
        otra->set_position(b.otra_vez);
        if (reiniciar != nullptr) {
            reiniciar->set_position(b.reiniciar);
        }
    }
    // Visible by its own flag, though a button hanging from a photo panel still closed is not seen
    // until the panel opens. That is why the focus test asks about the whole tree.
    otra->set_visible(true);
    if (reiniciar != nullptr) {
        reiniciar->set_visible(true);
    }
    // The board's first button takes the keyboard and gamepad focus once it is on screen,
    // unless the player already moved it to the other one.
    if (otra->is_visible_in_tree() && !otra->has_focus() &&
        (reiniciar == nullptr || !reiniciar->has_focus())) {
        otra->grab_focus();
    }
}

void Jockey::_construir_fila_pausa() {
    auto capa = std::make_unique<engine::ui::CanvasLayer>("CapaPausa");
    capa->layer = 100;
    // The row has to work while the tree is paused, or the game could not be resumed with it.
    capa->set_process_mode(engine::ProcessMode::Always);
    auto fila = std::make_unique<engine::ui::HBoxContainer>("FilaPausa");
    // Anchored to the right edge and growing leftward, so it stays clear of the settings gear
    // whatever the width of the screen and of REANUDAR.
    std::optional<double> engranaje;
    if (const engine::ui::Control* g = engranaje_de_ajustes(*this)) {
        // Distance from the gear's left side to the right edge of the screen. With the screen 1280
        // wide and the gear at 1230 it is 50. It stays empty when there is no gear.
        engranaje = pantalla_de(tree()).x - g->get_global_rect().position.x;
    }
    const float derecha = static_cast<float>(derecha_fila_pausa(engranaje, espacio_engranaje));
    fila->set_anchor(Side::Left, 1.0f);
    fila->set_anchor(Side::Right, 1.0f);
    // Both sides are anchored to the right edge, so the offsets are negative. With derecha at 60
    // the row runs from -270 to -60.
    fila->set_offset(Side::Left, -derecha - 210.0f);
    fila->set_offset(Side::Right, -derecha);
    fila->set_offset(Side::Top, 8.0f);
    fila->set_offset(Side::Bottom, 38.0f);
    fila->set_grow_horizontal(engine::ui::GrowDirection::Begin);
    auto pausa = std::make_unique<engine::ui::Button>("BotonPausa", "PAUSAR");
    pausa->set_custom_minimum_size({95.0f, 30.0f});
    if (pausar_con_teclado) {
        pausa->shortcut = engine::key::P;
    }
    pausa->pressed.connect(*this, [this] { _alternar_pausa(); });
    auto reiniciar = std::make_unique<engine::ui::Button>("BotonReiniciarPausa", "REINICIAR");
    reiniciar->set_custom_minimum_size({105.0f, 30.0f});
    reiniciar->pressed.connect(*this, [this] { _reiniciar_carrera(); });
    _boton_pausa = engine::Ref<engine::Node>(&fila->add_child(std::move(pausa)));
    fila->add_child(std::move(reiniciar));
    capa->add_child(std::move(fila));
    if (pausar_con_teclado) {
        // A button holds one shortcut here, so the Pause key gets a button of its own. It is
        // transparent and ignores the mouse, so the key is the way to press it.
        auto tecla = std::make_unique<engine::ui::Button>("TeclaPausa");
        tecla->flat = true;
        tecla->modulate.a = 0.0f;
        tecla->mouse_filter = engine::ui::MouseFilter::Ignore;
        tecla->set_custom_minimum_size({1.0f, 1.0f});
        tecla->set_size({1.0f, 1.0f});
        tecla->shortcut = engine::key::Pause;
        tecla->pressed.connect(*this, [this] { _alternar_pausa(); });
        _boton_tecla_pausa = engine::Ref<engine::Node>(&capa->add_child(std::move(tecla)));
    }
    add_child(std::move(capa));
}

void Jockey::_terminar_fila_pausa() {
    if (auto* pausa = dynamic_cast<engine::ui::Button*>(_boton_pausa.get())) {
        pausa->set_disabled(true);
        // The button is disabled and made transparent but not freed, because _crear_botones_fin
        // later finds the row through it.
        pausa->modulate.a = 0.0f;
        pausa->mouse_filter = engine::ui::MouseFilter::Ignore;
        // The row's REINICIAR goes too: the result is the board's business from now on.
        if (engine::Node* fila = pausa->parent()) {
            for (const auto& hijo : fila->children()) {
                if (auto* b = dynamic_cast<engine::ui::Button*>(hijo.get())) {
                    b->set_disabled(true);
                }
            }
        }
    }
    if (auto* tecla = dynamic_cast<engine::ui::Button*>(_boton_tecla_pausa.get())) {
        // The invisible button has to be disabled too, or the Pause key could still stop the game
        // behind the board.
        tecla->set_disabled(true);
    }
}

void Jockey::_construir_paneles_derecha() {
    auto capa = std::make_unique<engine::ui::CanvasLayer>("CapaPaneles");
    capa->layer = 5;
    auto caja = std::make_unique<engine::ui::VBoxContainer>("CajaPaneles");
    caja->set_anchor(Side::Left, 1.0f);
    caja->set_anchor(Side::Right, 1.0f);
    caja->set_anchor(Side::Top, 0.0f);
    caja->set_anchor(Side::Bottom, 0.0f);
    // Left and right share the same offset, so the box starts with no width and grows leftward as
    // far as its texts need, keeping the right margin fixed.
    caja->set_offset(Side::Left, static_cast<float>(-margen_derecho_paneles));
    caja->set_offset(Side::Right, static_cast<float>(-margen_derecho_paneles));
    caja->set_offset(Side::Top, static_cast<float>(margen_arriba_paneles));
    caja->set_grow_horizontal(engine::ui::GrowDirection::Begin);
    caja->separation = separacion_paneles;
    caja->mouse_filter = engine::ui::MouseFilter::Ignore;
    // Hidden until _actualizar_paneles_derecha sees the race running.
    caja->set_visible(false);
    auto panel = [&](const std::string& nombre, const std::string& texto) {
        auto p = std::make_unique<engine::ui::PanelContainer>(nombre);
        p->panel = estilo_plano(color_fondo_paneles, color_borde_paneles, grosor_borde_paneles,
                                redondeo_paneles, relleno_paneles);
        p->mouse_filter = engine::ui::MouseFilter::Ignore;
        auto l = std::make_unique<engine::ui::Label>("Texto", texto);
        l->horizontal_alignment = engine::ui::HorizontalAlignment::Center;
        l->mouse_filter = engine::ui::MouseFilter::Ignore;
        l->font_color = color_texto_paneles;
        l->font_size = tamano_letra_paneles;
        l->outline_size = contorno_letra_paneles;
        // The raw pointer stays usable after the panel is moved, since the panel owns the label
        // and the label itself does not change place in memory.
        engine::Node* label = &p->add_child(std::move(l));
        return std::make_pair(std::move(p), label);
    };
    auto [distancia, l1] = panel("PanelDistancia", _texto_panel_distancia);
    auto [puesto, l2] = panel("PanelPuesto", "");
    auto [nivel, l3] = panel("PanelNivel", _texto_panel_nivel);
    (void)l1;
    (void)l3;
    // Of the three labels this is the one kept, as its text is rewritten during the race.
    _label_puesto = engine::Ref<engine::Node>(l2);
    caja->add_child(std::move(distancia));
    caja->add_child(std::move(puesto));
    caja->add_child(std::move(nivel));
    _caja_paneles = engine::Ref<engine::Node>(&capa->add_child(std::move(caja)));
    add_child(std::move(capa));
}

void Jockey::_mostrar_paneles_derecha() {
    if (auto* caja = dynamic_cast<engine::ui::CanvasItem*>(_caja_paneles.get())) {
        caja->set_visible(true);
    }
}

void Jockey::_escribir_panel_puesto() {
    if (auto* l = dynamic_cast<engine::ui::Label*>(_label_puesto.get())) {
        l->set_text(_texto_panel_puesto);
    }
}

void Jockey::_dibujar_barra(double porcentaje, int linea) {
    auto* label = dynamic_cast<engine::ui::Label*>(_label.get());
    if (label == nullptr) {
        return;
    }
    // The rectangles are created on the first drawing and nested: background inside border, fill
    // inside background. Hiding the border therefore hides the whole bar.
    if (_barra_borde.is_null()) {
        auto rect = [&](const char* nombre, engine::Node& padre) -> engine::Node& {
            auto r = std::make_unique<engine::ui::ColorRect>(nombre);
            r->mouse_filter = engine::ui::MouseFilter::Ignore;
            return padre.add_child(std::move(r));
        };
        engine::Node& borde = rect("BarraBorde", *label);
        engine::Node& fondo = rect("BarraFondo", borde);
        engine::Node& relleno = rect("BarraRelleno", fondo);
        dynamic_cast<engine::ui::ColorRect&>(fondo).color = *engine::Color::from_hex("#1a1a1a");
        _barra_borde = engine::Ref<engine::Node>(&borde);
        _barra_fondo = engine::Ref<engine::Node>(&fondo);
        _barra_relleno = engine::Ref<engine::Node>(&relleno);
    }
    auto* borde = dynamic_cast<engine::ui::ColorRect*>(_barra_borde.get());
    auto* fondo = dynamic_cast<engine::ui::ColorRect*>(_barra_fondo.get());
    auto* relleno = dynamic_cast<engine::ui::ColorRect*>(_barra_relleno.get());
    if (borde == nullptr || fondo == nullptr || relleno == nullptr) {
        return;
    }
    borde->set_visible(barra_estamina_activa);
    if (!barra_estamina_activa) {
        return;
    }
    // The bar is placed by text line, so it needs a line height; 24 is used while the label
    // reports none.
    const double alto_linea = label->get_line_height() > 0.0f ? label->get_line_height() : 24.0;
    // The clock time is passed in so that the colours can blink without any state kept here.
    const Barra b =
        barra_estamina(barra, porcentaje, linea, alto_linea, tree().clock().ticks_msec());
    // When position, fill and colours match the last drawing, the widgets are not touched and no
    // new layout is requested.
    if (_barra_hecha && b.borde.posicion == _barra_dibujada.borde.posicion &&
        b.relleno.tamano == _barra_dibujada.relleno.tamano &&
        b.color_borde == _barra_dibujada.color_borde &&
        b.color_relleno == _barra_dibujada.color_relleno) {
        return;
    }
    _barra_hecha = true;
    _barra_dibujada = b;
    // Offsets only: the layout is computed when the frame is drawn, not here.
    auto colocar = [](engine::ui::Control& c, engine::Vector2 p, engine::Vector2 t) {
        c.set_offset(engine::ui::Side::Left, p.x);
        c.set_offset(engine::ui::Side::Top, p.y);
        c.set_offset(engine::ui::Side::Right, p.x + t.x);
        c.set_offset(engine::ui::Side::Bottom, p.y + t.y);
    };
    colocar(*borde, b.borde.posicion, b.borde.tamano);
    borde->color = b.color_borde;
    // The background's offsets are relative to the border that holds it, so the border's position
    // is subtracted: 12 on the label with the border at 10 becomes 2.
    colocar(*fondo, b.fondo.posicion - b.borde.posicion, b.fondo.tamano);
    colocar(*relleno, {0.0f, 0.0f}, b.relleno.tamano);
    relleno->color = b.color_relleno;
}

}  // namespace zrv
