#pragma once

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>
#include <functional>
#include <optional>

#include "toolkit/view.h"

class QLabel;
class QVBoxLayout;

// One choice of a list sheet: the value it answers, what it says and an
// optional line under it.
struct ChoiceOption {
    QString value;
    QString label;
    QString subtitle;
};

// What a list sheet shows; read again on every refresh of the sheet.
struct ChoiceContent {
    QString title;
    QList<ChoiceOption> options;
};

// The drawer's list sheet: a title over one row per option, the current one
// marked. A row (a click, Enter or Space) closes the sheet with its value.
class ChoiceSheet : public View {
    Q_OBJECT
public:
    ChoiceSheet(std::function<ChoiceContent()> content, QString current, QWidget* parent = nullptr);

    QString title() const;
    // The subtitle of `value`'s row as shown, empty when it has none.
    QString subtitleOf(const QString& value) const;
    QStringList values() const;
    void refresh() override;

protected:
    void showEvent(QShowEvent*) override;
    void keyPressEvent(QKeyEvent*) override;

private:
    void rebuild(const ChoiceContent& content);

    std::function<ChoiceContent()> m_content;
    QString m_current;
    QLabel* m_title;
    QVBoxLayout* m_rows;
    QList<QWidget*> m_rowWidgets;
    bool m_focused = false;
};

namespace DrawerPickers {

// Shows the list sheet; the value of the row tapped, or nothing when the
// sheet was dismissed.
QCoro::Task<std::optional<QString>> choose(QWidget* context, QString title, QList<ChoiceOption> options,
                                           QString current);

// Each completes once the choice is applied or the sheet dismissed.
QCoro::Task<> pickTheme(QWidget* context);
QCoro::Task<> pickLanguage(QWidget* context);
// The sheet shows at once with the rates known; a refresh of the rates
// starts with it and fills in the lines when it answers.
QCoro::Task<> pickCurrency(QWidget* context);

// A language's name in its own script; English for any other code.
QString languageName(const QString& code);
// The currency sheet's title and its four options with their rate lines, as
// the rates stand now.
ChoiceContent currencyContent();

}  // namespace DrawerPickers
