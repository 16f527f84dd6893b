// The full starting gate's stall-1 hook as gate squaring uses it: after the director writes
// `_uno_en_menos_x` by name it asks the gate to rebuild, so the number plates follow. The gate
// builder implements it; a gate without it keeps its own numbering.
#pragma once

namespace zrv {

class GateraCuadrable {
public:
    virtual ~GateraCuadrable() = default;
    virtual void _reconstruir() = 0;
};

}  // namespace zrv
