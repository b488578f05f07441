#include <QLabel>
#include <QVBoxLayout>

#include "core/app_language.h"
#include "core/text_keys.h"
#include "home/home_screen.h"
#include "theme/titled_page.h"

// The catalog's content until its own view is built: the page frame with
// the category's title.
QWidget* HomeScreen::buildCatalog() {
    auto* page = new TitledPage(Tk::tab_cards);
    page->setObjectName(QStringLiteral("home_catalog"));
    return page;
}

QCoro::Task<> HomeScreen::reloadCatalog() { co_return; }
