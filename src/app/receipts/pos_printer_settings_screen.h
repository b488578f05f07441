/*
 * Keeps working copies of the printer settings beside the widgets that show them. mode(), topMm()
 * and bottomMm() answer those copies, so they can differ from what is stored. store(), save() and
 * testPrint() are coroutines: control can go back to the event loop while one is suspended, and
 * the page's state can change before it resumes.
 */
#pragma once

#include <qcoro/qcorotask.h>

#include <QString>

#include "core/box_store.h"
#include "theme/titled_page.h"

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QVBoxLayout;
class ProgressCircle;

// The receipt printer's route, network address and paper margins, with a
// test print. Nothing is stored until save or test print; leaving the page
// another way drops the changes.
class PosPrinterSettingsScreen : public TitledPage {
    Q_OBJECT
public:
    explicit PosPrinterSettingsScreen(QWidget* parent = nullptr);

    static constexpr int kStepMm = 5;
    static constexpr int kMaxMm = 100;

    const QString& mode() const { return m_mode; }
    int topMm() const { return m_topMm; }
    int bottomMm() const { return m_bottomMm; }
    bool isBusy() const { return m_busy; }

    void refresh() override;

private:
    static Look look();

    // Holds plain pointers, so the Stepper that addStepper() returns by value still names the same
    // widgets.
    struct Stepper {
        QLabel* title;
        QLabel* value;
        QPushButton* minus;
        QPushButton* plus;
    };

    Stepper addStepper(const QString& prefix, QWidget* parent, QVBoxLayout* into);
    void setMode(const QString& mode);
    // Takes the address of a margin, so one method can serve m_topMm and m_bottomMm alike.
    void step(int* mm, int delta);
    void showValues();
    QCoro::Task<BoxResult> store();
    QCoro::Task<> save();
    QCoro::Task<> testPrint();

    QString m_mode;
    int m_topMm;
    int m_bottomMm;
    bool m_busy = false;
    bool m_saving = false;

    QWidget* m_card;
    QRadioButton* m_usb;
    QLabel* m_usbHint;
    QRadioButton* m_wifi;
    QLabel* m_wifiHint;
    QButtonGroup* m_modes;
    QWidget* m_ipBox;
    QLabel* m_ipLabel;
    QLineEdit* m_ip;
    QLabel* m_spaceTitle;
    QLabel* m_spaceHint;
    Stepper m_top;
    Stepper m_bottom;
    QPushButton* m_test;
    QLabel* m_testIcon;
    ProgressCircle* m_testSpinner;
    QLabel* m_testText;
    QPushButton* m_save;
};
