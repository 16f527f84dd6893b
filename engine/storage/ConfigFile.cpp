/*
 * Reads and writes typed settings as text, holding them as a list of named sections with a
 * Dictionary each. Loading clears the old contents, takes the text from a PlayerFile and parses it
 * line by line; saving runs the other way through to_text. The two value converters must agree on
 * the form of each type, since the type of a value is recognised from its spelling alone. Lookups
 * and inserts go through section(), which keeps section names unique.
 */
#include "engine/storage/ConfigFile.h"

#include "engine/storage/Files.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace engine {

namespace {

std::string trim(const std::string& s) {
    // Dropping '\r' lets files with CRLF line ends parse, as getline strips only the '\n'.
    size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) {
        return {};
    }
    size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

// Escapes line breaks so that a string stays on its one line, and quotes and backslashes so that
// the reader finds the true end. config_value_from_text undoes this.
std::string quote(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\t': out += "\\t"; break;
            default: out += c;
        }
    }
    return out + "\"";
}

std::string format_real(double d) {
    // Infinity and NaN have no form the reader accepts, so they are written as zero.
    if (!std::isfinite(d)) {
        return "0.0";
    }
    char buf[64];
    // Seventeen significant digits are enough for any double to read back exactly.
    std::snprintf(buf, sizeof buf, "%.17g", d);
    std::string s = buf;
    // The reader tells a real from an int by a '.' or an exponent: 2.0 prints as "2" and must
    // become "2.0", or it would come back as an Int.
    if (s.find_first_of(".eE") == std::string::npos) {
        s += ".0";
    }
    return s;
}

}  // namespace

std::string config_value_to_text(const Variant& v) {
    switch (v.type()) {
        case Variant::Type::Bool: return v.as_bool() ? "true" : "false";
        case Variant::Type::Int: return std::to_string(v.as_int());
        case Variant::Type::Real: return format_real(v.as_real());
        case Variant::Type::String: return quote(v.as_string());
        case Variant::Type::Nil: return "null";
        default: return quote(v.as_string());
    }
}

bool config_value_from_text(const std::string& raw, Variant& out) {
    std::string t = trim(raw);
    if (t.empty()) {
        return false;
    }
    if (t == "true" || t == "false") {
        out = Variant(t == "true");
        return true;
    }
    if (t == "null") {
        out = Variant();
        return true;
    }
    if (t.front() == '"') {
        std::string s;
        size_t i = 1;
        for (; i < t.size() && t[i] != '"'; ++i) {
            if (t[i] == '\\' && i + 1 < t.size()) {
                char n = t[++i];
                // An escaped character other than n or t stands for itself, which covers \" and
                // \\.
                s += n == 'n' ? '\n' : n == 't' ? '\t' : n;
            } else {
                s += t[i];
            }
        }
        // The loop stops at the closing quote or at the end, and only a quote in last place is
        // accepted. For "a" b it stops at index 2 while the last index is 4, so the value is
        // refused.
        if (i != t.size() - 1) {
            return false;  // unterminated or trailing text
        }
        out = Variant(std::move(s));
        return true;
    }
    const char* first = t.data();
    const char* last = t.data() + t.size();
    bool real = t.find_first_of(".eE") != std::string::npos || t == "inf" || t == "nan";
    if (!real) {
        std::int64_t i = 0;
        auto [p, ec] = std::from_chars(first, last, i);
        // The whole text must be consumed: "12x" stops at the x and is refused, and a number too
        // big for 64 bits sets ec.
        if (ec == std::errc() && p == last) {
            out = Variant(i);
            return true;
        }
        return false;
    }
    double d = 0.0;
    auto [p, ec] = std::from_chars(first, last, d);
    if (ec == std::errc() && p == last && std::isfinite(d)) {
        out = Variant(d);
        return true;
    }
    return false;
}

LoadResult ConfigFile::load(PlayerFile& file) {
    // Cleared before the read, so a missing or unreadable file leaves an empty config, not the
    // previous settings.
    clear();
    std::string text;
    const LoadResult r = file.read(text);
    if (r != LoadResult::Ok) {
        return r;
    }
    if (!parse(text)) {
        file.mark_damaged("has lines that do not parse");
        return LoadResult::Corrupt;
    }
    return LoadResult::Ok;
}

LoadResult ConfigFile::load(const std::string& path) {
    PlayerFile file(path);
    return load(file);
}

// Adds to what is already held and does not clear it; a key that is there already gets the new
// value. Keys before the first header go to the section with the empty name.
bool ConfigFile::parse(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    std::string current;
    bool ok = true;
    while (std::getline(in, line)) {
        std::string t = trim(line);
        // Comments take a whole line. In "a=1 ; x" the text after the number makes the value
        // malformed.
        if (t.empty() || t[0] == ';' || t[0] == '#') {
            continue;
        }
        if (t.front() == '[') {
            if (t.back() != ']') {
                ok = false;
                continue;
            }
            current = trim(t.substr(1, t.size() - 2));
            // A repeated header continues the earlier section, so its keys merge there.
            if (section(current) == nullptr) {
                data_.emplace_back(current, Dictionary{});
            }
            continue;
        }
        // Splits at the first '=', so a quoted value may contain more of them.
        size_t eq = t.find('=');
        Variant value;
        if (eq == std::string::npos || !config_value_from_text(t.substr(eq + 1), value)) {
            ok = false;
            continue;
        }
        set_value(current, trim(t.substr(0, eq)), std::move(value));
    }
    return ok;
}

std::string ConfigFile::to_text() const {
    // Every section gets its header, the unnamed one too ("[]"): keys written without one
    // would read back into the section before them.
    std::string out;
    for (const auto& [name, keys] : data_) {
        if (!out.empty()) {
            out += "\n";
        }
        out += "[" + name + "]\n\n";
        for (const auto& [k, v] : keys) {
            out += k.as_string() + "=" + config_value_to_text(v) + "\n";
        }
    }
    return out;
}

bool ConfigFile::save(const std::string& path) const { return write_file_atomic(path, to_text()); }

Dictionary* ConfigFile::section(const std::string& name) {
    for (auto& [n, d] : data_) {
        if (n == name) {
            return &d;
        }
    }
    return nullptr;
}

const Dictionary* ConfigFile::section(const std::string& name) const {
    // Casting const away is sound here because the other overload only searches.
    return const_cast<ConfigFile*>(this)->section(name);
}

bool ConfigFile::has_section(const std::string& s) const { return section(s) != nullptr; }

bool ConfigFile::has_section_key(const std::string& s, const std::string& key) const {
    const Dictionary* d = section(s);
    return d != nullptr && d->has(key);
}

Variant ConfigFile::get_value(const std::string& s, const std::string& key,
                              const Variant& fallback) const {
    const Dictionary* d = section(s);
    return d != nullptr ? d->get(key, fallback) : fallback;
}

Variant ConfigFile::get_typed(const std::string& s, const std::string& key, const Variant& fallback,
                              bool& wrong_type) const {
    const Dictionary* d = section(s);
    const Variant* v = d != nullptr ? d->find(key) : nullptr;
    // A Nil fallback asks for no particular type, so whatever is stored is returned.
    if (v == nullptr || fallback.type() == Variant::Type::Nil || v->type() == fallback.type()) {
        return v != nullptr ? *v : fallback;
    }
    if (fallback.type() == Variant::Type::Real && v->type() == Variant::Type::Int) {
        return Variant(v->as_real());
    }
    // The flag is set but never reset, so the caller must start it at false and can then collect
    // the result of several reads in it.
    wrong_type = true;
    return fallback;
}

void ConfigFile::set_value(const std::string& s, const std::string& key, Variant value) {
    Dictionary* d = section(s);
    if (d == nullptr) {
        data_.emplace_back(s, Dictionary{});
        // The pointer is taken after the append, which may move the sections; pointers from
        // earlier section() calls do not survive it.
        d = &data_.back().second;
    }
    d->set(key, std::move(value));
}

void ConfigFile::erase_section(const std::string& s) {
    for (auto it = data_.begin(); it != data_.end(); ++it) {
        if (it->first == s) {
            // Erasing invalidates the iterator, so the loop must end here; names are unique, so
            // nothing else could match.
            data_.erase(it);
            return;
        }
    }
}

std::vector<std::string> ConfigFile::sections() const {
    std::vector<std::string> out;
    for (const auto& [n, d] : data_) {
        out.push_back(n);
    }
    return out;
}

std::vector<std::string> ConfigFile::section_keys(const std::string& s) const {
    std::vector<std::string> out;
    if (const Dictionary* d = section(s)) {
        for (const auto& [k, v] : *d) {
            out.push_back(k.as_string());
        }
    }
    return out;
}

}  // namespace engine
