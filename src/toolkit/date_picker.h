#pragma once

#include <qcoro/qcorotask.h>

#include <QDate>
#include <optional>

#include "toolkit/toolkit_export.h"
#include "toolkit/view.h"

class QCalendarWidget;
class QDialogButtonBox;

// A calendar with OK and Cancel, shown as a dialog inside the window.
// Enter or a double click on a day picks it; Escape cancels.
class TOOLKIT_EXPORT DatePickerDialog : public View {
    Q_OBJECT
public:
    DatePickerDialog(QDate first, QDate initial, QDate last, QWidget* parent = nullptr);

    QCalendarWidget* calendar() const { return m_calendar; }
    void pick();

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void fitDayNames();
    QCalendarWidget* m_calendar;
    QDialogButtonBox* m_buttons;
};

class TOOLKIT_EXPORT DatePicker {
public:
    // Opens the calendar over the navigator that holds `context`, with the
    // days from `first` to `last` selectable and `initial` (moved into that
    // range) selected. Nothing when cancelled or with no navigator.
    static QCoro::Task<std::optional<QDate>> show(QWidget* context, QDate first, QDate initial, QDate last);
};
