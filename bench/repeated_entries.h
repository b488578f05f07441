#pragma once

#include "core/json.h"

namespace bench {

// `n` entries made of `from`'s in turn, each with an id of its own.
inline Json repeated(const Json& from, int n) {
    Json out = Json::array();
    if (!from.is_array() || from.empty()) return out;
    for (int i = 0; i < n; ++i) {
        Json e = from[size_t(i) % from.size()];
        if (e.is_object()) e["id"] = 100000 + i;
        out.push_back(std::move(e));
    }
    return out;
}

}  // namespace bench
