// The multiplayer challenge's cost on a host racing nine guests on the shipped scene: one frame
// of its own work (reading that frame's share of the guests' position messages, moving the
// nine remote horses, upkeep of looks and gestures, its own position message, the panel and
// the lobby control), timed apart from the rest of the game. Goal: under 20 us.
#include "Budgets.h"
#include "tests/fixtures/Desafio.h"

#include "engine/core/Log.h"
#include "engine/net/Multiplayer.h"
#include "engine/net/MultiplayerPeer.h"
#include "engine/net/VariantCodec.h"

#include <benchmark/benchmark.h>

#include <ctime>
#include <deque>

namespace {

// A transport that takes everything and hands out what the bench puts in: nine guests.
class RedDeBanco final : public engine::MultiplayerPeer {
public:
    std::deque<engine::PeerEvent> entrantes;
    std::size_t bytes_enviados = 0;

    void poll(std::vector<engine::PeerEvent>& r) override {
        while (!entrantes.empty()) {
            r.push_back(std::move(entrantes.front()));
            entrantes.pop_front();
        }
    }
    bool send(int, std::string_view datos, bool) override {
        bytes_enviados += datos.size();
        return true;
    }
    void close() override {}
    int unique_id() const override { return HOST_ID; }
    Status status() const override { return Status::Connected; }
    bool is_server() const override { return true; }
    std::vector<int> peers() const override { return {}; }

    void llamada(int de, const std::string& nombre, engine::Array args) {
        entrantes.push_back({engine::PeerEvent::Kind::Message, de,
                             *engine::VariantCodec::encode(engine::Variant(
                                 engine::Array{engine::Variant(nombre), engine::Variant(std::move(args))}))});
    }
};

constexpr int INVITADOS = 9;
constexpr double CUADRO = 1.0 / 60;

void BM_DesafioAnfitrionNueveInvitados(benchmark::State& state) {
    engine::set_log_sink([](engine::LogLevel, std::string_view) {});
    zrv::prueba::Juego j("bench_desafio");
    j.arrancar();
    j.cuadros(5, CUADRO);
    zrv::DesafioMultijugador& d = zrv::prueba::desafio(j);
    d.mostrar_diagnostico = false;
    d.puerto_juego = zrv::prueba::puerto_libre();
    d._crear_carrera();
    auto red = std::make_unique<RedDeBanco>();
    RedDeBanco& r = *red;
    engine::Multiplayer& mp = engine::Multiplayer::of(j.app.tree());
    mp.set_peer(std::move(red));
    for (int peer = 2; peer < 2 + INVITADOS; ++peer) {
        r.entrantes.push_back({engine::PeerEvent::Kind::PeerConnected, peer, {}});
    }
    j.cuadros(1, CUADRO);
    for (int peer = 2; peer < 2 + INVITADOS; ++peer) {
        r.llamada(peer, "_r_listo", {engine::Variant(d._id_carrera)});
    }
    j.cuadros(1, CUADRO);
    j.pantalla()->boton_partida->activate();
    j.cuadros(60 * 4, CUADRO);  // past the countdown: everybody running
    d.set_process(false);       // the tree runs the rest of the game; the challenge is timed alone

    double t = 0.0;
    int siguiente = 0;
    for (auto _ : state) {
        j.cuadros(1, CUADRO);
        t += CUADRO;
        // Twenty messages a second from each of nine guests: three in each frame.
        for (int k = 0; k < 3; ++k) {
            const int peer = 2 + siguiente;
            siguiente = (siguiente + 1) % INVITADOS;
            r.llamada(peer, "_r_estado_invitado",
                      {engine::Variant(d._id_carrera), engine::Variant(t), engine::Variant(700.0 + 20.0 * t + peer),
                       engine::Variant(5.0 + 3.0 * peer)});
        }
        // The challenge's own CPU time: a shared machine's other work does not count.
        timespec antes{}, despues{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &antes);
        mp.poll();
        d.paso(CUADRO);
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &despues);
        state.SetIterationTime(static_cast<double>(despues.tv_sec - antes.tv_sec) +
                               static_cast<double>(despues.tv_nsec - antes.tv_nsec) * 1e-9);
    }
    if (d._remotos.size() != INVITADOS || d._numero_de_peer.size() != INVITADOS || d.hay_pantalla_inicio()) {
        state.SkipWithError("the host was not racing nine guests");
    }
    state.counters["bytes_por_cuadro"] = benchmark::Counter(static_cast<double>(r.bytes_enviados) / state.iterations());
    engine::set_log_sink({});
}
// Twenty-five seconds of one race, mid-race throughout.
BENCHMARK(BM_DesafioAnfitrionNueveInvitados)->Iterations(1500)->UseManualTime()->Unit(benchmark::kMicrosecond);

const bool presupuestos = [] {
    bench::set_budget("BM_DesafioAnfitrionNueveInvitados/iterations:1500/manual_time", 20'000);
    return true;
}();

}  // namespace
