#include "modes/views/new_year_watchers.h"

#include <QPointer>

#include "core/app_language.h"
#include "core/local_auth_store.h"
#include "core/text_keys.h"
#include "modes/new_year_event.h"
#include "toolkit/alert_dialog.h"
#include "toolkit/app_lifecycle.h"
#include "toolkit/clock.h"
#include "toolkit/navigator.h"
#include "toolkit/one_shot_timer.h"

NewYearWatcher::NewYearWatcher(QWidget* parent) : QWidget(parent), m_timer(new OneShotTimer(this)) {
    setObjectName(QStringLiteral("ny_watcher"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    resize(0, 0);
    NewYearEvent::refresh();
    arm();
}

void NewYearWatcher::arm() {
    m_timer->start(kSyncEveryMs, [this] {
        arm();
        NewYearEvent::refresh();
    });
}

NewYearSantaWatcher::NewYearSantaWatcher(std::function<void()> action, std::function<bool()> visible,
                                         QWidget* parent)
    : QWidget(parent),
      m_timer(new OneShotTimer(this)),
      m_action(std::move(action)),
      m_visible(std::move(visible)) {
    setObjectName(QStringLiteral("ny_santa_watcher"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    resize(0, 0);
    arm(kFirstCheckMs);
}

void NewYearSantaWatcher::arm(qint64 ms) {
    m_timer->start(ms, [this] {
        arm(kCheckEveryMs);
        check();
    });
}

QCoro::Task<> NewYearSantaWatcher::check() {
    if (m_showing || AppLifecycle::notifier().value() != AppLifecycleState::Resumed) co_return;
    Navigator* nav = Navigator::of(this);
    if (!nav || !nav->isCurrent(this) || (m_visible && !m_visible())) co_return;
    const QString today = Clock::now().date().toString(Qt::ISODate);
    if (LocalAuthStore::getSetting(QString::fromLatin1(kShownDaySetting)) == today) co_return;
    QPointer<NewYearSantaWatcher> self(this);
    m_showing = true;
    LocalAuthStore::saveSetting(QString::fromLatin1(kShownDaySetting), today);
    static const TextKey notes[] = {Tk::ny_santa_note1, Tk::ny_santa_note2, Tk::ny_santa_note3,
                                    Tk::ny_santa_note4};
    const TextKey note = notes[Clock::now().date().day() % 4];
    auto* dialog =
        new AlertDialog(AppLanguage::translate(Tk::ny_santa_hello), AppLanguage::translate(note),
                        {{AppLanguage::translate(Tk::ny_santa_later), false, QStringLiteral("santa_later")},
                         {AppLanguage::translate(Tk::ny_santa_go), true, QStringLiteral("santa_go")}});
    const RouteResult r = co_await nav->showDialog(dialog);
    if (!self) co_return;
    m_showing = false;
    if (routeValue<bool>(r).value_or(false) && m_action) m_action();
}
