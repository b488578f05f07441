#include "core/purchase_refusal.h"

#include "core/json.h"
#include "core/text_keys.h"

namespace {

QString textOf(const Json& answer, std::string_view key) { return JsonRead::textOr(answer, key); }

}  // namespace

QString purchaseRefusalText(const std::function<QString(TextKey)>& translate, const Json& answer,
                            const QString& fallback) {
    const QString wait = textOf(answer, "bundle_wait");
    if (wait == QLatin1String("pending")) return translate(Tk::bundle_wait_pending);
    if (wait == QLatin1String("pause")) {
        const qint64 seconds = JsonRead::parseWhole(textOf(answer, "retry_after").toStdString()).value_or(0);
        const qint64 minutes = seconds > 0 ? seconds / 60 + (seconds % 60 != 0) : 0;
        return translate(Tk::bundle_wait_pause)
            .replace(QStringLiteral("{m}"), QString::number(std::max<qint64>(1, minutes)));
    }
    const QString message = textOf(answer, "message").trimmed();
    return message.isEmpty() ? fallback : message;
}
