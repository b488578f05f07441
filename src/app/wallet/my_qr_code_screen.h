#pragma once

#include <QString>

#include "theme/titled_page.h"

class QLabel;
class QrView;

// The signed-in user's own QR code, name and e-mail, for someone else to scan
// and find the profile. It keeps no state and asks the backend nothing.
class MyQrCodeScreen : public TitledPage {
    Q_OBJECT
public:
    static constexpr int kCodeSide = 220;
    // The code's dark modules, the same in light and dark mode so it scans
    // alike.
    static constexpr QRgb kCodeInk = 0xFF150F2E;

    MyQrCodeScreen(qint64 userId, const QString& name, const QString& email, QWidget* parent = nullptr);

    // "TOVIRA:USER:" and the id in decimal.
    static QString payload(qint64 userId);

    qint64 userId() const { return m_userId; }
    QString name() const { return m_name; }
    QString email() const { return m_email; }
    QrView* code() const { return m_code; }

    void refresh() override;

private:
    qint64 m_userId;
    QString m_name;
    QString m_email;
    QrView* m_code = nullptr;
    QLabel* m_hint = nullptr;
};
