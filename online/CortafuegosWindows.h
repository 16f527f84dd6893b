// The Windows firewall step of a host on the local network: one inbound rule that lets the
// game's own executable take the race and beacon ports (UDP) on private and domain networks,
// added once per executable path through an elevated PowerShell, with the result recorded in
// red_zrv.cfg. The elevated command travels encoded on PowerShell's command line, so no file
// that another program could change runs with administrator rights and no path character is
// interpreted by a shell. DesafioMultijugador runs the argument vector through the OS layer's
// program runner and records the rule only when the elevated command itself succeeded.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zrv {

inline constexpr const char* ARCHIVO_RED = "red_zrv.cfg";
inline constexpr const char* SECCION_CORTAFUEGOS = "firewall";
inline constexpr const char* NOMBRE_REGLA = "Zorventa";

// A PowerShell single-quoted literal: every ' doubled.
std::string literal_powershell(std::string_view texto);

// What -EncodedCommand takes: the command's UTF-16LE bytes in base64.
std::string comando_codificado(std::string_view utf8);

// The executable's path as Windows writes it (back slashes).
std::string ruta_windows(std::string_view ruta);

// The elevated command: our rule (by name) replaced by one allowing `ejecutable` on the two
// UDP ports; exits 0 only when the rule was added.
std::string comando_regla(const std::string& ejecutable, int puerto_juego, int puerto_busqueda);

// The program and arguments to run: a PowerShell that starts the elevated one (Windows asks
// the user), waits for it and exits with its exit code.
std::vector<std::string> argumentos_cortafuegos(const std::string& ejecutable, int puerto_juego,
                                                int puerto_busqueda);

// The key of an executable in the network file: the MD5 of its full path, lowercase hex.
std::string clave_cortafuegos(const std::string& ejecutable);

// Whether the rule still has to be added for that key (a missing file counts as not yet).
bool regla_pendiente(const std::string& archivo_red, const std::string& clave);

// Records the rule as added; false when the file could not be written (or is damaged, which
// is never overwritten).
bool anotar_regla(const std::string& archivo_red, const std::string& clave);

}  // namespace zrv
