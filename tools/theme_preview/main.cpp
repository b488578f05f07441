// Renders the appearance card and the five brand-mark variants, in light and
// in dark, to PNG files for a look by eye:
//   theme_preview OUTPUT_DIR
// Runs offscreen (or under Xvfb) against a throw-away session box.
#include <qcoro/qcorotask.h>

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QPainter>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <cstdio>

#include "core/app_language.h"
#include "core/box_store.h"
#include "core/settings.h"
#include "modes/app_modes.h"
#include "theme/palette_card.h"
#include "theme/text_roles.h"
#include "theme/tovira_logo.h"
#include "theme/tovira_theme.h"
#include "toolkit/animation_preference.h"
#include "toolkit/clock.h"

namespace {

void setFlags(bool pharaoh, bool zombie, bool gaming, bool newYear) {
    PharaohMode::enabled().setValue(pharaoh);
    ZombieMode::enabled().setValue(zombie);
    GamingMode::enabled().setValue(gaming);
    NewYear::enabled().setValue(newYear);
    ToviraTheme::refreshPalette();
}

bool save(const QImage& img, const QString& path) {
    const bool ok = img.save(path);
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(path));
    return ok;
}

// The five variants side by side at three sizes, on the page colour.
QImage logoSheet() {
    const int sizes[] = {96, 56, 22};
    const int cell = 130;
    QImage sheet(5 * cell, 3 * cell - 40, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(ToviraTheme::page());
    QPainter p(&sheet);
    const bool variants[5][4] = {{false, false, false, false},
                                 {false, false, false, true},
                                 {true, false, false, false},
                                 {false, false, true, false},
                                 {false, true, false, false}};
    for (int v = 0; v < 5; ++v) {
        setFlags(variants[v][0], variants[v][1], variants[v][2], variants[v][3]);
        int y = 12;
        for (int s : sizes) {
            // A parent catches the shadow the logo's effect draws beyond it.
            QWidget frame;
            frame.setAttribute(Qt::WA_TranslucentBackground);
            frame.resize(cell, s + 36);
            auto* logo = new ToviraLogo(s, &frame);
            logo->move((cell - s) / 2, 6);
            frame.render(&p, QPoint(v * cell, y), QRegion(), QWidget::DrawChildren);
            y += s + 36;
        }
    }
    setFlags(false, false, false, false);
    return sheet;
}

// Every icon of the card and the rows, large enough to judge the drawing.
QImage iconSheet() {
    const ThemeIcon icons[] = {ThemeIcon::Palette,   ThemeIcon::Contrast, ThemeIcon::AutoBrightness,
                               ThemeIcon::Sun,       ThemeIcon::Moon,     ThemeIcon::Check,
                               ThemeIcon::Snowflake, ThemeIcon::Pyramid,  ThemeIcon::MoonCloud,
                               ThemeIcon::Gamepad};
    QImage sheet(10 * 64, 64, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(ToviraTheme::surface());
    QPainter p(&sheet);
    for (int i = 0; i < 10; ++i)
        paintThemeIcon(p, icons[i], QRectF(i * 64 + 8, 8, 48, 48), ToviraTheme::purpleDeep());
    return sheet;
}

QImage cardShot() {
    QWidget page;
    page.setAutoFillBackground(true);
    auto* column = new QVBoxLayout(&page);
    column->setContentsMargins(20, 20, 20, 20);
    column->addWidget(new PaletteCard(&page));
    page.resize(440, page.sizeHint().height());
    page.resize(440, page.heightForWidth(440) > 0 ? page.heightForWidth(440) : page.sizeHint().height());
    return page.grab().toImage();
}

QCoro::Task<int> run(QString out) {
    co_await Settings::set(Settings::named(QStringLiteral("newyear_on")), QStringLiteral("off"));
    int failures = 0;
    for (const char* mode : {"light", "dark"}) {
        co_await ToviraTheme::setThemeMode(QString::fromLatin1(mode));
        setFlags(false, false, false, false);
        Theme::applyTheme();
        const QString suffix = QStringLiteral("_%1.png").arg(QLatin1String(mode));
        failures += !save(logoSheet(), out + QStringLiteral("/logos") + suffix);
        failures += !save(cardShot(), out + QStringLiteral("/card") + suffix);
        failures += !save(iconSheet(), out + QStringLiteral("/icons") + suffix);
        // The card while a mode is on: its swatch is ringed and its palette shows.
        setFlags(false, false, true, false);
        Theme::applyTheme();
        failures += !save(cardShot(), out + QStringLiteral("/card_gaming") + suffix);
    }
    // Right to left, in Arabic.
    co_await AppLanguage::setLocale(QStringLiteral("ar"));
    QApplication::setLayoutDirection(Qt::RightToLeft);
    co_await ToviraTheme::setThemeMode(QStringLiteral("light"));
    setFlags(false, false, false, false);
    Theme::applyTheme();
    failures += !save(cardShot(), out + QStringLiteral("/card_rtl_light.png"));
    co_return failures;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: theme_preview OUTPUT_DIR\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out);
    QTemporaryDir boxes;
    BoxStore::setFolder(boxes.path());
    AnimationPreference::setDisabledForTesting(true);
    // In the New Year season, so that every swatch and switch row shows.
    const qint64 december = QDateTime(QDate(2026, 12, 15), QTime(12, 0)).toMSecsSinceEpoch();
    Clock::setWallForTesting([december] { return december; });
    return QCoro::waitFor(run(out));
}
