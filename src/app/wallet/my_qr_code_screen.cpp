#include "wallet/my_qr_code_screen.h"

#include "core/text_keys.h"

MyQrCodeScreen::MyQrCodeScreen(qint64 userId, const QString& name, const QString& email, QWidget* parent)
    : TitledPage(Tk::my_qr_code, parent), m_userId(userId), m_name(name), m_email(email) {
    setObjectName(QStringLiteral("my_qr_code_screen"));
}
