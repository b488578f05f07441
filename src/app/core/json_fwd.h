#pragma once

#include <nlohmann/json_fwd.hpp>

// For headers that only name the record type: the whole parser stays with
// the sources that read records (core/json.h).
using Json = nlohmann::ordered_json;
using ApiResult = Json;
