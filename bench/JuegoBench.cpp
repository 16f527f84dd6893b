// The shipped game as the player's window runs it, frame by whole frame (events, the tree's
// frame with the UI and the race logic, the renderer, the copy to the window and the swap):
// - `zrv_bench game`: median and 95th-percentile frame times, triangles and draw calls on the
//   start screen, from the start camera, from each riding camera, from the finish camera, from
//   the scene's aerial camera and from high over the whole venue, with a picture of each view,
//   against the frame-time goals and generous ceilings on triangles and draws (`--strict 1`
//   fails when either is over; `--only a,b` measures just those views);
// - `zrv_bench soak`: race after race through "JUGAR OTRA VEZ", resident memory after each race
//   and its frame times; fails when memory grows from race to race.
#include "JuegoBench.h"

#include "VentanaJuego.h"
#include "director/Jockey.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/math/Curve3D.h"
#include "engine/scene3d/Camera3D.h"
#include "engine/scene3d/Path3D.h"
#include "engine/ui/Button.h"
#include "menus/PantallaInicio.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <sys/resource.h>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace bench {

namespace {

constexpr const char* CAMARAS_MONTADAS[] = {"Camara_PP_1", "Camara_PP_2", "CamaraJugador_LateralD"};

struct Vista {
    std::string nombre;
    double meta_ms = 0.0;
    // Generous ceilings on the renderer's counters, which unlike times do not move with the
    // machine's load: triangles and draw calls a frame (medians).
    double max_triangulos = 0.0, max_dibujos = 0.0;
    std::vector<engine::FrameTimes> cuadros{};
    std::vector<double> triangulos{}, dibujos{}, sombra{}, vistas{}, programas{}, materiales{};
    double cpu_ms = 0.0;   // the process's CPU time a frame, every thread summed
    double main_ms = 0.0;  // the main thread's: what it does not wait for
    double driver_ms = 0.0;  // the GL driver thread's
};

// CPU seconds the process has used, every thread: the work a frame costs, whatever else the
// machine is doing.
double cpu_s(int quien = RUSAGE_SELF) {
    rusage r{};
    getrusage(quien, &r);
    return double(r.ru_utime.tv_sec + r.ru_stime.tv_sec) +
           double(r.ru_utime.tv_usec + r.ru_stime.tv_usec) * 1e-6;
}

// CPU seconds of the GL driver's command thread (Mesa names it "<process>:gl0"); 0 without
// one. With the software rasteriser it is the frame's serial path: its time moves less with
// the machine's load than the frame's.
double cpu_driver_s() {
    double total = 0.0;
    std::error_code error;
    for (const auto& e : std::filesystem::directory_iterator("/proc/self/task", error)) {
        std::ifstream c(e.path() / "comm");
        std::string comm;
        std::getline(c, comm);
        if (comm.size() < 4 || comm.compare(comm.size() - 4, 4, ":gl0") != 0)
            continue;
        std::ifstream st(e.path() / "stat");
        std::string line;
        std::getline(st, line);
        const size_t after = line.rfind(')');
        if (after == std::string::npos)
            continue;
        std::istringstream in(line.substr(after + 1));
        std::string field;
        unsigned long long user = 0, system = 0;
        for (int k = 3; k <= 15 && in >> field; ++k) {
            if (k == 14)
                user = std::stoull(field);
            if (k == 15)
                system = std::stoull(field);
        }
        total += double(user + system) / double(sysconf(_SC_CLK_TCK));
    }
    return total;
}

double percentil(std::vector<double> v, double p) {
    if (v.empty()) {
        return 0.0;
    }
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, static_cast<size_t>(p * double(v.size() - 1) + 0.5));
    return v[i];
}

template <class F>
std::vector<double> columna(const std::vector<engine::FrameTimes>& c, F campo) {
    std::vector<double> out;
    for (const engine::FrameTimes& t : c) {
        out.push_back(campo(t) * 1000.0);
    }
    return out;
}

double rss_mb() {
    std::ifstream f("/proc/self/statm");
    long paginas = 0, residentes = 0;
    f >> paginas >> residentes;
    return double(residentes) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// What the program's own allocations hold, freed pages the allocator keeps aside excluded.
double heap_mb() { return double(mallinfo2().uordblks) / (1024.0 * 1024.0); }

long numero(int argc, char** argv, const char* opcion, long defecto) {
    for (int i = 0; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], opcion) == 0) {
            return std::strtol(argv[i + 1], nullptr, 10);
        }
    }
    return defecto;
}

engine::Camera3D* camara(engine::Node& escena, const std::string& nombre) {
    return dynamic_cast<engine::Camera3D*>(escena.find_descendant(nombre));
}

// A camera high over the venue's far side, looking across the whole course and its buildings.
engine::Camera3D& camara_aerea(engine::Node& escena) {
    engine::Vector3 lo(1e9f), hi(-1e9f);
    if (auto* pista = dynamic_cast<engine::Path3D*>(escena.find_child_by_name("TrackPath"))) {
        const engine::Transform3D t = pista->global_transform();
        for (const engine::Vector3& p : pista->curve()->baked_points()) {
            lo = glm::min(lo, t.xform(p));
            hi = glm::max(hi, t.xform(p));
        }
    }
    if (lo.x > hi.x) {
        lo = engine::Vector3(-500, 0, -300);
        hi = engine::Vector3(500, 0, 300);
    }
    const engine::Vector3 centro = (lo + hi) * 0.5f;
    const float ancho = std::max(hi.x - lo.x, hi.z - lo.z);
    auto& cam = escena.add_child(std::make_unique<engine::Camera3D>("Bench_Aerea"));
    cam.fov = 60.0f;
    cam.far = 6000.0f;
    cam.look_at_from_position(centro + engine::Vector3(0.0f, ancho * 0.45f, ancho * 0.6f), centro);
    return cam;
}

struct Juego {
    VentanaJuego v;
    int cuadro = 0;

    // One whole frame, the scripted rider urging every few frames like a player tapping.
    void paso(bool arrear) {
        engine::Input& in = v.app->input();
        const bool tocar = arrear && cuadro % 4 == 0;
        if (tocar) {
            in.action_press("arreo");
        }
        v.ventana->step();
        if (tocar) {
            in.action_release("arreo");
        }
        ++cuadro;
    }
    // `--only a,b`: measure just those views (the others are still played through, unrendered).
    std::string solo;
    bool mide(const std::string& nombre) const {
        return solo.empty() || ("," + solo + ",").find("," + nombre + ",") != std::string::npos;
    }
    void medir(Vista& vista, int calentar, int cuadros, engine::Camera3D* fija, bool arrear) {
        if (!mide(vista.nombre)) {
            for (int i = 0; i < calentar + cuadros; ++i) {
                if (fija != nullptr) {
                    fija->make_current();
                }
                v.tree().frame(1.0 / 30);
            }
            return;
        }
        double cpu0 = 0.0, main0 = 0.0, driver0 = 0.0;
        for (int i = 0; i < calentar + cuadros; ++i) {
            if (fija != nullptr) {
                fija->make_current();
            }
            if (i == calentar) {
                cpu0 = cpu_s();
                main0 = cpu_s(RUSAGE_THREAD);
                driver0 = cpu_driver_s();
            }
            paso(arrear);
            if (i >= calentar) {
                vista.cuadros.push_back(v.ventana->last_frame());
                const engine::RenderStats& s = v.renderer().stats();
                vista.triangulos.push_back(double(s.triangles));
                vista.dibujos.push_back(double(s.draw_calls));
                vista.sombra.push_back(double(s.shadow_triangles));
                vista.vistas.push_back(double(s.views));
                vista.programas.push_back(double(s.program_binds));
                vista.materiales.push_back(double(s.material_binds));
            }
        }
        vista.cpu_ms = (cpu_s() - cpu0) * 1000.0 / std::max(cuadros, 1);
        vista.main_ms = (cpu_s(RUSAGE_THREAD) - main0) * 1000.0 / std::max(cuadros, 1);
        vista.driver_ms = (cpu_driver_s() - driver0) * 1000.0 / std::max(cuadros, 1);
        v.guardar("zrv_game_" + vista.nombre + ".png");
    }
    zrv::Jockey* jockey() {
        return v.escena().get_node_as<zrv::Jockey>("TrackPath/Enrutador_Caballo1/Jockey");
    }
    bool partida() {
        auto* p = v.escena().get_node_as<zrv::PantallaInicio>("PantallaInicio");
        engine::ui::Button* b = p != nullptr ? p->boton_partida.get() : nullptr;
        if (b == nullptr) {
            return false;
        }
        b->activate();
        return true;
    }
};

void imprimir(const std::vector<Vista>& vistas) {
    std::printf("\n%-24s %8s %8s %7s %7s %8s %8s %8s %8s %9s %8s %6s %5s %5s %5s %7s\n", "view",
                "median", "p95", "logic", "render", "present", "cpu", "main", "driver",
                "triangles",
                "shadow", "draws", "progs", "mats", "views", "goal");
    auto cuenta = [](const Vista& w) {
        return percentil(w.triangulos, 0.5) <= w.max_triangulos &&
               percentil(w.dibujos, 0.5) <= w.max_dibujos;
    };
    for (const Vista& w : vistas) {
        if (w.cuadros.empty()) {
            continue;
        }
        const double med = percentil(columna(w.cuadros, [](auto& t) { return t.total; }), 0.5);
        const double p95 = percentil(columna(w.cuadros, [](auto& t) { return t.total; }), 0.95);
        std::printf("%-24s %6.1fms %6.1fms %5.1fms %5.1fms %6.1fms %6.1fms %6.1fms %6.1fms "
                    "%9.0f %8.0f "
                    "%6.0f %5.0f %5.0f %5.0f %5.1fms %-4s counters %s\n",
                    w.nombre.c_str(), med, p95,
                    percentil(columna(w.cuadros, [](auto& t) { return t.logic; }), 0.5),
                    percentil(columna(w.cuadros, [](auto& t) { return t.render; }), 0.5),
                    percentil(columna(w.cuadros, [](auto& t) { return t.present; }), 0.5),
                    w.cpu_ms, w.main_ms, w.driver_ms, percentil(w.triangulos, 0.5),
                    percentil(w.sombra, 0.5),
                    percentil(w.dibujos, 0.5), percentil(w.programas, 0.5),
                    percentil(w.materiales, 0.5), percentil(w.vistas, 0.5), w.meta_ms,
                    med <= w.meta_ms ? "ok" : "OVER", cuenta(w) ? "ok" : "OVER");
    }
    const char* hilos = std::getenv("LP_NUM_THREADS");
    size_t cuadros = 0;
    for (const Vista& w : vistas) {
        cuadros = std::max(cuadros, w.cuadros.size());
    }
    std::printf("(up to %zu frames a view; LP_NUM_THREADS=%s; the parts are medians; cpu is the "
                "process's CPU time a frame, all threads; main the main thread's; driver the GL "
                "driver thread's; progs and "
                "mats the programs bound and materials set)\n",
                cuadros, hilos != nullptr ? hilos : "unset");
}

}  // namespace

int juego_por_vistas(int argc, char** argv) {
    const int cuadros = static_cast<int>(numero(argc, argv, "--frames", 90));
    engine::set_log_sink([](engine::LogLevel, std::string_view) {});
    Juego j;
    for (int i = 0; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--only") == 0) {
            j.solo = argv[i + 1];
        }
    }
    if (!j.v.abrir("juego")) {
        std::fprintf(stderr, "zrv_bench game: no GL context\n");
        return 1;
    }
    // The game's clock moves 1/30 s a frame, and every race has the same dry day, so every run
    // draws the same frames and the pictures of two runs compare.
    j.v.ventana->set_frame_time(1.0 / 30);
    j.v.tree().node_added.connect([](engine::Node& n) {
        if (n.has_property("forzar_clima")) {
            n.set("forzar_clima", engine::Variant(std::string("Seco")));
            n.set("forzar_condicion", engine::Variant(std::string("Normal")));
            n.set("forzar_horario", engine::Variant(std::string("Dia")));
        }
    });
    if (!j.v.arrancar()) {
        std::fprintf(stderr, "zrv_bench game: could not load the scene '%s'\n", VentanaJuego::ESCENA);
        return 1;
    }
    for (int i = 0; i < 3; ++i) {
        j.paso(false);  // a fresh install switches to the open distance and reloads
    }
    std::vector<Vista> vistas;
    const double FLUIDO = 1000.0 / 60.0, AMPLIO = 1000.0 / 30.0;
    vistas.push_back({"start_screen", FLUIDO, 20'000, 150});
    j.medir(vistas.back(), 10, cuadros, nullptr, false);
    if (!j.partida()) {
        std::fprintf(stderr, "zrv_bench game: no start button on the start screen\n");
        return 1;
    }
    vistas.push_back({"start_camera", AMPLIO, 130'000, 500});
    j.medir(vistas.back(), 5, std::min(cuadros, 60), nullptr, true);
    // Out of the gate and into the race before the riding cameras, unrendered.
    for (int i = 0; i < 30 * 5; ++i) {
        j.v.tree().frame(1.0 / 30);
    }
    // The riding cameras one after the other, held against the camera director's own cuts.
    if (engine::Node* gc = j.v.escena().find_child_by_name("GestorCamaras")) {
        gc->set("camaras_automaticas", engine::Variant(false));
    }
    for (const char* nombre : CAMARAS_MONTADAS) {
        if (engine::Camera3D* c = camara(j.v.escena(), nombre)) {
            vistas.push_back({nombre, FLUIDO, 170'000, 550});
            j.medir(vistas.back(), 10, cuadros, c, true);
        }
    }
    // On to the finish, unrendered: the camera director calls the finish camera near the line.
    engine::Camera3D* llegada = camara(j.v.escena(), "Camara_de_Llegada");
    for (int i = 0; i < 30 * 120 && llegada != nullptr && !llegada->is_current(); ++i) {
        j.v.tree().frame(1.0 / 30);
    }
    if (llegada != nullptr && llegada->is_current()) {
        vistas.push_back({"finish_camera", AMPLIO, 200'000, 550});
        j.medir(vistas.back(), 10, cuadros, nullptr, true);
    } else {
        std::fprintf(stderr, "zrv_bench game: the finish camera was never called\n");
    }
    // The scene's own aerial camera (in the camera director's wheel), then the whole venue
    // from high over its far side.
    if (engine::Camera3D* aerea = camara(j.v.escena(), "Camera")) {
        vistas.push_back({"aerial_camera", AMPLIO, 80'000, 450});
        j.medir(vistas.back(), 10, cuadros, aerea, true);
    }
    vistas.push_back({"venue_overview", AMPLIO, 240'000, 600});
    j.medir(vistas.back(), 10, cuadros, &camara_aerea(j.v.escena()), true);
    imprimir(vistas);
    engine::set_log_sink({});
    bool sobre = false;
    for (const Vista& w : vistas) {
        sobre = sobre || (!w.cuadros.empty() &&
                          (percentil(columna(w.cuadros, [](auto& t) { return t.total; }), 0.5) >
                               w.meta_ms ||
                           percentil(w.triangulos, 0.5) > w.max_triangulos ||
                           percentil(w.dibujos, 0.5) > w.max_dibujos));
    }
    return sobre && numero(argc, argv, "--strict", 0) != 0 ? 1 : 0;
}

int soak(int argc, char** argv) {
    const int carreras = static_cast<int>(numero(argc, argv, "--races", 20));
    const double margen_mb = double(numero(argc, argv, "--margin-mb", 8));
    engine::set_log_sink([](engine::LogLevel, std::string_view) {});
    Juego j;
    if (!j.v.abrir("soak")) {
        std::fprintf(stderr, "zrv_bench soak: no GL context\n");
        return 1;
    }
    // A race of the game's clock is played at 0.1 s a frame, so twenty fit a short run.
    j.v.ventana->set_frame_time(0.1);
    if (!j.v.arrancar()) {
        std::fprintf(stderr, "zrv_bench soak: could not load the scene '%s'\n", VentanaJuego::ESCENA);
        return 1;
    }
    for (int i = 0; i < 3; ++i) {
        j.paso(false);
    }
    if (!j.partida()) {
        std::fprintf(stderr, "zrv_bench soak: no start button on the start screen\n");
        return 1;
    }
    std::printf("%5s %9s %9s %9s %8s %8s %7s %9s\n", "race", "rss", "growth", "heap", "median",
                "p95", "frames", "GL objs");
    std::vector<double> rss;
    for (int carrera = 1; carrera <= carreras; ++carrera) {
        std::vector<engine::FrameTimes> tiempos;
        engine::ui::Button* otra_vez = nullptr;
        for (int i = 0; i < 3000; ++i) {
            j.paso(true);
            tiempos.push_back(j.v.ventana->last_frame());
            auto* b = dynamic_cast<engine::ui::Button*>(j.v.escena().find_descendant("BotonOtraVez"));
            if (b != nullptr && b->is_visible_in_tree()) {
                otra_vez = b;
                break;
            }
        }
        if (otra_vez == nullptr) {
            std::fprintf(stderr, "zrv_bench soak: race %d never reached its result board\n", carrera);
            return 1;
        }
        rss.push_back(rss_mb());
        const std::vector<double> total = columna(tiempos, [](auto& t) { return t.total; });
        std::printf("%5d %7.1fMB %+7.1fMB %7.1fMB %6.1fms %6.1fms %7zu %9ld\n", carrera,
                    rss.back(), rss.back() - rss.front(), heap_mb(), percentil(total, 0.5),
                    percentil(total, 0.95),
                    tiempos.size(), j.v.renderer().live_objects().total());
        std::fflush(stdout);
        otra_vez->activate();  // "JUGAR OTRA VEZ": reload, and the countdown starts by itself
        for (int i = 0; i < 3; ++i) {
            j.paso(false);
        }
        if (j.v.escena().find_child_by_name("PantallaInicio") != nullptr) {
            std::fprintf(stderr, "zrv_bench soak: the start screen came back after race %d\n",
                         carrera);
            return 1;
        }
    }
    engine::set_log_sink({});
    const double crecimiento = rss.back() - rss.front();
    std::printf("rss after race 1: %.1f MB; race %d: %.1f MB; last: %.1f MB; growth %.1f MB "
                "(limit %.0f MB) %s\n",
                rss.front(), std::min(carreras, 10), rss[std::min<size_t>(rss.size(), 10) - 1],
                rss.back(), crecimiento, margen_mb, crecimiento <= margen_mb ? "ok" : "GROWS");
    return crecimiento <= margen_mb ? 0 : 1;
}

}  // namespace bench
