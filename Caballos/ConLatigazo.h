// What a horse asks of the rider on its back: the whip stroke. The gaits find their rider as
// the first node below the model that implements this, and the horse distributor answers the
// player's whip key through it. The rhythm link (`trancos_por_segundo`, `_t`) and the arm
// knobs (`latigo_automatico`, `brazos_adelante`, `doblar_codos`, `empuje_brazos`) are the
// rider's own tunables, written by name where the rider has them.
#pragma once

namespace zrv {

class ConLatigazo {
public:
    virtual ~ConLatigazo() = default;

    // Starts a whip of `golpes` strokes (0: the rider's default), restarting one under way.
    virtual void latigazo(int golpes = 0) = 0;
};

}  // namespace zrv
