#pragma once

#include <QString>

#include "core/json_fwd.h"

// What every backend operation answers: the server's JSON object as it came,
// or one of the client's own answers below. Callers read `success`,
// `message`, `code` and the operation's own keys.
using ApiResult = Json;

namespace ApiAnswers {

inline constexpr const char* kLoginAgain = "Please log in again.";
inline constexpr const char* kCannotConnect = "Cannot connect to server. Check your internet connection.";

// Only the JSON boolean true means success; 1 or "true" do not.
bool succeeded(const ApiResult& r);

// The client's own answers, keys in the order callers and tests rely on.
ApiResult loginAgain();  // no token: nothing was sent
ApiResult expired();     // HTTP 401 on an authenticated request
ApiResult invalidResponse(int status);
ApiResult connectionError();

// The body as text by the answer's declared charset (UTF-8 for JSON without
// one, else Latin-1), then decoded as a JSON object. Anything else, including
// bytes that do not decode in their charset, gives a discarded value.
Json decodeObject(const QByteArray& body, const QByteArray& contentType);

}  // namespace ApiAnswers
