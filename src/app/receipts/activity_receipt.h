#pragma once

#include <qcoro/qcorotask.h>

#include <QColor>
#include <QList>
#include <QString>

#include "receipts/wallet_activity.h"
#include "toolkit/view.h"

// One line of the receipt sheet. An empty label makes a value-only line.
struct ReceiptLine {
    QString label = QString();
    QString value = QString();
    bool ltr = false;  // the value reads left to right in every language
    bool strong = false;
    QColor colour = QColor();  // invalid: ink
    bool copyable = false;
    bool outside = false;  // the server's or the user's words: read in their own direction
};
using ReceiptGroups = QList<QList<ReceiptLine>>;

// The receipt's three groups (what happened, money, when and which).
ReceiptGroups activityReceiptLines(const ActivityEntry& entry);
// The copy-as-text form: the title line, the signed amount, a rule, each
// group followed by a rule, the shop's domain without a line feed after it.
QString activityReceiptText(const ActivityEntry& entry, const ReceiptGroups& groups);

class QPushButton;
class QScrollArea;

// The receipt sheet's content: the ticket, with copy and share under it.
class ActivityReceipt : public View {
    Q_OBJECT
public:
    explicit ActivityReceipt(ActivityEntry entry, QWidget* parent = nullptr);

    const ReceiptGroups& groups() const { return m_groups; }
    QPushButton* copyButton() const { return m_copy; }
    QPushButton* shareButton() const { return m_share; }

    // Copies the text, clicks, shows "rcpt_copied".
    void copyText();
    // Builds and shares the transaction PDF; on failure shows
    // "transfer_history_load_failed" if the sheet is still there.
    QCoro::Task<> sharePdf();

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override;
    QSize sizeHint() const override;
    void refresh() override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void build();
    ActivityEntry m_entry;
    ReceiptGroups m_groups;
    QWidget* m_ticket = nullptr;
    QScrollArea* m_scroll = nullptr;
    QPushButton* m_copy = nullptr;
    QPushButton* m_share = nullptr;
};
