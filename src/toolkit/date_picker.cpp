/*
 * Runs a calendar as a dialog and hands the chosen day back to a coroutine. DatePicker::show finds
 * the navigator that holds the caller's widget, shows a DatePickerDialog through it and suspends
 * until a result comes. OK, Enter and a double click all lead to pick, which pops the dialog with
 * the selected date; Cancel pops it without one, and show turns that into nullopt.
 */
#include "toolkit/date_picker.h"

#include <QCalendarWidget>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "toolkit/navigator.h"

DatePickerDialog::DatePickerDialog(QDate first, QDate initial, QDate last, QWidget* parent)
    : View(parent), m_calendar(new QCalendarWidget(this)), m_buttons(new QDialogButtonBox(this)) {
    setObjectName(QStringLiteral("date_picker"));
    // An inverted range shrinks to the single day first, because std::clamp needs a lower bound
    // that is not above the upper one.
    if (last < first) last = first;
    if (!initial.isValid()) initial = first;
    initial = std::clamp(initial, first, last);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(16, 16, 16, 12);
    col->setSpacing(10);
    m_calendar->setObjectName(QStringLiteral("date_picker_calendar"));
    m_calendar->setDateRange(first, last);
    m_calendar->setSelectedDate(initial);
    m_calendar->setGridVisible(false);
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    col->addWidget(m_calendar);
    m_buttons->setStandardButtons(QDialogButtonBox::Cancel | QDialogButtonBox::Ok);
    m_buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("date_picker_ok"));
    m_buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("date_picker_cancel"));
    for (QAbstractButton* b : m_buttons->buttons()) b->setProperty("variant", QStringLiteral("text"));
    col->addWidget(m_buttons);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &DatePickerDialog::pick);
    connect(m_buttons, &QDialogButtonBox::rejected, this, [this] {
        if (Navigator* nav = Navigator::of(this)) nav->popIfCurrent(this);
    });
    // Enter on the grid, or a double click, picks the day at once.
    connect(m_calendar, &QCalendarWidget::activated, this, [this](QDate) { pick(); });
    setFocusProxy(m_calendar);
}

void DatePickerDialog::showEvent(QShowEvent* e) {
    View::showEvent(e);
    // The keys go to the days at once: left on the field that opened the
    // picker, Enter there opened a second picker instead of picking.
    fitDayNames();
    QPointer<QCalendarWidget> calendar(m_calendar);
    // Posted to the event loop, so the focus moves once the show has been handled; by then the
    // calendar may be gone or hidden, hence the guard.
    QTimer::singleShot(0, this, [calendar] {
        if (calendar && calendar->isVisible()) calendar->setFocus(Qt::OtherFocusReason);
    });
}

void DatePickerDialog::resizeEvent(QResizeEvent* e) {
    View::resizeEvent(e);
    fitDayNames();
}

void DatePickerDialog::fitDayNames() {
    // The short names where they fit a column (Arabic ones did not: they
    // came out cut), else a letter each.
    const QFontMetrics fm(m_calendar->font());
    // With no week number column, each day gets a seventh of the width, less 6 pixels: at 328 wide
    // that is 46 - 6 = 40, and a single name 41 wide turns all seven into letters.
    const int column = m_calendar->width() / 7 - 6;
    bool fit = true;
    for (int day = 1; day <= 7; ++day)
        fit = fit && fm.horizontalAdvance(m_calendar->locale().dayName(day, QLocale::ShortFormat)) <= column;
    const auto format = fit ? QCalendarWidget::ShortDayNames : QCalendarWidget::SingleLetterDayNames;
    if (m_calendar->horizontalHeaderFormat() != format) m_calendar->setHorizontalHeaderFormat(format);
}

void DatePickerDialog::pick() {
    if (Navigator* nav = Navigator::of(this)) nav->popIfCurrent(this, QVariant(m_calendar->selectedDate()));
}

QCoro::Task<std::optional<QDate>> DatePicker::show(QWidget* context, QDate first, QDate initial, QDate last) {
    Navigator* nav = context ? Navigator::of(context) : nullptr;
    // Tested before the dialog is made, so that a missing navigator leaves no parentless dialog
    // behind.
    if (!nav) co_return std::nullopt;
    auto* dialog = new DatePickerDialog(first, initial, last);
    const RouteResult r = co_await nav->showDialog(dialog);
    const std::optional<QDate> picked = routeValue<QDate>(r);
    // An invalid date counts as nothing picked, so a returned value is always a valid day.
    if (!picked || !picked->isValid()) co_return std::nullopt;
    co_return picked;
}
