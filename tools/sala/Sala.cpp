/*
 * Accepts TCP or TLS connections and relays binary frames between the members of rooms named by a
 * code. An accepted socket becomes a SesionHttp, which reads one request and either answers it and
 * closes or hands its stream to a SesionSala. That session joins through Estado::entrar, passes
 * what it reads to recibir and leaves through salir; the room logic sees it only as a Miembro,
 * whatever the stream type. Estado keeps the rooms without a lock, so the io_context must run on
 * one thread. Pending handlers hold a shared_ptr to their session, which keeps it alive between
 * operations.
 */
#include "tools/sala/Sala.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <chrono>
#include <cstdio>
#include <deque>
#include <map>
#include <string_view>

namespace sala {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

namespace {

// Has no I, O, 0 or 1, and no lowercase, so "abc" is not a valid code.
constexpr std::string_view LETRAS = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
constexpr std::uint8_t MARCO_DATOS = 0;
constexpr std::uint8_t MARCO_TU_ID = 1;
constexpr std::uint8_t MARCO_ENTRO = 2;
constexpr std::uint8_t MARCO_SALIO = 3;
// 1 type byte + 4 target bytes + 4 sender bytes; the payload, possibly empty, starts at offset 9.
constexpr std::size_t CABECERA_DATOS = 9;
constexpr auto ESPERA_PEDIDO = std::chrono::seconds(10);  // TLS and HTTP before the upgrade
constexpr std::uint32_t CABECERA_HTTP_MAXIMA = 8192;      // bytes

void anotar(const std::string& linea) {
    std::printf("[ZRV-Sala] %s\n", linea.c_str());
    std::fflush(stdout);
}

// Appends the lowest byte first, whatever the host's byte order: 258 becomes 02 01 00 00.
void poner_u32(std::string& s, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        s.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    }
}

// The caller must ensure that en + 4 bytes exist, as nothing is checked here.
std::uint32_t leer_u32(std::string_view s, std::size_t en) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
        // The cast to uint8_t comes first because a plain char may be signed: byte 0xff would
        // otherwise widen to 0xffffffff and set the higher bytes too.
        v |= std::uint32_t(std::uint8_t(s[en + i])) << (8 * i);
    }
    return v;
}

// Control frames are 5 bytes long: the type, then the peer id.
std::string marco_control(std::uint8_t tipo, int id) {
    std::string m(1, static_cast<char>(tipo));
    poner_u32(m, static_cast<std::uint32_t>(id));
    return m;
}

// "/sala/CODE" (a guest) or "/sala/CODE?anfitrion=1" (the creator); false for anything else.
bool leer_destino(std::string_view destino, std::string& codigo, bool& anfitrion) {
    // The outputs mean something only when the result is true, since they are written before the
    // code is validated.
    constexpr std::string_view PREFIJO = "/sala/";
    if (!destino.starts_with(PREFIJO)) {
        return false;
    }
    std::string_view resto = destino.substr(PREFIJO.size());
    std::string_view consulta;
    // For "/sala/ABC?anfitrion=1", resto is "ABC?anfitrion=1" and q is 3, which leaves the code
    // "ABC" and the query "anfitrion=1". A bare trailing "?" leaves an empty query and counts as a
    // guest.
    if (const std::size_t q = resto.find('?'); q != std::string_view::npos) {
        consulta = resto.substr(q + 1);
        resto = resto.substr(0, q);
    }
    if (!consulta.empty() && consulta != "anfitrion=1") {
        return false;
    }
    codigo = std::string(resto);
    anfitrion = consulta == "anfitrion=1";
    return codigo_valido(codigo);
}

}  // namespace

bool codigo_valido(const std::string& codigo) {
    if (codigo.size() < 3 || codigo.size() > 16) {
        return false;
    }
    for (char c : codigo) {
        if (LETRAS.find(c) == std::string_view::npos) {
            return false;
        }
    }
    return true;
}

// One member of a room, whatever its stream.
struct Miembro {
    // Rooms own members through this base, so destruction has to be virtual.
    virtual ~Miembro() = default;
    virtual void enviar(std::string marco) = 0;
    virtual void cerrar(int codigo, const std::string& motivo) = 0;

    // Stays 0 until entrar assigns one; as a target 0 means everyone, so it is never given to a
    // peer.
    int id = 0;
    std::string codigo;
    bool anfitrion = false;
    bool dentro = false;  // in its room
};

struct Sala {
    // The creator takes 1, so guests count from 2. It only goes up: if peer 2 leaves, the next
    // guest is 3, and late frames addressed to 2 reach nobody.
    int siguiente = 2;
    std::map<int, std::shared_ptr<Miembro>> miembros;
};

// One instance is shared by the Servidor, the pending accept and the sessions, so it can outlive
// the Servidor while handlers are still queued.
struct Servidor::Estado : std::enable_shared_from_this<Servidor::Estado> {
    Estado(asio::io_context& c, Opciones o) : ioc(c), op(std::move(o)), aceptador(c) {}

    asio::io_context& ioc;
    Opciones op;
    tcp::acceptor aceptador;
    std::unique_ptr<asio::ssl::context> tls;
    std::map<std::string, Sala> salas;
    bool detenido = false;

    void aceptar();

    // A member asking into a room; refused members are closed with their reason.
    void entrar(const std::shared_ptr<Miembro>& m, const std::string& codigo, bool anfitrion) {
        m->codigo = codigo;
        m->anfitrion = anfitrion;
        auto it = salas.find(codigo);
        if (anfitrion) {
            // Creating never joins an existing room, so a second creator with the same code is
            // refused and the first room is left untouched.
            if (it != salas.end()) {
                anotar("sala " + codigo + " ya existe: codigo_ocupado");
                m->cerrar(CIERRE_OCUPADO, "codigo_ocupado");
                return;
            }
            if (salas.size() >= op.maximo_salas) {
                m->cerrar(static_cast<int>(websocket::close_code::try_again_later), "sin_lugar");
                return;
            }
            it = salas.emplace(codigo, Sala{}).first;
            m->id = 1;
            anotar("sala " + codigo + " creada");
        } else {
            if (it == salas.end()) {
                anotar("sala " + codigo + " no existe");
                m->cerrar(CIERRE_NO_EXISTE, "no_existe");
                return;
            }
            // The creator is in miembros too, so a maximum of 10 admits 9 guests. The check comes
            // before siguiente moves, so a refused guest uses up no id.
            if (static_cast<int>(it->second.miembros.size()) >= op.maximo_miembros) {
                anotar("sala " + codigo + " llena");
                m->cerrar(CIERRE_LLENA, "llena");
                return;
            }
            m->id = it->second.siguiente++;
        }
        Sala& sala = it->second;
        m->dentro = true;
        // The id must be queued before any other frame, since the client learns from it who it is.
        m->enviar(marco_control(MARCO_TU_ID, m->id));
        // The newcomer is not yet in the map here, so it gets no notice about itself. If 1 and 2
        // are inside and 3 arrives, 3 is told of 1 and 2, and each of those is told of 3.
        for (auto& [id, otro] : sala.miembros) {
            m->enviar(marco_control(MARCO_ENTRO, id));
            otro->enviar(marco_control(MARCO_ENTRO, m->id));
        }
        sala.miembros[m->id] = m;
        anotar("sala " + codigo + ": entra el " + std::to_string(m->id) + " (" +
               std::to_string(sala.miembros.size()) + " dentro)");
    }

    void recibir(Miembro& m, std::string_view marco) {
        // The size check also covers the fixed offsets used below: the target at 1 to 4 and the
        // sender at 5 to 8. Frames that fail are dropped silently and the sender stays connected.
        if (!m.dentro || marco.size() < CABECERA_DATOS || std::uint8_t(marco[0]) != MARCO_DATOS) {
            return;  // members send data frames only
        }
        auto it = salas.find(m.codigo);
        if (it == salas.end()) {
            return;
        }
        const std::uint32_t destino = leer_u32(marco, 1);
        std::string sellado(marco);
        for (int i = 0; i < 4; ++i) {
            // Overwrites whatever sender the member wrote; the rest of the frame goes on
            // unchanged.
            sellado[5 + i] = static_cast<char>((static_cast<std::uint32_t>(m.id) >> (8 * i)) & 0xff);
        }
        for (auto& [id, otro] : it->second.miembros) {
            // The sender never gets its own frame back, even when it names itself as target. A
            // target that matches no member is dropped without notice.
            if (id != m.id && (destino == 0 || static_cast<int>(destino) == id)) {
                otro->enviar(sellado);
            }
        }
    }

    // Can be called more than once for a member: dentro turns later calls into no-ops. The caller
    // must keep m alive by other means, because the erase drops the room's reference to it.
    void salir(Miembro& m) {
        if (!m.dentro) {
            return;
        }
        m.dentro = false;
        auto it = salas.find(m.codigo);
        if (it == salas.end() || it->second.miembros.erase(m.id) == 0) {
            return;
        }
        anotar("sala " + m.codigo + ": sale el " + std::to_string(m.id));
        if (m.anfitrion) {
            // The room leaves the map before anyone is closed, so its code is free at once, while
            // the local copy keeps the members alive through the loop.
            Sala sala = std::move(it->second);
            salas.erase(it);
            for (auto& [id, otro] : sala.miembros) {
                // Each member's own read will later fail and call salir. Were dentro still set,
                // that call would look the code up again and could remove the peer with the same
                // id from a newer room.
                otro->dentro = false;
                otro->cerrar(CIERRE_ANFITRION_SALIO, "anfitrion_salio");
            }
            anotar("sala " + m.codigo + " cerrada: anfitrion_salio");
            return;
        }
        for (auto& [id, otro] : it->second.miembros) {
            otro->enviar(marco_control(MARCO_SALIO, m.id));
        }
    }
};

namespace {

using Estado = Servidor::Estado;

// A member over a WebSocket. One read is always followed by the next, while writes go through a
// queue, because Beast allows only one outstanding write per stream.
template <class Stream>
class SesionSala final : public Miembro, public std::enable_shared_from_this<SesionSala<Stream>> {
public:
    SesionSala(Stream&& s, std::shared_ptr<Estado> e) : ws_(std::move(s)), estado_(std::move(e)) {}

    void aceptar(http::request<http::empty_body> pedido, std::string codigo, bool anfitrion) {
        // The WebSocket keeps its own clock from here: a ping after half the idle time, the
        // link dropped after all of it.
        beast::get_lowest_layer(ws_).expires_never();
        websocket::stream_base::timeout t{};
        t.handshake_timeout = ESPERA_PEDIDO;
        // Seconds to whole milliseconds: 30.0 becomes 30000.
        t.idle_timeout = std::chrono::milliseconds(static_cast<long>(estado_->op.segundos_inactivo * 1000.0));
        t.keep_alive_pings = true;
        ws_.set_option(t);
        // A longer message makes the read fail with message_too_big, which leer turns into a
        // departure.
        ws_.read_message_max(estado_->op.tope_mensaje);
        ws_.binary(true);
        auto yo = this->shared_from_this();
        ws_.async_accept(pedido, [yo, codigo = std::move(codigo), anfitrion](beast::error_code ec) {
            if (ec) {
                return;
            }
            // Joining waits for the handshake, as entrar sends frames straight away. It also comes
            // before the first read, so dentro is already settled when recibir sees a frame.
            yo->estado_->entrar(yo, codigo, anfitrion);
            yo->leer();
        });
    }

    void enviar(std::string marco) override {
        if (cerrando_) {
            return;
        }
        // Counts the frame being written as well as those waiting. With 1,048,000 bytes pending, a
        // 600-byte frame makes 1,048,600, which passes the default limit of 1,048,576, and the
        // member is dropped instead of the queue growing.
        pendiente_ += marco.size();
        if (pendiente_ > estado_->op.maximo_pendiente) {
            anotar("el " + std::to_string(id) + " no lee: fuera");
            estado_->salir(*this);
            cerrar(static_cast<int>(websocket::close_code::policy_error), "lento");
            return;
        }
        cola_.push_back(std::move(marco));
        escribir();
    }

    // The first reason wins and later calls do nothing. From here enviar accepts no more frames,
    // but those already queued are still sent.
    void cerrar(int codigo, const std::string& motivo) override {
        if (cerrando_) {
            return;
        }
        cerrando_ = true;
        cierre_ = websocket::close_reason(static_cast<websocket::close_code>(codigo), motivo);
        // With a write in flight the close has to wait; that write's handler sees cerrando_ and
        // calls cerrar_ya itself.
        if (!escribiendo_) {
            cerrar_ya();
        }
    }

private:
    void leer() {
        auto yo = this->shared_from_this();
        ws_.async_read(buffer_, [yo](beast::error_code ec, std::size_t) {
            if (ec) {
                if (ec == websocket::error::message_too_big) {
                    anotar("mensaje demasiado grande del " + std::to_string(yo->id) + ": fuera");
                }
                // A close from the peer, a lost link and the idle time-out all arrive here as a
                // read error. No new read is started, so this handler's hold on the session ends.
                yo->estado_->salir(*yo);
                return;
            }
            const std::string marco = beast::buffers_to_string(yo->buffer_.data());
            // Without consuming, the next message would be appended to this one, since async_read
            // adds to what the buffer holds.
            yo->buffer_.consume(yo->buffer_.size());
            yo->estado_->recibir(*yo, marco);
            yo->leer();
        });
    }

    void escribir() {
        if (escribiendo_ || cola_.empty() || cerrando_) {
            return;
        }
        // The front string has to stay put until the handler runs, as the write only refers to its
        // bytes. Appending to a deque does not move existing elements, so enviar can keep queueing
        // meanwhile.
        escribiendo_ = true;
        auto yo = this->shared_from_this();
        ws_.async_write(asio::buffer(cola_.front()), [yo](beast::error_code ec, std::size_t) {
            yo->escribiendo_ = false;
            if (ec) {
                return;
            }
            yo->pendiente_ -= yo->cola_.front().size();
            yo->cola_.pop_front();
            // The close may have been requested during this write; cerrar_ya then takes over the
            // rest of the queue, since escribir stops once cerrando_ is set.
            if (yo->cerrando_) {
                yo->cerrar_ya();
            } else {
                yo->escribir();
            }
        });
    }

    // The queued frames go first, so a refused member reads its id never and its reason last.
    void cerrar_ya() {
        // Sends one frame per pass and comes back from its handler: with two frames queued it
        // writes, writes, then closes.
        if (!cola_.empty() && !escribiendo_) {
            escribiendo_ = true;
            auto yo = this->shared_from_this();
            ws_.async_write(asio::buffer(cola_.front()), [yo](beast::error_code ec, std::size_t) {
                yo->escribiendo_ = false;
                if (!ec) {
                    yo->cola_.pop_front();
                    yo->cerrar_ya();
                }
            });
            return;
        }
        auto yo = this->shared_from_this();
        // The empty handler is there for its yo, which keeps the stream alive until the closing
        // handshake ends.
        ws_.async_close(cierre_, [yo](beast::error_code) {});
    }

    websocket::stream<Stream> ws_;
    std::shared_ptr<Estado> estado_;
    beast::flat_buffer buffer_;
    // While escribiendo_ is set, the front element is the frame being written and must not be
    // removed.
    std::deque<std::string> cola_;
    std::size_t pendiente_ = 0;
    bool escribiendo_ = false;
    bool cerrando_ = false;
    websocket::close_reason cierre_;
};

// Serves a connection up to its single request. Any failure before an answer simply lets the last
// reference go, which closes the socket.
template <class Stream>
class SesionHttp final : public std::enable_shared_from_this<SesionHttp<Stream>> {
public:
    SesionHttp(Stream&& s, std::shared_ptr<Estado> e)
        : stream_(std::move(s)), estado_(std::move(e)), demora_(estado_->ioc) {}

    void empezar() {
        auto yo = this->shared_from_this();
        // One deadline for the TLS handshake and the request together, as leer does not renew it.
        beast::get_lowest_layer(stream_).expires_after(ESPERA_PEDIDO);
        // Resolved at compile time, because a plain tcp_stream has no async_handshake to compile
        // against.
        if constexpr (std::is_same_v<Stream, beast::ssl_stream<beast::tcp_stream>>) {
            stream_.async_handshake(asio::ssl::stream_base::server, [yo](beast::error_code ec) {
                if (!ec) {
                    yo->leer();
                }
            });
        } else {
            leer();
        }
    }

private:
    void leer() {
        auto yo = this->shared_from_this();
        parser_.header_limit(CABECERA_HTTP_MAXIMA);
        http::async_read(stream_, buffer_, parser_, [yo](beast::error_code ec, std::size_t) {
            if (!ec) {
                yo->atender();
            }
        });
    }

    void atender() {
        http::request<http::empty_body> pedido = parser_.release();
        // A copy, because target() is only a view into pedido.
        const std::string destino(pedido.target());
        if (websocket::is_upgrade(pedido)) {
            std::string codigo;
            bool anfitrion = false;
            if (!leer_destino(destino, codigo, anfitrion)) {
                return responder(pedido, http::status::not_found, "no hay tal sala\n");
            }
            // The stream moves to the new session, so nothing here may use stream_ afterwards;
            // this object ends once its handler returns.
            auto sesion = std::make_shared<SesionSala<Stream>>(std::move(stream_), estado_);
            sesion->aceptar(std::move(pedido), std::move(codigo), anfitrion);
            return;
        }
        if (pedido.method() == http::verb::get && destino == "/") {
            const auto status = static_cast<http::status>(estado_->op.estado_despertar);
            if (estado_->op.demora_despertar <= 0.0) {
                return responder(pedido, status, "ZORVENTA\n");
            }
            auto yo = this->shared_from_this();
            // The wait is a timer, not a sleep, so other connections and rooms keep running. A
            // delay of 1.5 becomes 1500 ms.
            demora_.expires_after(std::chrono::milliseconds(static_cast<long>(estado_->op.demora_despertar * 1000.0)));
            demora_.async_wait([yo, pedido, status](beast::error_code ec) {
                if (!ec) {
                    yo->responder(pedido, status, "ZORVENTA\n");
                }
            });
            return;
        }
        responder(pedido, http::status::not_found, "no\n");
    }

    void responder(const http::request<http::empty_body>& pedido, http::status estado, const std::string& cuerpo) {
        auto r = std::make_shared<http::response<http::string_body>>(estado, pedido.version());
        r->set(http::field::server, "zrv_sala");
        r->set(http::field::content_type, "text/plain");
        r->keep_alive(false);
        r->body() = cuerpo;
        r->prepare_payload();
        auto yo = this->shared_from_this();
        // A fresh deadline, since a long demora_despertar may have outlasted the first one.
        beast::get_lowest_layer(stream_).expires_after(ESPERA_PEDIDO);
        // The handler holds r because async_write only refers to the response, which must exist
        // until the last byte is out.
        http::async_write(stream_, *r, [yo, r](beast::error_code, std::size_t) {
            beast::error_code ignorado;
            beast::get_lowest_layer(yo->stream_).socket().shutdown(tcp::socket::shutdown_both, ignorado);
            beast::get_lowest_layer(yo->stream_).socket().close(ignorado);
        });
    }

    Stream stream_;
    std::shared_ptr<Estado> estado_;
    beast::flat_buffer buffer_;
    http::request_parser<http::empty_body> parser_;
    asio::steady_timer demora_;
};

}  // namespace

// Keeps one accept pending at a time and renews it from its own handler.
void Servidor::Estado::aceptar() {
    auto yo = shared_from_this();
    aceptador.async_accept([yo](beast::error_code ec, tcp::socket socket) {
        // Closing the acceptor completes the pending accept with an error; without this test the
        // handler would keep accepting on a closed socket.
        if (yo->detenido) {
            return;
        }
        if (!ec) {
            if (yo->tls) {
                using S = beast::ssl_stream<beast::tcp_stream>;
                std::make_shared<SesionHttp<S>>(S(beast::tcp_stream(std::move(socket)), *yo->tls), yo)->empezar();
            } else {
                std::make_shared<SesionHttp<beast::tcp_stream>>(beast::tcp_stream(std::move(socket)), yo)->empezar();
            }
        }
        yo->aceptar();
    });
}

Servidor::Servidor(asio::io_context& ioc, Opciones opciones)
    : estado_(std::make_shared<Estado>(ioc, std::move(opciones))) {}

Servidor::~Servidor() { detener(); }

// On failure returns false and, when error is not null, leaves the text there. Nothing is accepted
// until every step has succeeded.
bool Servidor::iniciar(std::string* error) {
    auto falla = [error](const std::string& que) {
        if (error != nullptr) {
            *error = que;
        }
        return false;
    };
    Estado& e = *estado_;
    // Either name alone selects TLS, so half a pair fails on loading rather than serving
    // unencrypted.
    if (!e.op.certificado.empty() || !e.op.clave.empty()) {
        e.tls = std::make_unique<asio::ssl::context>(asio::ssl::context::tls_server);
        beast::error_code ec;
        e.tls->use_certificate_chain_file(e.op.certificado, ec);
        if (!ec) {
            e.tls->use_private_key_file(e.op.clave, asio::ssl::context::pem, ec);
        }
        if (ec) {
            return falla("certificado o clave: " + ec.message());
        }
    }
    beast::error_code ec;
    const asio::ip::address direccion = asio::ip::make_address(e.op.direccion, ec);
    if (ec) {
        return falla("direccion " + e.op.direccion + ": " + ec.message());
    }
    const tcp::endpoint punto(direccion, e.op.puerto);
    e.aceptador.open(punto.protocol(), ec);
    if (!ec) {
        // Has to precede bind; it lets a restarted server take the port while old connections are
        // still winding down.
        e.aceptador.set_option(asio::socket_base::reuse_address(true), ec);
        e.aceptador.bind(punto, ec);
    }
    if (!ec) {
        e.aceptador.listen(asio::socket_base::max_listen_connections, ec);
    }
    if (ec) {
        return falla("puerto " + std::to_string(e.op.puerto) + ": " + ec.message());
    }
    e.aceptar();
    return true;
}

// Asks the socket rather than the options, so a configured port 0 gives the one the system chose.
// Returns 0 when the acceptor is not open.
std::uint16_t Servidor::puerto() const {
    beast::error_code ec;
    return estado_->aceptador.local_endpoint(ec).port();
}

bool Servidor::con_tls() const { return estado_->tls != nullptr; }

// Stops new connections only; open sessions go on for as long as the io_context runs. Calling it
// again is harmless, which lets the destructor do so after an explicit stop.
void Servidor::detener() {
    estado_->detenido = true;
    beast::error_code ignorado;
    estado_->aceptador.close(ignorado);
}

}  // namespace sala
