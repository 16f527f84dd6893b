// INI-style settings: [section] then key=value lines, values typed as int, real, bool or
// quoted string. Values are parsed, never evaluated. Saving is durable and atomic; a player's
// file goes through its PlayerFile, which keeps a damaged file aside before replacing it.
#pragma once

#include "engine/core/Variant.h"
#include "engine/storage/PlayerFile.h"

#include <string>
#include <vector>

namespace engine {

class ConfigFile {
public:
    // Replaces the contents with the file's. Corrupt when some lines do not parse: the rest
    // is loaded and `file` is marked damaged.
    LoadResult load(PlayerFile& file);
    LoadResult load(const std::string& path);
    bool parse(const std::string& text);  // false on a malformed line (the rest still loads)
    bool save(PlayerFile& file) const { return file.save(to_text()); }
    bool save(const std::string& path) const;
    std::string to_text() const;

    bool has_section(const std::string& section) const;
    bool has_section_key(const std::string& section, const std::string& key) const;
    Variant get_value(const std::string& section, const std::string& key,
                      const Variant& fallback = {}) const;
    // The value when it has the type of `fallback` (an int also serves for a real, as a real);
    // otherwise `fallback`, and `wrong_type` is set if the key holds a value of another type.
    Variant get_typed(const std::string& section, const std::string& key, const Variant& fallback,
                      bool& wrong_type) const;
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
