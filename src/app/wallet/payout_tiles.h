#pragma once

#include <qcoro/qcorotask.h>

#include <QColor>
#include <QString>
#include <functional>

#include "core/text_keys.h"
#include "theme/glyphs.h"
#include "toolkit/view.h"
#include "wallet/payout_model.h"

class QLabel;
class QPushButton;

// The views of the payout screen that show one record: a bank's mark, a
// saved account, an earlier request, and the screen's questions.
namespace PayoutTiles {

// A bank's or wallet's mark at `size`.
QWidget* mark(const QString& name, const QString& logo, int size, QWidget* parent = nullptr);

struct StatusLook {
    TextKey label;
    QColor colour;
    Glyph icon;
};
StatusLook statusLook(PayoutRequestRecord::Look look);

// The mark, bank, account and holder of a saved account in one row.
QWidget* savedRow(const BankAccount& account, const QString& logo, bool dimmed, QWidget* parent = nullptr);

// A saved account on the bank step ("saved_<key>"): a tap uses it, the cross
// removes it.
QWidget* savedTile(const BankAccount& account, const QString& logo, bool dimmed, std::function<void()> onUse,
                   std::function<void()> onRemove, QWidget* parent = nullptr);

// One earlier request ("payout_request_<id>") with its status, the
// administrator's note and, while pending, the cancel button
// ("payout_cancel_<id>") or a spinner while it is being cancelled.
QWidget* requestTile(const PayoutRequestRecord& request, bool toBank, const QString& logo, bool cancelling,
                     std::function<void()> onCancel, QWidget* parent = nullptr);

}  // namespace PayoutTiles

// A question of the payout screen: a title, a content view and two buttons
// ("payout_dialog_no", "payout_dialog_yes"). Escape and the scrim answer no.
class PayoutDialog : public View {
    Q_OBJECT
public:
    struct Options {
        QString title;  // empty: none
        QString text;   // empty: none
        QWidget* content = nullptr;
        QString noText;
        QString yesText;
        std::optional<QColor> yesColour;
        Glyph yesIcon = Glyph::None;
        bool focusYes = false;  // else the safe one starts focused
    };
    explicit PayoutDialog(Options options, QWidget* parent = nullptr);

    // True only when the yes button closed it.
    static QCoro::Task<bool> ask(QWidget* context, Options options);

    QPushButton* noButton() const { return m_no; }
    QPushButton* yesButton() const { return m_yes; }

protected:
    void showEvent(QShowEvent*) override;
    void keyPressEvent(QKeyEvent*) override;

private:
    bool m_focusYes;
    QLabel* m_title;
    QPushButton* m_no;
    QPushButton* m_yes;
};
