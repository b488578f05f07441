#pragma once

#include <qcoro/qcorotask.h>

#include "core/update_info.h"
#include "theme/flow_frame.h"
#include "toolkit/view.h"

class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

// What both update views show: the icon, title and text, the version chips,
// the release notes in the app's language, the button that opens the shop's
// download page and, in the optional form, "later".
class UpdatePanel : public View {
    Q_OBJECT
public:
    UpdatePanel(UpdateInfo info, bool required, QWidget* parent = nullptr);

    const UpdateInfo& info() const { return m_info; }
    bool required() const { return m_required; }
    void setInfo(UpdateInfo info);
    // The notes shown for the app's language, empty when none.
    QString shownNotes() const;
    QPushButton* nowButton() const { return m_now; }

    void refresh() override;

private:
    // Opens the download page in the browser; the panel stays as it is.
    void start();

    UpdateInfo m_info;
    bool m_required;
    QLabel* m_title;
    QLabel* m_body;
    QLabel* m_current;
    QLabel* m_latest;
    QWidget* m_arrow;
    QWidget* m_notesBox;
    QLabel* m_notesHeading;
    QLabel* m_notes;
    QPushButton* m_now;
    QLabel* m_nowIcon;
    QLabel* m_nowText;
    QPushButton* m_later = nullptr;
};

// The page shown in place of the whole app while an update is required; the
// back action cannot close it. It opens on "update now", which Enter presses.
class UpdateRequiredScreen : public FlowFrame {
    Q_OBJECT
public:
    explicit UpdateRequiredScreen(UpdateInfo info, QWidget* parent = nullptr);

    UpdatePanel* panel() const { return m_panel; }
    void setInfo(UpdateInfo info);
    void refresh() override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    UpdatePanel* m_panel;
    QScrollArea* m_scroll;
};

// The optional-update sheet over the screen of `context`; completes when it
// closes (dragged down, a tap outside, or "later").
QCoro::Task<> showUpdateAvailableSheet(QWidget* context, UpdateInfo info);
