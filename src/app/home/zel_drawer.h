#pragma once

#include <qcoro/qcorotask.h>

#include <QHash>
#include <QList>
#include <QPointer>
#include <functional>

#include "home/home_icons.h"
#include "toolkit/view.h"

class PeekBalance;
class QLabel;
class QScrollArea;
class QWidget;
class UserAvatar;

namespace DrawerParts {
class Group;
class GuideTile;
class Row;
}  // namespace DrawerParts

// The shell's side drawer: who is signed in with a peek at the balance, four
// shortcuts, the shop, wallet, settings and help groups (each remembers
// whether it was open), the guide cards to help, security and sound, logout
// and the version. Everything it shows is read again each time it opens.
class ZelDrawer : public View {
    Q_OBJECT
public:
    static constexpr int kWidth = 300;

    explicit ZelDrawer(QWidget* parent = nullptr);
    void refresh() override;

    PeekBalance* peekBalance() const { return m_peek; }
    // Where a group's open state is kept: "drawer_" and its title in the
    // language of the moment, so another language starts them closed.
    static QString storageKey(const QString& titleKey);
    bool isGroupOpen(const QString& titleKey) const;
    // The sound card's line: on with the tune's name, or off.
    static QString soundLine();

    // Closes the drawer, then opens `screen` as a page.
    void go(QWidget* screen);
    // Builds the catalog page of a category (best sellers only or not);
    // handed over at start-up by the root, since the catalog's pages read the
    // shell that holds this drawer.
    using CatalogPage = std::function<QWidget*(const QString& category, bool bestOnly)>;
    static void setCatalogPages(CatalogPage build);
    // Opens a phone, mail or web link in the desktop's application; a link
    // that will not open is passed over in silence.
    static void launch(const QString& link);

protected:
    void showEvent(QShowEvent*) override;
    void paintEvent(QPaintEvent*) override;
    // Tab goes round inside the drawer while it is open.
    bool focusNextPrevChild(bool next) override;

private:
    QWidget* buildHeader();
    QWidget* buildShortcuts();
    QWidget* buildList();
    DrawerParts::Group* group(const char* titleKey, QRgb colour, HomeIcon icon);
    DrawerParts::Row* item(DrawerParts::Group* group, const char* key, HomeIcon icon,
                           std::function<void()> action);
    void close();
    void openMyQr();
    void copyShopLink();
    QCoro::Task<> logout();

    QWidget* m_header;
    QWidget* m_avatarHost;
    QPointer<UserAvatar> m_avatar;
    QLabel* m_name;
    QLabel* m_email;
    QLabel* m_balanceLabel;
    PeekBalance* m_peek;
    QScrollArea* m_scroll;
    QList<DrawerParts::Group*> m_groups;
    QList<QWidget*> m_shortcuts;
    DrawerParts::GuideTile* m_help;
    DrawerParts::GuideTile* m_security;
    DrawerParts::GuideTile* m_sound;
    DrawerParts::Row* m_language;
    DrawerParts::Row* m_currency;
    DrawerParts::Row* m_theme;
    DrawerParts::Row* m_logout;
    QLabel* m_footer;
    // The open groups, by storage key, for as long as the shell lives.
    QHash<QString, bool> m_open;
    bool m_loggingOut = false;
};
