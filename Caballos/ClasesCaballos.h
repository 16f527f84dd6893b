// Registers the horses' classes under their script names ("Caballos/Caballo_Ingles_01", ...)
// and plain names, so scene files and the breed model scenes can name them.
#pragma once

namespace zrv {

void register_caballos_classes();  // safe to call more than once; includes the riders'
void register_jinetes_classes();   // the rider and its tack

}  // namespace zrv
