/*
 * Ties each camera and sound class of this module to the name by which scene files ask for it,
 * together with its parent class, in a single function.
 */
#include "cameras_sound/CamerasSoundClasses.h"

#include "cameras_sound/CamaraEnfocarTodo.h"
#include "cameras_sound/CamaraMontada.h"
#include "cameras_sound/Camara_Lateral_Derecha.h"
#include "cameras_sound/Camara_PP_1.h"
#include "cameras_sound/Camara_PP_2.h"
#include "cameras_sound/Camara_Jugador.h"
#include "cameras_sound/Camara_Piso_Frontal.h"
#include "cameras_sound/Camara_Trasera.h"
#include "cameras_sound/Camara_de_Llegada.h"
#include "cameras_sound/Camera.h"
#include "cameras_sound/Camara_de_Partida.h"
#include "cameras_sound/GestorCamaras.h"
#include "cameras_sound/MusicaPrevia.h"
#include "cameras_sound/SonidoBotones.h"
#include "cameras_sound/SonidoCascos.h"
#include "cameras_sound/SonidoFotoFinish.h"
#include "cameras_sound/SonidoLargada.h"
#include "cameras_sound/SonidoPublico.h"
#include "engine/audio/AudioStreamPlayer.h"

namespace zrv {

// The string is the name used in scenes, so changing one breaks the scenes that still use it. The
// second type is the parent and has to agree with the C++ base: `Camara_de_Partida` names
// `CamaraMontada`, while `Camara_de_Llegada` and `Camera` name `engine::Camera3D` directly.
void register_cameras_sound_classes() {
    engine::register_class<GestorCamaras, engine::Node>("GestorCamaras");
    // Registered ahead of the three cameras that name it as their parent; keep it before them when
    // adding or moving entries.
    engine::register_class<CamaraMontada, engine::Camera3D>("CamaraMontada");
    engine::register_class<Camara_PP_1, engine::Camera3D>("Camara_PP_1");
    engine::register_class<Camara_PP_2, CamaraMontada>("Camara_PP_2");
    engine::register_class<Camara_Lateral_Derecha, CamaraMontada>("Camara_Lateral_Derecha");
    engine::register_class<Camara_de_Partida, CamaraMontada>("Camara_de_Partida");
    engine::register_class<Camara_de_Llegada, engine::Camera3D>("Camara_de_Llegada");
    engine::register_class<Camara_Piso_Frontal, engine::Camera3D>("Camara_Piso_Frontal");
    engine::register_class<Camera, engine::Camera3D>("Camera");
    engine::register_class<CamaraEnfocarTodo, engine::Camera3D>("CamaraEnfocarTodo");
    engine::register_class<Camara_Jugador, engine::Camera3D>("Camara_Jugador");
    engine::register_class<Camara_Trasera, engine::Camera3D>("Camara_Trasera");
    // `SonidoBotones` has a plain node as its parent, unlike the sound entries after it, which are
    // audio stream players themselves.
    engine::register_class<SonidoBotones, engine::Node>("SonidoBotones");
    engine::register_class<MusicaPrevia, engine::AudioStreamPlayer>("MusicaPrevia");
    engine::register_class<SonidoLargada, engine::AudioStreamPlayer>("SonidoLargada");
    engine::register_class<SonidoPublico, engine::AudioStreamPlayer>("SonidoPublico");
    engine::register_class<SonidoCascos, engine::AudioStreamPlayer>("SonidoCascos");
    engine::register_class<SonidoFotoFinish, engine::AudioStreamPlayer>("SonidoFotoFinish");
}

}  // namespace zrv
