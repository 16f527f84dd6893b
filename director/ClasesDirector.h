// Registers the race director's classes under their script names, so scene files can name
// them: the director `Jockey` (also "Caballos/Jockey_final") and the touch pad
// `ControlesAndroid`; and binds the six riding and camera actions of the input map.
#pragma once

namespace engine {
class Input;
}

namespace zrv {

void register_director_classes();  // safe to call more than once

// Arrows and WASD for lanes, urge (up, W) and brake (down, S), Space or X for the whip, C for
// the camera, and the gamepad's face buttons and shoulders; the touch pad presses the same.
void registrar_acciones_director(engine::Input& input);

}  // namespace zrv
