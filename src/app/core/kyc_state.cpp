#include "core/kyc_state.h"

ValueNotifier<QString>& KycState::status() {
    static ValueNotifier<QString> n(QStringLiteral("unknown"));
    return n;
}

bool KycState::isApproved() { return status().value() == QStringLiteral("approved"); }

QString KycState::set(const QString& value) {
    status().setValue(value);
    return value;
}
