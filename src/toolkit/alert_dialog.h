#pragma once

#include <qcoro/qcorotask.h>

#include <QVariant>
#include <vector>

#include "toolkit/navigator.h"
#include "toolkit/toolkit_export.h"
#include "toolkit/view.h"

class QLabel;
class QPushButton;

// The usual content of a dialog: a title, a text (both plain text) and a row
// of buttons at the trailing end. A button pops the dialog with its value.
class TOOLKIT_EXPORT AlertDialog : public View {
    Q_OBJECT
public:
    struct Action {
        QString text;
        QVariant value;
        QString objectName;
    };

    AlertDialog(const QString& title, const QString& text, std::vector<Action> actions, QWidget* parent = nullptr);

    QLabel* titleLabel() const { return m_title; }
    QLabel* textLabel() const { return m_text; }
    QPushButton* button(int index) const;

    // A dialog with a cancel and a confirm button (object names
    // "dialog_cancel" and "dialog_confirm"); true only when confirm was clicked.
    static QCoro::Task<bool> confirm(Navigator* nav, const QString& title, const QString& text,
                                     const QString& cancelText, const QString& confirmText,
                                     DialogOptions options = {});

private:
    QLabel* m_title;
    QLabel* m_text;
    std::vector<QPushButton*> m_buttons;
};
