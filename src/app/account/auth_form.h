#pragma once

#include <qcoro/qcorotask.h>

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QValidator>
#include <functional>
#include <optional>

#include "core/text_key.h"
#include "theme/flow_frame.h"
#include "theme/glyphs.h"
#include "toolkit/view.h"

class QAbstractButton;
class QAction;
class QComboBox;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;
class ProgressCircle;

// The parts the sign-in, sign-up, password-reset and phone pages share.
namespace AuthForm {

// The red of form errors, readable on the card in light and dark.
QColor errorColor();

// Keeps only the characters that match `allowed`, at most `maxLength` of
// them, whether typed or pasted: "12 34 56" pasted into a digit field
// leaves "123456".
class CharFilter : public QValidator {
public:
    CharFilter(QString allowedChar, int maxLength, QObject* parent);
    State validate(QString& input, int& pos) const override;

private:
    QRegularExpression m_allowed;
    int m_maxLength;
};

// The dial codes offered, in their order; the first is the default.
QStringList dialCodes();

// What a typed phone number is sent as after its dial code: its digits only,
// one leading "0" dropped.
QString nationalDigits(const QString& typed);

// The check of a phone number under `dialCode`: none when it is valid, else
// the key of its error. An empty number is valid unless `required`.
std::optional<TextKey> phoneError(const QString& typed, const QString& dialCode, bool required);

}  // namespace AuthForm

// A labelled text field: the label above, an icon at the start of the field,
// and the check's error text under it.
class AuthField : public View {
    Q_OBJECT
public:
    AuthField(const QString& name, Glyph icon, QWidget* parent = nullptr);

    QLineEdit* edit() const { return m_edit; }
    QString text() const;
    void setLabel(const QString& text);
    void setHint(const QString& text);
    // The check gives the error to show, or an empty text when valid.
    void setCheck(std::function<QString(const QString&)> check) { m_check = std::move(check); }
    // Runs the check and shows its error; true when the text is valid.
    bool validate();
    QString errorText() const { return m_errorText; }
    // A widget before the text field on its row (the dial-code list).
    void addLeading(QWidget* w);
    void refresh() override;

protected:
    QLabel* m_label;
    QLineEdit* m_edit;
    QLabel* m_error;

private:
    Glyph m_icon;
    QAction* m_iconAction;
    QString m_errorText;
    std::function<QString(const QString&)> m_check;
};

// A password field with the eye button that shows or hides the text.
class PasswordField : public AuthField {
    Q_OBJECT
public:
    explicit PasswordField(const QString& name, QWidget* parent = nullptr);

    bool obscured() const { return m_obscured; }
    void setObscured(bool obscured);
    QAction* eyeAction() const { return m_eye; }
    void refresh() override;

Q_SIGNALS:
    void eyeClicked();

private:
    QAction* m_eye;
    bool m_obscured = true;
};

// The mobile number with its dial-code list before it. The hint
// "7XX XXX XXXX" shows only under "+964".
class PhoneField : public AuthField {
    Q_OBJECT
public:
    PhoneField(const QString& name, bool required, QWidget* parent = nullptr);

    QComboBox* dialList() const { return m_dial; }
    QString dialCode() const;
    // The number as it is sent: the dial code and the national digits, or
    // an empty text when no digit was typed.
    QString phone() const;
    void refresh() override;

Q_SIGNALS:
    void dialCodeChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fitDialList();
    QComboBox* m_dial;
};

// The red box under a form that holds the page's error text.
class ErrorBox : public QLabel {
    Q_OBJECT
public:
    explicit ErrorBox(const QString& name, QWidget* parent = nullptr);
    void setError(const QString& text);

protected:
    void paintEvent(QPaintEvent* e) override;
};

// The main button of a form: its label, or a small spinner while busy.
class BusyButton : public QPushButton {
    Q_OBJECT
public:
    explicit BusyButton(const QString& name, QWidget* parent = nullptr);
    void setBusy(bool busy, const QString& label);
    bool busy() const { return m_busy; }

private:
    ProgressCircle* m_spinner;
    bool m_busy = false;
};

// A sign-in page: a scrolling column over a header band in the brand
// gradient with rounded lower corners, a card in the middle and room above
// and below it.
class AuthPage : public FlowFrame {
    Q_OBJECT
public:
    AuthPage(int bandHeight, QWidget* parent = nullptr);

    QVBoxLayout* head() const { return m_head; }
    QVBoxLayout* card() const { return m_card; }
    QVBoxLayout* foot() const { return m_foot; }
    QWidget* cardWidget() const { return m_cardWidget; }
    QScrollArea* scrollArea() const { return m_scroll; }
    void refresh() override;

    // A title or text label on the page, plain text, wrapped.
    static QLabel* label(const QString& name, QWidget* parent);
    static QPushButton* textButton(const QString& name, QWidget* parent);

    QString errorText() const { return m_error; }
    bool busy() const { return m_busy; }

    // The form's fields in reading order and its main button. The page opens
    // with the focus in the first field; Enter in a field submits nothing
    // and moves on to the next, from the last to the main button, which
    // Enter then presses as it does any focused button.
    void setFields(QList<QWidget*> fields, QAbstractButton* main);

protected:
    void showEvent(QShowEvent* e) override;
    // Busy with no error shown, for the length of a request.
    void startBusy();
    // The request failed with `error`: shown on the page, which takes input again.
    void failBusy(const QString& error);

    bool m_busy = false;
    QString m_error;

private:
    QList<QPointer<QWidget>> m_fields;
    QPointer<QAbstractButton> m_main;
    // Where the keyboard was when the send began; the busy button gives it up.
    QPointer<QWidget> m_focusBeforeBusy;
    bool m_opened = false;
    QScrollArea* m_scroll;
    QWidget* m_cardWidget;
    QVBoxLayout* m_head;
    QVBoxLayout* m_card;
    QVBoxLayout* m_foot;
};
