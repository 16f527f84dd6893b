// A parsed JSON file kept in the resource cache (scene files are instanced many times).
#pragma once

#include "engine/resources/Resource.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace engine {

class JsonDocument : public Resource {
public:
    nlohmann::json json;

    // Null and one log line naming the file on a read or parse error.
    static std::shared_ptr<JsonDocument> load(const std::string& file);
};

}  // namespace engine
