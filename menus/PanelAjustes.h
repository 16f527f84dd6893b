// The live-tuning panel: "AJUSTES (F1)" opens a window with one slider per collision and lane
// value of the race manager and the rivals' lane smoothing. Values can be saved to
// ajustes_zrv.json (applied by every panel when it starts), set back to the values in force at
// start, and printed. PanelAjustes also carries its own pause and restart buttons; PanelJuego is
// the same panel without them.
#pragma once

#include "engine/core/ClassInfo.h"
#include "engine/core/Ref.h"
#include "engine/storage/PlayerFile.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasLayer.h"
#include "engine/ui/HSlider.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zrv {

struct FilaAjuste {
    const char* etiqueta;
    const char* objetivo;  // "gestor" or "rivales"
    const char* propiedad;
    double minimo;
    double maximo;
    double paso;
};

extern const std::vector<FilaAjuste> AJUSTES;

// How a value reads in the labels and the printout ("2.0", "0.45").
std::string texto_ajuste(double valor);

// The values of a tuning file's text, by property name, for the rows of AJUSTES that it holds;
// none at all when the text is not a JSON object. A row's entry that is not a finite number is
// skipped and sets `malos`; a value outside its row's range is held at the nearest limit.
std::optional<std::vector<std::pair<std::string, double>>>
leer_ajustes_json(const std::string& texto, bool& malos);

class PanelAjustes : public engine::ui::CanvasLayer {
public:
    static constexpr const char* ARCHIVO = "ajustes_zrv.json";
    static constexpr std::int32_t TECLA_F1 = 0x4000003A;

    bool mostrar_al_arrancar = false;
    int ancho_panel = 380;
    int alto_panel = 540;

    explicit PanelAjustes(std::string name = "PanelAjustes", bool con_pausa = true);
    static void bind_class(engine::ClassInfo<PanelAjustes>& info);

    // Row values on their targets.
    double leer(const FilaAjuste& fila) const;
    void escribir(const FilaAjuste& fila, double valor);
    std::vector<engine::Node*> rivales() const;

    void alternar();
    void guardar();
    void cargar();
    void reset();
    void imprimir();
    bool abierto() const { return _abierto; }
    engine::ui::HSlider* slider(int fila) const;
    engine::ui::Label* etiqueta(int fila) const;
    engine::ui::Button* boton_pausa() const { return _boton_pausa.get(); }
    engine::ui::Button* boton_reiniciar() const { return _boton_reiniciar.get(); }
    bool iniciado() const { return _iniciado; }

protected:
    void _ready() override;
    void _unhandled_input(const engine::InputEvent& event) override;

private:
    struct Fila {
        const FilaAjuste* ajuste = nullptr;
        engine::Ref<engine::ui::HSlider> slider;
        engine::Ref<engine::ui::Label> valor;
    };
    void iniciar();
    void construir();
    void mostrar_valor(const Fila& fila, double valor);
    engine::Node* gestor() const;
    engine::PlayerFile& archivo();  // ajustes_zrv.json, made on first use

    bool _con_pausa;
    bool _iniciado = false;
    std::vector<Fila> _filas;
    std::map<std::string, double> _defectos;
    bool _abierto = false;
    engine::Ref<engine::ui::Panel> _panel;
    engine::Ref<engine::ui::Button> _boton_pausa;
    engine::Ref<engine::ui::Button> _boton_reiniciar;
    engine::PlayerFile _archivo;
};

}  // namespace zrv
