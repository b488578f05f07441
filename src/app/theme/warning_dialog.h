#pragma once

#include <qcoro/qcorotask.h>

#include <QColor>
#include <QPixmap>
#include <QString>

#include "toolkit/view.h"

class Navigator;
class QLabel;
class QPushButton;

// A dialog that asks before something that cannot be undone: a red icon on
// top, the title and the text centred, then "no" and "yes". The safe choice
// holds the focus, so Enter alone never confirms.
class WarningDialog : public View {
    Q_OBJECT
public:
    enum class Confirm {
        RedText,    // a red text button in heavy type
        RedFilled,  // a filled red button
    };
    enum class Buttons {
        Spread,  // each at its natural width, pushed to the two edges
        Even,    // sharing the width equally
    };
    struct Options {
        QString title;
        QString text;
        QString cancelText;
        QString confirmText;
        QString cancelName = QStringLiteral("dialog_cancel");
        QString confirmName = QStringLiteral("dialog_confirm");
        QString objectName = QStringLiteral("warning_dialog");
        QString titleName = QStringLiteral("dialog_title");
        QString textName = QStringLiteral("dialog_text");
        QColor accent;  // invalid: red()
        Confirm confirm = Confirm::RedText;
        Buttons buttons = Buttons::Spread;
        QPixmap icon;  // null: the red warning sign
        int iconSize = 40;
        bool barrierDismissible = false;
        qreal radius = 20;
    };

    explicit WarningDialog(Options options, QWidget* parent = nullptr);

    QPushButton* cancelButton() const { return m_cancel; }
    QPushButton* confirmButton() const { return m_confirm; }
    void refresh() override;

    // True only when the confirm button closed it; a dismissal is no.
    static QCoro::Task<bool> ask(Navigator* nav, Options options);

    static QColor red();

protected:
    void showEvent(QShowEvent*) override;
    void keyPressEvent(QKeyEvent*) override;

private:
    Options m_options;
    QLabel* m_icon;
    QLabel* m_title;
    QLabel* m_text;
    QPushButton* m_cancel;
    QPushButton* m_confirm;
};
