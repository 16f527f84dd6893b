// What the director needs of the photo-finish node to take the photo at the line itself: the
// finish sample, the freeze and the one-frame render. FotoFinish implements it; the director
// finds the scene root's child "FotoFinish" and uses it only when the node does. The photo
// node's knobs (`mostrar_boton_cerrar`, `mostrar_raya`, `distancia_para_encender`,
// `alto_foto`, `ancho_foto`, `campo_vision`, `_hay_punto_meta`) are written by name.
#pragma once

#include "engine/math/Math.h"

namespace zrv {

class FotoEnLaRaya {
public:
    virtual ~FotoEnLaRaya() = default;

    // The finish point (world) and the horizontal unit direction of travel there; false while
    // no finish is known.
    virtual bool _obtener_datos_meta(engine::Vector3& punto, engine::Vector3& avance) = 0;
    // Freezes the picture; `distancia` is the leading tip's distance to the line.
    virtual void _congelar_imagen(double distancia) = 0;
    // Places the photo camera and has the render target draw one frame.
    virtual void _ubicar_camara() = 0;
    // Resizes the render target (pixels).
    virtual void _redimensionar(int ancho, int alto) = 0;
    // Marks the finish point in the panel's stripe.
    virtual void _marcar_punto_meta(const engine::Vector3& punto) = 0;
};

}  // namespace zrv
