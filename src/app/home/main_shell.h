#pragma once

#include "toolkit/view.h"

class QLabel;
class ToviraLogo;

// The signed-in app's root page. While it lives it runs the hourly tune and
// tells the sound service whether the app is in front.
class MainShell : public View {
    Q_OBJECT
public:
    explicit MainShell(QWidget* parent = nullptr);
    ~MainShell() override;

    void refresh() override;

private:
    ToviraLogo* m_logo;
    QLabel* m_title;
};
