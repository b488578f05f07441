#pragma once

#include <qcoro/qcorotask.h>

#include <QString>

#include "theme/scrolling_sheet.h"

class EsimPanel;
class OneShotTimer;
class PosPrintButton;
class ProgressCircle;
class QLabel;
class QPushButton;

// The sheet of a bought card whose code comes later: it asks the backend for
// the request's status every 5 seconds, counts the waiting time, and shows
// the delivered code (with copy, eSIM install and print) or the refund.
class CardRequestSheet : public ScrollingSheet {
    Q_OBJECT
public:
    static constexpr int kPollMs = 5000;
    static constexpr int kTickMs = 1000;

    CardRequestSheet(qint64 requestId, QString name, QString price, QString category, QWidget* parent = nullptr);

    const QString& status() const { return m_status; }
    const QString& code() const { return m_code; }
    const QString& note() const { return m_note; }
    int elapsed() const { return m_elapsed; }
    bool polling() const;
    bool waitingForAnswer() const { return m_checking; }

    // The waiting time as MM:SS; minutes take more digits past 99.
    static QString clockText(int seconds);

    void refresh() override;

private:
    class Emblem;
    class CodeBox;
    class InfoBox;

    void tick();
    void poll();
    QCoro::Task<> check();
    void showStatus();

    qint64 m_requestId;
    QString m_name;
    QString m_price;
    QString m_category;

    QString m_status = QStringLiteral("pending");
    QString m_code;
    QString m_note;
    int m_elapsed = 0;
    bool m_checking = false;

    OneShotTimer* m_tickTimer;
    OneShotTimer* m_pollTimer;

    Emblem* m_emblem;
    QLabel* m_title;
    QLabel* m_nameLabel;
    QLabel* m_priceLabel;
    InfoBox* m_info;
    QWidget* m_waitRow;
    ProgressCircle* m_spinner;
    QLabel* m_clock;
    CodeBox* m_codeBox = nullptr;
    EsimPanel* m_esim = nullptr;
    PosPrintButton* m_print = nullptr;
    QPushButton* m_button;
};

// Opens the sheet over `context`'s navigator; completes once it has closed.
// `price` comes formatted.
QCoro::Task<> showCardRequestSheet(QWidget* context, QString price, QString category, QString name,
                                   qint64 requestId);
