// INI-style settings: [section] then key=value lines, values typed as int, real, bool or
// quoted string. Values are parsed, never evaluated. Saving is atomic.
#pragma once

#include "engine/core/Variant.h"

#include <string>
#include <vector>

namespace engine {

// Corrupt: the file was read but some lines did not parse; the good ones are loaded and the
// caller decides (a corrupt file must never be overwritten silently).
enum class LoadResult { Ok, Missing, Unreadable, Corrupt };

class ConfigFile {
public:
    LoadResult load(const std::string& path);
    bool parse(const std::string& text);  // false on a malformed line (the rest still loads)
    bool save(const std::string& path) const;
    std::string to_text() const;

    bool has_section(const std::string& section) const;
    bool has_section_key(const std::string& section, const std::string& key) const;
    Variant get_value(const std::string& section, const std::string& key,
                      const Variant& fallback = {}) const;
    void set_value(const std::string& section, const std::string& key, Variant value);
    void erase_section(const std::string& section);
    std::vector<std::string> sections() const;
    std::vector<std::string> section_keys(const std::string& section) const;
    void clear() { data_.clear(); }

private:
    Dictionary* section(const std::string& name);
    const Dictionary* section(const std::string& name) const;

    std::vector<std::pair<std::string, Dictionary>> data_;  // sections in file order
};

// The textual form of one value and back ("3", "0.5", "true", "\"text\"").
std::string config_value_to_text(const Variant& v);
bool config_value_from_text(const std::string& text, Variant& out);

}  // namespace engine
