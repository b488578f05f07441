#include "modes/views/sound_icons.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>

#include "theme/glyphs.h"
#include "theme/icon_grid.h"
#include "theme/page_icons.h"

namespace {

using namespace icon_grid;

QPainterPath arc(QPointF centre, double radius, double startDeg, double spanDeg) {
    QPainterPath path;
    const QRectF box(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    path.arcMoveTo(box, startDeg);
    path.arcTo(box, startDeg, spanDeg);
    return path;
}

void draw(QPainter& p, SoundIcon icon, const QColor& color) {
    Stroker stroke(p, color, 1.8);
    auto fill = [&](const QPainterPath& path) { p.fillPath(path, color); };
    switch (icon) {
    case SoundIcon::Celebration:
        stroke(line({{3, 21}, {8, 9.5}, {14.5, 16}}, true));
        stroke(line({{5.4, 15.6}, {9.8, 19.6}}), 1.4);
        stroke(line({{12.5, 3.5}, {13.5, 7}}), 1.7);
        stroke(line({{17, 10.5}, {20.5, 9.5}}), 1.7);
        fill(ring({19, 5}, 1.3));
        fill(ring({9.5, 4.5}, 1.1));
        fill(ring({20, 14.5}, 1.1));
        {
            QPainterPath swirl;
            swirl.moveTo(11.5, 11.5);
            swirl.cubicTo(13.5, 9.5, 15, 10.5, 16.5, 8);
            stroke(swirl, 1.6);
        }
        break;
    case SoundIcon::Twilight:
        stroke(line({{3, 18}, {21, 18}}), 1.9);
        stroke(arc({12, 18}, 5, 0, 180), 1.8);
        stroke(line({{12, 10.5}, {12, 7.5}}), 1.8);
        stroke(line({{6.4, 12.8}, {4.6, 11}}), 1.8);
        stroke(line({{17.6, 12.8}, {19.4, 11}}), 1.8);
        stroke(line({{8, 21}, {16, 21}}), 1.6);
        break;
    case SoundIcon::NightsStay: {
        QPainterPath moon;
        moon.addEllipse(QRectF(3, 3, 12, 12));
        QPainterPath bite;
        bite.addEllipse(QRectF(7.5, 1, 10, 10));
        stroke(moon.subtracted(bite), 1.7);
        QPainterPath cloud;
        cloud.moveTo(9, 20.5);
        cloud.lineTo(18.5, 20.5);
        cloud.cubicTo(21, 20.5, 21.5, 16.5, 18.8, 16);
        cloud.cubicTo(18.5, 12.5, 13.5, 12, 12.6, 15.2);
        cloud.cubicTo(10, 14.8, 7.5, 17, 9, 20.5);
        stroke(cloud, 1.7);
        break;
    }
    case SoundIcon::BellRinging: {
        QPainterPath bell;
        bell.moveTo(5.5, 17);
        bell.lineTo(18.5, 17);
        bell.lineTo(17, 15);
        bell.lineTo(17, 10.5);
        bell.cubicTo(17, 7.5, 15, 5.5, 12, 5.5);
        bell.cubicTo(9, 5.5, 7, 7.5, 7, 10.5);
        bell.lineTo(7, 15);
        bell.closeSubpath();
        stroke(bell, 1.7);
        stroke(line({{10, 20}, {14, 20}}), 1.9);
        stroke(line({{12, 3.5}, {12, 5.5}}), 1.7);
        stroke(arc({12, 11}, 9.5, 145, 50), 1.6);
        stroke(arc({12, 11}, 9.5, -15, 50), 1.6);
        break;
    }
    case SoundIcon::Piano:
        stroke(rounded({3, 4.5, 18, 15}, 1.8), 1.7);
        for (double x : {7.5, 12.0, 16.5}) stroke(line({{x, 13}, {x, 19.5}}), 1.4);
        for (double x : {7.5, 12.0, 16.5}) fill(rounded({x - 1.3, 4.5, 2.6, 8.5}, 0.5));
        break;
    case SoundIcon::QueueMusic:
        stroke(line({{3, 6}, {14, 6}}), 1.9);
        stroke(line({{3, 10.5}, {14, 10.5}}), 1.9);
        stroke(line({{3, 15}, {10, 15}}), 1.9);
        stroke(line({{17.5, 17}, {17.5, 5}, {21, 5}}), 1.9);
        fill(ring({15.2, 17.2}, 2.5));
        break;
    case SoundIcon::VolumeUp:
    case SoundIcon::VolumeOff:
        fill(line({{3, 9}, {7, 9}, {12, 4.5}, {12, 19.5}, {7, 15}, {3, 15}}, true));
        if (icon == SoundIcon::VolumeUp) {
            stroke(arc({12, 12}, 4, -50, 100), 1.9);
            stroke(arc({12, 12}, 8, -50, 100), 1.9);
        } else {
            stroke(line({{15, 9}, {21, 15}}), 2.0);
            stroke(line({{21, 9}, {15, 15}}), 2.0);
        }
        break;
    case SoundIcon::Play:
        stroke(ring({12, 12}, 9.5), 1.8);
        fill(line({{10, 8}, {16, 12}, {10, 16}}, true));
        break;
    case SoundIcon::Stop:
        fill(ring({12, 12}, 10).subtracted(rounded({8.5, 8.5, 7, 7}, 1)));
        break;
    case SoundIcon::RadioOff:
        stroke(ring({12, 12}, 9), 2.0);
        break;
    case SoundIcon::Gamepad:
    case SoundIcon::Snowflake:
    case SoundIcon::CheckCircle:
    case SoundIcon::Info:
        break;  // drawn by the sets that have them
    }
}

}  // namespace

void paintSoundIcon(QPainter& painter, SoundIcon icon, const QRectF& box, const QColor& color) {
    switch (icon) {
    case SoundIcon::Gamepad:
        return paintPageIcon(painter, PageIcon::Gaming, box, color);
    case SoundIcon::Snowflake:
        return paintPageIcon(painter, PageIcon::Snowflake, box, color);
    case SoundIcon::CheckCircle:
        return paintGlyph(painter, Glyph::CheckCircle, box, color);
    case SoundIcon::Info:
        return paintGlyph(painter, Glyph::Info, box, color);
    default:
        icon_grid::paintOnGrid(painter, box, false, [&](QPainter& grid) { draw(grid, icon, color); });
    }
}

SoundIcon soundIconNamed(const QString& name) {
    static const QHash<QString, SoundIcon> table = {
        {QStringLiteral("celebration"), SoundIcon::Celebration},
        {QStringLiteral("wb_twilight"), SoundIcon::Twilight},
        {QStringLiteral("nights_stay"), SoundIcon::NightsStay},
        {QStringLiteral("sports_esports"), SoundIcon::Gamepad},
        {QStringLiteral("notifications_active"), SoundIcon::BellRinging},
        {QStringLiteral("piano"), SoundIcon::Piano},
        {QStringLiteral("ac_unit"), SoundIcon::Snowflake},
        {QStringLiteral("queue_music"), SoundIcon::QueueMusic},
    };
    return table.value(name, SoundIcon::QueueMusic);
}
