#include "core/api_result.h"

#include <QList>
#include <QStringDecoder>

#include "core/json.h"

namespace ApiAnswers {

bool succeeded(const ApiResult& r) {
    const Json& v = JsonRead::at(r, "success");
    return v.is_boolean() && v.get<bool>();
}

ApiResult loginAgain() {
    Json r = Json::object();
    r["success"] = false;
    r["message"] = kLoginAgain;
    return r;
}

ApiResult expired() {
    Json r = Json::object();
    r["success"] = false;
    r["expired"] = true;
    r["message"] = kLoginAgain;
    return r;
}

ApiResult invalidResponse(int status) {
    Json r = Json::object();
    r["success"] = false;
    r["message"] = "Invalid server response (" + std::to_string(status) + ").";
    return r;
}

ApiResult connectionError() {
    Json r = Json::object();
    r["success"] = false;
    r["message"] = kCannotConnect;
    return r;
}

namespace {

// The media type and the charset parameter of a Content-Type value, both
// lower-cased; quotes around the charset are dropped.
void splitContentType(const QByteArray& value, QByteArray& mime, QByteArray& charset) {
    const QList<QByteArray> parts = value.split(';');
    mime = parts.value(0).trimmed().toLower();
    charset.clear();
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QByteArray p = parts[i].trimmed();
        const qsizetype eq = p.indexOf('=');
        if (eq < 0 || p.left(eq).trimmed().toLower() != "charset") continue;
        QByteArray v = p.mid(eq + 1).trimmed();
        if (v.size() >= 2 && v.startsWith('"') && v.endsWith('"')) v = v.mid(1, v.size() - 2);
        charset = v.toLower();
    }
}

std::optional<QString> strictDecode(const QByteArray& body, const char* charset) {
    QStringDecoder decoder(charset);
    if (!decoder.isValid()) return std::nullopt;
    QString text = decoder.decode(body);
    if (decoder.hasError()) return std::nullopt;
    return text;
}

}  // namespace

Json decodeObject(const QByteArray& body, const QByteArray& contentType) {
    QByteArray mime, charset;
    splitContentType(contentType, mime, charset);
    std::optional<QString> text;
    if (!charset.isEmpty()) text = strictDecode(body, charset.constData());
    else if (mime == "application/json") text = strictDecode(body, "UTF-8");
    else text = QString::fromLatin1(body);
    if (!text) return Json(Json::value_t::discarded);
    Json parsed = JsonRead::parse(text->toUtf8());
    if (!parsed.is_object()) return Json(Json::value_t::discarded);
    return parsed;
}

}  // namespace ApiAnswers
