#pragma once

#include <qcoro/qcorotask.h>

#include <QString>

#include "theme/scrolling_sheet.h"

class CardRequestModel;
class EsimPanel;
class PosPrintButton;
class ProgressCircle;
class QLabel;
class QPushButton;

// The sheet of a bought card whose code comes later: it asks the backend for
// the request's status every 5 seconds, counts the waiting time, and shows
// the delivered code (with copy, eSIM install and print) or the refund. It
// draws a `CardRequestModel` (made on the backend when none is given).
class CardRequestSheet : public ScrollingSheet {
    Q_OBJECT
public:
    static constexpr int kPollMs = 5000;
    static constexpr int kTickMs = 1000;

    CardRequestSheet(qint64 requestId, QString name, QString price, QString category, QWidget* parent = nullptr);
    CardRequestSheet(CardRequestModel* model, QString name, QString price, QString category,
                     QWidget* parent = nullptr);

    CardRequestModel* model() const { return m_model; }
    const QString& status() const;
    const QString& code() const;
    const QString& note() const;
    int elapsed() const;
    bool polling() const;
    bool waitingForAnswer() const;

    // The waiting time as MM:SS; minutes take more digits past 99.
    static QString clockText(int seconds);

    void refresh() override;

private:
    class Emblem;
    class CodeBox;
    class InfoBox;

    void showStatus();

    CardRequestModel* m_model;
    QString m_name;
    QString m_price;
    QString m_category;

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
