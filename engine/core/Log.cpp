/*
 * Every logging call ends in emit(), which hands the line to the installed sink or, without one,
 * writes it to a standard stream, under one process-wide mutex.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <mutex>

namespace engine {

namespace {

// Built on first use, so logging also works during static initialisation elsewhere.
std::mutex& sink_mutex() {
    static std::mutex m;
    return m;
}

LogSink& sink() {
    static LogSink s;
    return s;
}

void emit(LogLevel level, std::string_view line) {
    // Held while the sink runs: a sink must not log or call set_log_sink(), as this mutex is not
    // recursive.
    std::lock_guard lock(sink_mutex());
    if (sink()) {
        sink()(level, line);
        return;
    }
    std::FILE* out = level == LogLevel::Warn ? stderr : stdout;
    std::fwrite(line.data(), 1, line.size(), out);
    std::fputc('\n', out);
    std::fflush(out);
}

std::string tagged(std::string_view tag, std::string_view text) {
    std::string line;
    line.reserve(tag.size() + text.size() + 3);
    line += '[';
    line += tag;
    line += "] ";
    line += text;
    return line;
}

}  // namespace

void log_info(std::string_view tag, std::string_view text) {
    emit(LogLevel::Info, tagged(tag, text));
}

void log_warn(std::string_view tag, std::string_view text) {
    emit(LogLevel::Warn, tagged(tag, text));
}

void log_line(std::string_view line) {
    emit(LogLevel::Info, line);
}

void log_warn_line(std::string_view line) {
    emit(LogLevel::Warn, line);
}

void set_log_sink(LogSink s) {
    std::lock_guard lock(sink_mutex());
    sink() = std::move(s);
}

}  // namespace engine
