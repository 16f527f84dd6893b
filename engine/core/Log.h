// One-line diagnostics: `[Tag] text`. Ordinary lines go to standard output, warnings to
// standard error. Tests may capture both through set_log_sink.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Info, Warn };

void log_info(std::string_view tag, std::string_view text);  // "[tag] text" on stdout
void log_warn(std::string_view tag, std::string_view text);  // "[tag] text" on stderr
void log_line(std::string_view line);                         // the line as given, on stdout
void log_warn_line(std::string_view line);                    // the line as given, on stderr

// Replaces the output for the whole process (tests); an empty function restores the default.
using LogSink = std::function<void(LogLevel, std::string_view line)>;
void set_log_sink(LogSink sink);

}  // namespace engine
