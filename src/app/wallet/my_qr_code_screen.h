#pragma once

#include <QString>

#include "theme/titled_page.h"

// The signed-in user's own QR code page.
class MyQrCodeScreen : public TitledPage {
    Q_OBJECT
public:
    MyQrCodeScreen(qint64 userId, const QString& name, const QString& email, QWidget* parent = nullptr);

    qint64 userId() const { return m_userId; }
    QString name() const { return m_name; }
    QString email() const { return m_email; }

private:
    qint64 m_userId;
    QString m_name;
    QString m_email;
};
