#pragma once

#include <qcoro/qcorotask.h>

#include <QAbstractButton>
#include <QColor>
#include <QLineEdit>
#include <QList>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "theme/glyphs.h"
#include "toolkit/view.h"

class Animation;
class QLabel;
class QVBoxLayout;
class FlowLayout;

// The parts the money flows build their steps from. None owns the caller's
// data: texts, actions and child views belong to the calling screen, which
// updates them when its state changes.

// A rounded card on the surface colour.
class FlowCard : public View {
    Q_OBJECT
public:
    explicit FlowCard(QWidget* child, int padding = 16, QWidget* parent = nullptr);
    QWidget* child() const { return m_child; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QPointer<QWidget> m_child;
};

// A muted line of guidance.
class FlowHint : public View {
    Q_OBJECT
public:
    explicit FlowHint(QString text, QWidget* parent = nullptr);
    void setText(QString text);
    QString text() const { return m_text; }
    void refresh() override;

private:
    QString m_text;
    QLabel* m_label;
};

// A red error box under a step.
class FlowNotice : public View {
    Q_OBJECT
public:
    explicit FlowNotice(QString text, QWidget* parent = nullptr);
    void setText(QString text);
    QString text() const { return m_text; }
    void refresh() override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString m_text;
    QLabel* m_icon;
    QLabel* m_label;
};

// The main button of a flow: a 52-high bar in the accent or the brand
// gradient, a spinner while busy, half opacity without an action.
class FlowButton : public QAbstractButton {
    Q_OBJECT
public:
    FlowButton(QString label, std::function<void()> onPressed = {}, Glyph icon = Glyph::Forward,
               QWidget* parent = nullptr);

    void setLabel(QString label);
    void setIcon(Glyph icon);
    void setOnPressed(std::function<void()> onPressed);
    void setBusy(bool busy);
    void setColor(std::optional<QColor> color);

    bool isBusy() const { return m_busy; }
    bool hasAction() const { return bool(m_onPressed); }
    Glyph glyph() const { return m_icon; }
    // The drawn opacity, moving to 0.5 without an action and 1 with one.
    double opacity() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;

private:
    void onClicked();
    void updateInteractive();

    std::function<void()> m_onPressed;
    Glyph m_icon;
    bool m_busy = false;
    bool m_hover = false;
    std::optional<QColor> m_color;
    Animation* m_fade;
    double m_fadeFrom = 1.0;
    double m_fadeTo = 1.0;
    int m_spinTick = 0;
};

// One segment per step, filled up to the current one.
class FlowProgress : public QWidget {
    Q_OBJECT
public:
    explicit FlowProgress(QWidget* parent = nullptr);
    void set(int count, int current, const QColor& color);
    int count() const { return m_count; }
    int current() const { return m_current; }
    // The colour segment `i` is drawn in now.
    QColor segmentColor(int i) const;
    QSize sizeHint() const override { return {200, 6}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QColor target(int i) const;
    int m_count = 0;
    int m_current = 0;
    QColor m_color;
    std::vector<QColor> m_from;
    Animation* m_anim;
};

// The amount field of a flow with its quick-amount chips and its hint.
class FlowAmountInput : public View {
    Q_OBJECT
public:
    FlowAmountInput(QLineEdit* controller, QList<qint64> quickAmounts, QWidget* hint, QString fieldKey = {},
                    QList<QWidget*> extraChips = {}, std::optional<QColor> accent = std::nullopt,
                    QWidget* parent = nullptr);

    // Whole number, halves away from zero, "," before every group of three.
    static QString commas(double number);
    // The whole number in a field's text ("," and end blanks dropped), else 0.
    static qint64 typedWhole(const QString& text);

    QLineEdit* field() const { return m_field; }
    // The chip of a quick amount, or null.
    QAbstractButton* chip(qint64 amount) const;
    // The quick amount whose chip is selected, or nothing.
    std::optional<qint64> selectedAmount() const;

    void refresh() override;

private:
    class AmountChip;
    void updateChips();

    QPointer<QLineEdit> m_field;
    QList<qint64> m_amounts;
    QList<AmountChip*> m_chips;
    std::optional<QColor> m_accent;
    QLabel* m_suffix;
    QWidget* m_divider;
};

struct FlowRow {
    QString label;
    QString value;
    bool ltr = false;     // amounts, numbers and codes
    bool strong = false;  // the emphasised row
};

// The review of a step: a hint, then a card of label and value rows (blank
// values left out) with an optional header and footer.
class FlowReview : public View {
    Q_OBJECT
public:
    FlowReview(std::vector<FlowRow> rows, QWidget* header = nullptr, QWidget* footer = nullptr,
               QWidget* parent = nullptr);

    void setRows(std::vector<FlowRow> rows);
    // The rows shown, in order.
    std::vector<FlowRow> shownRows() const;
    // The card's entries in order: the header and the row widgets.
    QList<QWidget*> entries() const;
    // The divider above each entry; null for the first.
    QList<QWidget*> dividers() const;
    void refresh() override;

private:
    void rebuild();

    std::vector<FlowRow> m_rows;
    QPointer<QWidget> m_header;
    FlowHint* m_hint;
    QWidget* m_cardBody;
    QVBoxLayout* m_list;
    QList<QWidget*> m_entries;
    QList<QWidget*> m_dividers;
};

// A selectable tile (the gift card picker).
class FlowChoice : public View {
    Q_OBJECT
public:
    FlowChoice(bool selected, std::function<void()> onTap, QWidget* child, QWidget* parent = nullptr);
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }

private:
    class Tile;
    Tile* m_tile;
    bool m_selected;
};

// The history icon of a flow's top bar, with an amber count.
class FlowHistoryButton : public QAbstractButton {
    Q_OBJECT
public:
    FlowHistoryButton(std::function<void()> onPressed, int count, QWidget* parent = nullptr);
    void setCount(int count);
    int count() const { return m_count; }
    bool showsBadge() const { return m_count > 0; }
    QSize sizeHint() const override { return {44, 44}; }

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;

private:
    int m_count;
    bool m_hover = false;
};

// Rows for the history sheet; called with the sheet each time it is drawn,
// so the list follows the caller's data.
using FlowHistoryItems = std::function<QList<QWidget*>(QWidget* sheet)>;
// Rows built as they come into view: how many, and the one at an index.
struct FlowHistoryRows {
    int count = 0;
    std::function<QWidget*(int index)> build;
};
using FlowHistoryRowsOf = std::function<FlowHistoryRows(QWidget* sheet)>;

// The history sheet's content.
class FlowHistorySheet : public View {
    Q_OBJECT
public:
    FlowHistorySheet(FlowHistoryItems items, QString title, QWidget* parent = nullptr);
    FlowHistorySheet(FlowHistoryRowsOf rows, QString title, QWidget* parent = nullptr);
    void refresh() override;

private:
    FlowHistoryItems m_items;
    FlowHistoryRowsOf m_rows;
    QString m_title;
    QLabel* m_titleLabel;
    QVBoxLayout* m_body;
    QWidget* m_content = nullptr;
};

// Opens the draggable history sheet (60 % of the window, 35 % to 92 %) and
// completes when it closes.
QCoro::Task<> showFlowHistory(QWidget* context, FlowHistoryItems items, QString title);
QCoro::Task<> showFlowHistory(QWidget* context, FlowHistoryRowsOf rows, QString title);
