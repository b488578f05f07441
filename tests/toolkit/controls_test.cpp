#include <QCalendarWidget>
#include <QSignalSpy>
#include <QTest>

#include "support/mouse_clicks.h"
#include "support/text_runs.h"
#include "toolkit/date_picker.h"
#include "toolkit/frame_ticker.h"
#include "toolkit/segmented_control.h"
#include "toolkit/style.h"
#include "toolkit/toggle_switch.h"
#include "toolkit_fixture.h"

// ---- ToggleSwitch ----------------------------------------------------------

TEST_F(ToolkitTest, SwitchTogglesOnClickAndSpaceButNotWhileDisabled) {
    ToggleSwitch sw;
    sw.show();
    QSignalSpy toggled(&sw, &QAbstractButton::toggled);
    MouseClicks::click(&sw);
    EXPECT_TRUE(sw.isChecked());
    sw.setFocus();
    QTest::keyClick(&sw, Qt::Key_Space);
    EXPECT_FALSE(sw.isChecked());
    sw.setEnabled(false);
    MouseClicks::click(&sw);
    EXPECT_FALSE(sw.isChecked());
    ASSERT_EQ(toggled.count(), 2);
    EXPECT_TRUE(toggled.at(0).at(0).toBool());
    EXPECT_FALSE(toggled.at(1).at(0).toBool());
}

TEST_F(ToolkitTest, SwitchSlidesOnAUserToggleButShowsACodeChangeAtOnce) {
    Seam animations{&AnimationPreference::setDisabledForTesting, false};
    ToggleSwitch sw;
    sw.show();
    sw.setChecked(true);
    EXPECT_EQ(sw.thumbPosition(), 1.0);

    MouseClicks::click(&sw);
    EXPECT_FALSE(sw.isChecked());
    clock.advance(75);
    FrameTicker::tickForTesting();
    EXPECT_GT(sw.thumbPosition(), 0.0);  // on its way
    EXPECT_LT(sw.thumbPosition(), 1.0);
    clock.advance(1000);
    FrameTicker::tickForTesting();
    EXPECT_EQ(sw.thumbPosition(), 0.0);
}

// The thumb is white on the accent while on: find which half holds it.
static bool thumbOnLeft(ToggleSwitch& sw) {
    const QImage img = sw.grab().toImage();
    const int y = img.height() / 2;
    auto whiteAt = [&](int x) { return img.pixelColor(x, y).lightness() > 240; };
    return whiteAt(img.width() / 4 + 2) && !whiteAt(img.width() * 3 / 4 - 2);
}

TEST_F(ToolkitTest, SwitchThumbSitsAtTheTrailingEndWhileOn) {
    Toolkit::Style st;
    st.accent = QColor(0x5B, 0x21, 0xB6);
    Toolkit::setStyle(st);
    ToggleSwitch sw;
    sw.resize(sw.sizeHint());
    sw.setChecked(true);
    EXPECT_FALSE(thumbOnLeft(sw));
    sw.setLayoutDirection(Qt::RightToLeft);
    EXPECT_TRUE(thumbOnLeft(sw));
    Toolkit::setStyle({});
}

// ---- SegmentedControl ------------------------------------------------------

class SegmentedTest : public ToolkitTest {
protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        seg.setSegments({{"system", "Auto", {}}, {"light", "Light", {}}, {"dark", "Dark", {}}});
        seg.resize(300, 40);
        seg.show();
    }
    QPoint centreOf(int i) { return seg.segmentRect(i).center(); }
    SegmentedControl seg;
};

TEST_F(SegmentedTest, AClickSelectsAndOnlyAChangeIsReported) {
    QSignalSpy activated(&seg, &SegmentedControl::activated);
    EXPECT_EQ(seg.currentValue(), "system");
    MouseClicks::click(&seg, centreOf(2));
    EXPECT_EQ(seg.currentValue(), "dark");
    MouseClicks::click(&seg, centreOf(2));
    ASSERT_EQ(activated.count(), 1);
    EXPECT_EQ(activated.at(0).at(0).toInt(), 2);
}

TEST_F(SegmentedTest, CodeChangesAreNotTheUsersChoice) {
    QSignalSpy activated(&seg, &SegmentedControl::activated);
    QSignalSpy changed(&seg, &SegmentedControl::currentChanged);
    seg.setCurrentValue("light");
    seg.setCurrentValue("sepia");  // unknown: ignored
    seg.setCurrentIndex(7);
    EXPECT_EQ(seg.currentIndex(), 1);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(activated.count(), 0);
}

TEST_F(SegmentedTest, NewLabelsKeepTheSelectedValue) {
    seg.setCurrentValue("dark");
    seg.setSegments({{"system", "تلقائي", {}}, {"light", "فاتح", {}}, {"dark", "داكن", {}}});
    EXPECT_EQ(seg.currentValue(), "dark");
    seg.setSegments({{"a", "A", {}}, {"b", "B", {}}});
    EXPECT_EQ(seg.currentValue(), "a");
    seg.setSegments({});
    EXPECT_EQ(seg.currentIndex(), -1);
    EXPECT_TRUE(seg.currentValue().isNull());
}

TEST_F(SegmentedTest, RightToLeftMirrorsTheOrderAndTheArrowKeys) {
    seg.setLayoutDirection(Qt::RightToLeft);
    EXPECT_GT(seg.segmentRect(0).left(), seg.segmentRect(2).left());
    EXPECT_EQ(seg.segmentAt(QPoint(295, 20)), 0);
    MouseClicks::click(&seg, QPoint(5, 20));
    EXPECT_EQ(seg.currentValue(), "dark");
    seg.setFocus();
    QTest::keyClick(&seg, Qt::Key_Right);  // towards the first segment on screen
    EXPECT_EQ(seg.currentValue(), "light");
    QTest::keyClick(&seg, Qt::Key_Home);
    QTest::keyClick(&seg, Qt::Key_Right);  // already at the right end
    EXPECT_EQ(seg.currentValue(), "system");
}

TEST_F(SegmentedTest, ALabelUsesThePaddingBeforeItIsCut) {
    QPixmap dot(18, 18);
    dot.fill(Qt::black);
    QFont bold = seg.font();
    bold.setPixelSize(14);
    bold.setBold(true);
    seg.setFont(bold);
    seg.setIconSize(18);
    seg.setSegments(
        {{"system", "Otomatik", QIcon(dot)}, {"light", "Açık", QIcon(dot)}, {"dark", "Koyu", QIcon(dot)}});
    const int needed = QFontMetrics(bold).horizontalAdvance("Otomatik") + 18 + 8;
    // Room for the label and icon with a little padding, not with all of it.
    seg.resize(3 * (needed + 10), 40);
    QStringList drawn;
    for (const TextRuns::Run& r : TextRuns::of(&seg)) drawn << r.text;
    EXPECT_TRUE(drawn.contains("Otomatik")) << drawn.join('|').toStdString();
    seg.resize(3 * (needed - 20), 40);
    drawn.clear();
    for (const TextRuns::Run& r : TextRuns::of(&seg)) drawn << r.text;
    EXPECT_FALSE(drawn.contains("Otomatik")) << "without room it is cut";
}

TEST_F(SegmentedTest, SegmentsShareTheWidthWithoutGaps) {
    seg.resize(301, 40);
    EXPECT_EQ(seg.segmentRect(0).left(), 0);
    EXPECT_EQ(seg.segmentRect(0).right() + 1, seg.segmentRect(1).left());
    EXPECT_EQ(seg.segmentRect(1).right() + 1, seg.segmentRect(2).left());
    EXPECT_EQ(seg.segmentRect(2).right(), 300);
}

// ---- DatePickerDialog ------------------------------------------------------

TEST_F(ToolkitTest, DatePickerDayNamesAreLettersWhereTheirShortNamesWouldBeCut) {
    DatePickerDialog picker(QDate(2000, 1, 1), QDate(2000, 6, 1), QDate(2001, 1, 1));
    QCalendarWidget* calendar = picker.calendar();
    const struct {
        QLocale locale;
        int width;
        QCalendarWidget::HorizontalHeaderFormat format;
    } cases[] = {
        {QLocale(QLocale::English), 520, QCalendarWidget::ShortDayNames},
        {QLocale(QLocale::Arabic), 320, QCalendarWidget::SingleLetterDayNames},
        {QLocale(QLocale::Arabic), 900, QCalendarWidget::ShortDayNames},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString() + " " + std::to_string(c.width));
        calendar->setLocale(c.locale);
        picker.resize(c.width, 360);
        picker.show();
        QCoreApplication::processEvents();
        EXPECT_EQ(calendar->horizontalHeaderFormat(), c.format);
        picker.hide();
    }
}
