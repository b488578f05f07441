// Renders one painter, scene or parade of the artwork to a PNG file, or every
// one of them into a folder, for a look by eye and for review:
//   art_render NAME WIDTH HEIGHT CLOCK OUT.png [rtl] [dark] [dpr=N]
//   art_render --all OUTPUT_DIR
//   art_render --list
// CLOCK is seconds for scenes and figures, the act's progress (0 to 1) for the
// parades, whose NAME carries the act: gaming-parade:1, zombie-parade:3.
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <cstdio>
#include <functional>
#include <map>

#include "art/desert_scene.h"
#include "art/gaming_art.h"
#include "art/gaming_fx.h"
#include "art/graveyard_scene.h"
#include "art/pharaoh_art.h"
#include "art/santa_art.h"
#include "art/zombie_art.h"
#include "modes/views/overlay_painters.h"
#include "theme/snow_cap.h"

namespace {

struct Request {
    QString name;
    int act = 0;
    QSizeF size;
    double clock = 0;
    bool rtl = false;
    bool dark = false;
    double dpr = 1;
};

using Paint = std::function<void(QPainter&, const Request&)>;

// A figure drawn in a local space of `extent` units, fitted into the box.
Paint figure(QRectF extent, std::function<void(QPainter&, double clock)> draw) {
    return [extent, draw](QPainter& p, const Request& r) {
        const double s = std::min(r.size.width() / extent.width(), r.size.height() / extent.height());
        p.save();
        p.translate((r.size.width() - s * extent.width()) / 2, (r.size.height() - s * extent.height()) / 2);
        p.scale(s, s);
        p.translate(-extent.topLeft());
        draw(p, r.clock);
        p.restore();
    };
}

template <class Painter, class Act>
Paint parade() {
    return [](QPainter& p, const Request& r) {
        ValueNotifier<double> walk(r.clock);
        ValueNotifier<Act> act(Act(r.act));
        Painter(walk, act).paint(p, r.size);
    };
}

const std::map<QString, Paint>& painters() {
    static const std::map<QString, Paint> all = {
        {"arena",
         [](QPainter& p, const Request& r) {
             ArenaScenePainter(ValueNotifier<double>(r.clock), r.rtl).paint(p, r.size);
         }},
        {"desert",
         [](QPainter& p, const Request& r) {
             DesertScenePainter(ValueNotifier<double>(r.clock), r.rtl).paint(p, r.size);
         }},
        {"graveyard",
         [](QPainter& p, const Request& r) {
             GraveyardScenePainter(ValueNotifier<double>(r.clock), r.rtl).paint(p, r.size);
         }},
        {"gaming-parade", parade<GamingParadePainter, GamingAct>()},
        {"pharaoh-parade", parade<ParadePainter, PharaohAct>()},
        {"zombie-parade", parade<ZombieParadePainter, ZombieAct>()},
        {"flight",
         [](QPainter& p, const Request& r) {
             ValueNotifier<double> flight(r.clock);
             FlightPainter(flight).paint(p, r.size);
         }},
        {"rgb-border",
         [](QPainter& p, const Request& r) {
             RgbBorderPainter(ValueNotifier<double>(r.clock), 22, 1.6).paint(p, r.size);
         }},
        {"hud",
         [](QPainter& p, const Request& r) {
             p.fillRect(QRectF(QPointF(), r.size), QColor::fromRgba(0xFF140C34));
             HudPainter(ValueNotifier<double>(r.clock)).paint(p, r.size);
             RgbBorderPainter(ValueNotifier<double>(r.clock), 28, 1.6).paint(p, r.size);
         }},
        {"snow",
         [](QPainter& p, const Request& r) {
             static const Snowfall field;
             SnowPainter(field, r.clock, r.dark).paint(p, r.size);
         }},
        {"pixels",
         [](QPainter& p, const Request& r) {
             static const auto field = makePixels();
             PixelPainter(field, r.clock, r.dark).paint(p, r.size);
         }},
        {"sand",
         [](QPainter& p, const Request& r) {
             static const auto field = makeGrains();
             SandPainter(field, r.clock, r.dark).paint(p, r.size);
         }},
        {"spores",
         [](QPainter& p, const Request& r) {
             static const auto field = makeSpores();
             SporePainter(field, r.clock, r.dark).paint(p, r.size);
         }},
        {"snow-cap",
         [](QPainter& p, const Request& r) {
             // A card 70 % of the box wide with its cap, settling flakes included.
             const QRectF card(0.15 * r.size.width(), 0.4 * r.size.height(), 0.7 * r.size.width(),
                               0.4 * r.size.height());
             p.setPen(Qt::NoPen);
             p.setBrush(r.dark ? QColor(0x2A2540) : QColor(Qt::white));
             p.drawRoundedRect(card, 22, 22);
             p.save();
             p.translate(card.topLeft());
             SnowPilePainter(22, 14, 7, r.dark).paint(p, card.size());
             p.translate(0, -SnowSettlePainter::kAbove);
             SnowSettlePainter(22, 14, 7, r.dark, r.clock).paint(p, card.size());
             p.restore();
         }},
        {"zombie-face", [](QPainter& p, const Request& r) { ZombieFacePainter().paint(p, r.size); }},
        {"eye-mark", [](QPainter& p, const Request& r) { EyeMarkPainter().paint(p, r.size); }},
        {"headset", [](QPainter& p, const Request& r) { HeadsetPainter().paint(p, r.size); }},
        {"nemes", [](QPainter& p, const Request& r) { NemesPainter().paint(p, r.size); }},
        {"slime-crown", [](QPainter& p, const Request& r) { SlimeCrownPainter().paint(p, r.size); }},
        {"santa-hat", [](QPainter& p, const Request& r) { SantaHatPainter().paint(p, r.size); }},
        {"santa-face", [](QPainter& p, const Request& r) { SantaFacePainter().paint(p, r.size); }},
        {"gamepad", figure({-64, -34, 128, 78}, [](QPainter& p, double c) { paintGamepad(p, c); })},
        {"sleigh", figure({0, 0, 240, 96}, [](QPainter& p, double c) { paintSleighTeam(p, c); })},
        {"mummy", figure({-48, -92, 90, 96}, [](QPainter& p, double c) { paintMummy(p, true, c, 0, 4 * c); })},
        {"mummy-wave", figure({-48, -92, 90, 96}, [](QPainter& p, double c) { paintMummy(p, false, c, 1); })},
        {"camel", figure({-78, -122, 132, 128}, [](QPainter& p, double c) { paintCamel(p, true, true, c); })},
        {"camel-silhouette",
         figure({-78, -122, 132, 128},
                [](QPainter& p, double c) { paintCamel(p, false, true, c, QColor::fromRgba(0xFF3A1B3B)); })},
        {"falcon", figure({-50, -75, 100, 150}, [](QPainter& p, double c) { paintFalcon(p, c); })},
        {"pyramid", figure({0, 0, 100, 100},
                           [](QPainter& p, double) {
                               paintPyramid(p, {50, 10}, 95, 5, 95, 1);
                           })},
        {"palm", figure({-40, -105, 100, 110},
                        [](QPainter& p, double) {
                            paintPalm(p, {0, 0}, 100);
                        })},
        {"sphinx", figure({-0.05, -0.55, 1.1, 0.6},
                          [](QPainter& p, double) {
                              paintSphinx(p, {0, 0}, 1);
                          })},
        {"eye", figure({-0.6, -0.6, 1.2, 1.2},
                       [](QPainter& p, double) {
                           paintEyeOfHorus(p, {0, 0}, QColor(0xF2C14E), 1);
                       })},
        {"zombie", figure({-50, -110, 90, 116}, [](QPainter& p, double c) { paintZombie(p, 3.2 * c, c); })},
        {"zombie-wave", figure({-50, -110, 90, 116},
                               [](QPainter& p, double c) {
                                   ZombieLook look;
                                   look.walking = false;
                                   look.wave = 1;
                                   paintZombie(p, 0, c, look);
                               })},
        {"hand", figure({-25, -60, 40, 70}, [](QPainter& p, double c) { paintZombieHand(p, c); })},
        {"bat", figure({-28, -18, 56, 36}, [](QPainter& p, double c) { paintBat(p, c); })},
        {"tombstones", figure({-40, -110, 240, 115},
                              [](QPainter& p, double) {
                                  paintTombstone(p, {0, 0}, 0, 0.05, 100);
                                  paintTombstone(p, {80, 0}, 1, -0.07, 100);
                                  paintTombstone(p, {160, 0}, 2, 0, 100, 0.5);
                              })},
        {"tree", figure({-60, -110, 120, 115},
                        [](QPainter& p, double) {
                            paintDeadTree(p, {0, 0}, 140);
                        })},
        {"house", figure({-50, -110, 100, 115},
                         [](QPainter& p, double c) {
                             paintHauntedHouse(p, {0, 0}, 100, c);
                         })},
    };
    return all;
}

QColor backdrop(const Request& r) { return r.dark ? QColor(0x121018) : QColor(0xF4F1FA); }

bool renderOne(const Request& r, const QString& path) {
    const auto it = painters().find(r.name);
    if (it == painters().end()) {
        std::fprintf(stderr, "unknown painter %s (see --list)\n", qPrintable(r.name));
        return false;
    }
    QImage img((r.size * r.dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    if (img.isNull()) {
        std::fprintf(stderr, "bad size\n");
        return false;
    }
    img.setDevicePixelRatio(r.dpr);
    img.fill(backdrop(r));
    {
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        it->second(p, r);
    }
    const bool ok = img.save(path);
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(path));
    return ok;
}

bool renderAll(const QString& dir) {
    QDir().mkpath(dir);
    bool ok = true;
    auto one = [&](Request r, const QString& file) { ok = renderOne(r, dir + "/" + file + ".png") && ok; };
    for (const bool rtl : {false, true}) {
        const QString dirn = rtl ? "rtl" : "ltr";
        for (const auto& [name, c1, c2] :
             {std::tuple{"arena", 0.0, 7.3}, std::tuple{"desert", 3.2, 9.0}, std::tuple{"graveyard", 2.4, 6.5}}) {
            for (const double c : {c1, c2})
                one({name, 0, {400, 180}, c, rtl, false, 2}, QStringLiteral("%1-%2-%3").arg(name, dirn).arg(c));
        }
    }
    for (const bool dark : {false, true}) {
        const QString theme = dark ? "dark" : "light";
        for (int act = 0; act < 3; ++act) {
            one({"gaming-parade", act, {440, 700}, 0.5, false, dark, 1},
                QStringLiteral("gaming-parade-%1-%2").arg(act).arg(theme));
            one({"pharaoh-parade", act, {440, 700}, act == 1 ? 0.5 : 0.45, false, dark, 1},
                QStringLiteral("pharaoh-parade-%1-%2").arg(act).arg(theme));
        }
        for (int act = 0; act < 4; ++act)
            one({"zombie-parade", act, {440, 700}, act == 0 ? 0.5 : 0.35, false, dark, 1},
                QStringLiteral("zombie-parade-%1-%2").arg(act).arg(theme));
        one({"flight", 0, {440, 170}, 0.45, false, dark, 2}, QStringLiteral("flight-%1").arg(theme));
    }
    for (const auto& [name, entry] : painters()) {
        if (name.contains("parade") || name == "arena" || name == "desert" || name == "graveyard" ||
            name == "flight")
            continue;
        one({name, 0, {240, 240}, 1.3, false, false, 2}, name);
    }
    one({"hud", 0, {400, 200}, 1.0, false, true, 2}, "hud-card");

    // Every figure on one sheet, for a look at a glance.
    std::vector<QString> names;
    for (const auto& [name, entry] : painters())
        if (!name.contains("parade") && name != "arena" && name != "desert" && name != "graveyard" &&
            name != "flight")
            names.push_back(name);
    const int cell = 180, cols = 6, rows = int((names.size() + cols - 1) / cols);
    QImage sheet(cols * cell, rows * cell, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(QColor(0xF4F1FA));
    {
        QPainter p(&sheet);
        p.setRenderHint(QPainter::Antialiasing);
        for (size_t i = 0; i < names.size(); ++i) {
            p.save();
            p.translate(double(i % cols) * cell + 10, double(i / cols) * cell + 10);
            painters().at(names[i])(p, Request{names[i], 0, {cell - 20.0, cell - 20.0}, 1.3});
            p.restore();
        }
    }
    ok = sheet.save(dir + "/figures-sheet.png") && ok;
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.value(0) == "--list") {
        for (const auto& [name, entry] : painters()) std::printf("%s\n", qPrintable(name));
        return 0;
    }
    if (args.value(0) == "--all" && args.size() == 2) return renderAll(args[1]) ? 0 : 1;
    if (args.size() < 5) {
        std::fprintf(stderr,
                     "usage: art_render NAME WIDTH HEIGHT CLOCK OUT.png [rtl] [dark] [dpr=N]\n"
                     "       art_render --all OUTPUT_DIR | --list\n");
        return 2;
    }
    Request r;
    const QStringList name = args[0].split(':');
    r.name = name[0];
    r.act = name.value(1).toInt();
    r.size = QSizeF(args[1].toDouble(), args[2].toDouble());
    r.clock = args[3].toDouble();
    for (const QString& opt : args.mid(5)) {
        if (opt == "rtl") r.rtl = true;
        else if (opt == "dark") r.dark = true;
        else if (opt.startsWith("dpr=")) r.dpr = std::clamp(opt.mid(4).toDouble(), 0.5, 4.0);
    }
    if (!(r.size.width() > 0 && r.size.height() > 0 && r.size.width() < 8000 && r.size.height() < 8000)) {
        std::fprintf(stderr, "bad size\n");
        return 2;
    }
    return renderOne(r, args[4]) ? 0 : 1;
}
