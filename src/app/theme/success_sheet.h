#pragma once

#include <qcoro/qcorotask.h>

#include <QColor>
#include <QPainterPath>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include "toolkit/view.h"

class Animation;
class QLabel;
class QPushButton;

// The drawn tick of the success sheet at one moment: a disc that grows with a
// slight overshoot, a ring drawn clockwise from the top, then the check mark.
struct TickGeometry {
    QPointF centre;
    double discRadius = 0;
    QRectF ringBox;
    double ringSweepDegrees = 0;  // clockwise from the top
    QPainterPath check;           // empty until the mark starts
};
TickGeometry tickGeometry(double progress, double width);
void paintTick(QPainter& painter, double progress, double width, const QColor& color);

// 96 by 96; draws itself once over 900 ms when first shown.
class DrawnTick : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSide = 96;
    static constexpr int kDrawMs = 900;
    static QColor color() { return {0x05, 0x96, 0x69}; }

    explicit DrawnTick(QWidget* parent = nullptr);
    double progress() const;

protected:
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent*) override;

private:
    Animation* m_anim;
    bool m_started = false;
};

// The print button's action: prints and reports by itself.
using PrintAction = std::function<QCoro::Task<>()>;
// Makes the full-width print button of a sheet. The receipt printing sits
// above the theme, so the app root hands its button in at start-up; until it
// does, a plain button that runs the action stands in.
using PrintButtonFactory = std::function<QWidget*(PrintAction action, QWidget* parent)>;

struct SuccessSheetOptions {
    std::optional<QString> subtitle;
    PrintAction onPrint;  // empty: no print button
};

// The content of the success sheet; "done_btn" closes it.
class SuccessSheet : public View {
    Q_OBJECT
public:
    SuccessSheet(QString amountText, QString titleText, SuccessSheetOptions options, QWidget* parent = nullptr);

    void refresh() override;

    static void setPrintButtonFactory(PrintButtonFactory factory);
    static QWidget* makePrintButton(PrintAction action, QWidget* parent);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString m_amount;
    QString m_title;
    SuccessSheetOptions m_options;
    DrawnTick* m_tick;
    QLabel* m_titleLabel;
    QLabel* m_amountLabel;
    QLabel* m_subtitle = nullptr;
    QPushButton* m_done;
};

// Opens the result sheet of a money action over `context`'s navigator and
// completes once it has closed, whichever way. `amountText` comes formatted.
QCoro::Task<> showSuccessSheet(QWidget* context, QString amountText, QString titleText,
                               SuccessSheetOptions options = {});
