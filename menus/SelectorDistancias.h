// The distance and level selector over the paused start screen: nine races under the unlock
// rules, the level chooser among the levels reached, and the erase of a distance's progress.
// Every choice is written first and takes effect through a reload of the scene.
#pragma once

#include "engine/core/ClassInfo.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasLayer.h"
#include "engine/ui/Label.h"
#include "engine/ui/PanelContainer.h"
#include "engine/ui/StyleBoxFlat.h"
#include "engine/ui/VBoxContainer.h"
#include "menus/ReglasDesbloqueo.h"

#include <memory>
#include <optional>
#include <vector>

namespace zrv {

// Forward declarations are enough here because the header uses these two types just as pointers;
// holding one by value or calling into it from this header would need its full definition.
class ConfiguracionCarrera;
class GestorNivel;

class SelectorDistancias : public engine::ui::CanvasLayer {
public:
    using Color = engine::Color;
    using Vector2 = engine::Vector2;

    // The entries of both lists carry no compile-time type. Fila is the typed form that the
    // private methods pass around, so code working on a race should go through filas() and not
    // read the arrays directly.
    engine::Array distancias;        // the six turf rows
    engine::Array distancias_arena;  // the three sand rows

    int ancho_boton = 190, alto_boton = 48;
    int separacion_entre_botones = 6;
    Vector2 margen{16, 16};
    int tamano_texto = 26;
    int tamano_texto_titulo = 24;
    std::string texto_grama = "GRAMA", texto_arena = "ARENA";
    Color color_titulos = Color::hex("c4a159");
    bool mostrar_nivel = true;
    Vector2 posicion_nivel{0.5f, 0.84f};
    int tamano_texto_nivel = 30;
    int tamano_texto_nivel_chico = 18;
    int ancho_flecha_nivel = 60, alto_flecha_nivel = 50;
    int ancho_texto_nivel = 170;
    int ancho_boton_borrar = 210;
    Color color_texto_nivel = Color::hex("ffd955");
    Color color_fondo_nivel = Color::hex("0f0f14");
    Color color_borde_nivel = Color::hex("ffd955");
    Color color_borde_borrar = Color::hex("c62828");
    std::string texto_borrar = "BORRAR AVANCE";
    std::string texto_confirmar_borrar = "¿SEGURO? TOCA OTRA VEZ";
    double espera_cambio_nivel = 0.8;
    bool usar_candados = true;
    Color color_candado = Color::hex("c4a159");
    int tamano_candado = 22;
    Color color_texto_bloqueado = Color::hex("7a7a7a");
    int tamano_texto_mensaje = 20;
    double segundos_mensaje = 4.0;
    ReglasDesbloqueo reglas;

    // Inner state (read by tests).
    std::vector<engine::Ref<engine::ui::Button>> botones;
    // Both levels start at 1, not 0, so level numbers are not array indices.
    int _nivel_elegido = 1;
    int _nivel_alcanzado = 1;
    double _espera_nivel = 0.0;
    double _confirmando_borrar = 0.0;
    double _tiempo_mensaje = 0.0;
    std::string _clave_pendiente;  // distance the pending level was chosen for

    explicit SelectorDistancias(std::string name = "SelectorDistancias");
    static void bind_class(engine::ClassInfo<SelectorDistancias>& info);

    // The level block's buttons and labels, or null before it is built.
    engine::ui::Button* flecha_menos() const { return menos_.get(); }
    // These accessors hand out plain pointers without ownership. Test the result at each use and
    // do not keep it across a scene reload, which replaces the nodes.
    engine::ui::Button* flecha_mas() const { return mas_.get(); }
    engine::ui::Button* boton_borrar() const { return borrar_.get(); }
    engine::ui::Label* etiqueta_nivel() const { return label_nivel_.get(); }
    engine::ui::Label* etiqueta_rango() const { return label_rango_.get(); }
    engine::ui::Label* mensaje() const { return label_mensaje_.get(); }

protected:
    void _ready() override;
    void _process(double delta) override;

private:
    // One race as a typed record. The numbers and the flag have no default values, so a Fila
    // declared without an initialiser holds garbage in them; fill it as an aggregate in this
    // order: etiqueta, valor, arreo, estamina, arena.
    struct Fila {
        std::string etiqueta;
        double valor;
        int arreo, estamina;
        bool arena;
    };

    ConfiguracionCarrera* configuracion() const;
    GestorNivel* gestor() const;
    std::vector<Fila> filas(bool arena) const;
    // Takes the list by non-const reference, so the temporary returned by filas() cannot be passed
    // straight in. Keep the list in a variable that outlives the use of the returned pointer, and
    // allow for null.
    const Fila* fila_actual(std::vector<Fila>& todas) const;
    std::optional<engine::ConfigFile> leer_progreso() const;
    // An absent value and an empty text are different results here, so callers must test the
    // optional itself and not the length of the text.
    std::optional<std::string> bloqueo(const std::string& clave) const;

    void cambiar_distancia(const Fila& fila);
    void mostrar_motivo(const std::string& clave);
    void mostrar_mensaje(const std::string& texto);
    void construir_bloque_nivel();
    void pintar_nivel();
    void colocar_bloque();
    void paso_nivel(int paso);
    void aplicar_nivel();
    void pulsar_borrar();
    void recargar();
    // Can be const because it changes the control it is given and nothing in the selector.
    void tamano(engine::ui::Control& c, int size) const { c.font_size = size; }
    std::shared_ptr<engine::ui::StyleBoxFlat> estilo_nivel(Color borde) const;
    void vestir_boton_nivel(engine::ui::Button& b, Color borde) const;

    engine::Ref<engine::ui::VBoxContainer> bloque_;
    engine::Ref<engine::ui::Button> menos_, mas_, borrar_;
    engine::Ref<engine::ui::Label> label_nivel_, label_rango_, label_mensaje_;
    engine::Ref<engine::ui::PanelContainer> caja_mensaje_;
};

}  // namespace zrv
