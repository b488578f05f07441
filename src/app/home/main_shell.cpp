#include "home/main_shell.h"

#include <QLabel>
#include <QVBoxLayout>

#include "core/app_language.h"
#include "modes/app_sound.h"
#include "theme/start_styles.h"
#include "theme/tovira_logo.h"
#include "theme/tovira_theme.h"
#include "toolkit/app_lifecycle.h"

MainShell::MainShell(QWidget* parent) : View(parent) {
    setObjectName(QStringLiteral("main_shell"));
    setAutoFillBackground(true);
    m_logo = new ToviraLogo(64, this);
    m_title = StartStyles::plainLabel(QStringLiteral("shell_title"), this);
    m_title->setAlignment(Qt::AlignCenter);
    auto* col = new QVBoxLayout(this);
    col->addStretch(1);
    col->addWidget(m_logo, 0, Qt::AlignHCenter);
    col->addSpacing(16);
    col->addWidget(m_title);
    col->addStretch(1);

    AppLifecycle::notifier().listen(
        [] { AppSound::setForeground(AppLifecycle::notifier().value() == AppLifecycleState::Resumed); }, this);
    AppSound::startHourly();
    refresh();
}

MainShell::~MainShell() { AppSound::stopHourly(); }

void MainShell::refresh() {
    QPalette p = palette();
    p.setColor(QPalette::Window, ToviraTheme::page());
    setPalette(p);
    m_title->setText(AppLanguage::translate(Tk::app_name));
    m_title->setFont(StartStyles::font(26, 900));
    StartStyles::setTextColor(m_title, ToviraTheme::ink());
    m_logo->refresh();
    View::refresh();
}
