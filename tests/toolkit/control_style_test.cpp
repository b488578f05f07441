// The toolkit's control style: button states, the focus ring, fields, scroll
// bars, and the one styling pass however often it is asked for.
#include "toolkit/control_style.h"

#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QVBoxLayout>

#include "toolkit/style.h"
#include "toolkit/view.h"
#include "toolkit_fixture.h"

namespace {

class ControlStyleTest : public ToolkitTest {
protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        Toolkit::installControlStyle();
        Toolkit::Style st;
        st.accent = QColor(0x7C3AED);
        st.onAccent = Qt::white;
        st.buttonText = QColor(0x5B21B6);
        st.focusRing = QColor(0x7C3AED);
        Toolkit::setStyle(st);
    }
    void TearDown() override {
        Toolkit::setStyle({});
        ToolkitTest::TearDown();
    }

    // The button drawn by the style in the given state, on white.
    static QImage render(QPushButton& b, QStyle::State state) {
        QStyleOptionButton opt;
        opt.initFrom(&b);
        opt.text = b.text();
        opt.state = state;
        QImage img(b.size(), QImage::Format_ARGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        b.style()->drawControl(QStyle::CE_PushButton, &opt, &p, &b);
        return img;
    }
    static int differing(const QImage& a, const QImage& b, const QPainterPath* outside = nullptr) {
        int n = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) {
                if (outside && outside->contains(QPointF(x + 0.5, y + 0.5))) continue;
                n += a.pixel(x, y) != b.pixel(x, y);
            }
        return n;
    }
};

TEST_F(ControlStyleTest, EveryButtonVariantShowsHoverPressedDisabledAndFocus) {
    const QStyle::State normal = QStyle::State_Enabled | QStyle::State_Raised;
    struct Case {
        const char* name;
        QStyle::State state;
    };
    const Case states[] = {
        {"hover", normal | QStyle::State_MouseOver},
        {"pressed", QStyle::State_Enabled | QStyle::State_Sunken},
        {"disabled", QStyle::State_Raised},
        {"focus", normal | QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange},
    };
    for (const char* variant : {"filled", "outlined", "text", "elevated"}) {
        SCOPED_TRACE(variant);
        QPushButton b(QStringLiteral("Continue"));
        b.setProperty("variant", QString::fromLatin1(variant));
        b.ensurePolished();
        b.resize(160, b.sizeHint().height());
        const QImage base = render(b, normal);
        QPainterPath shape;
        const qreal radius = QString::fromLatin1(variant) == QLatin1String("text") ? 12 : 16;
        shape.addRoundedRect(QRectF(b.rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
        for (const Case& c : states) {
            SCOPED_TRACE(c.name);
            const QImage shown = render(b, c.state);
            EXPECT_GT(differing(base, shown), 150) << "a plain change, not a few pixels";
            if (QLatin1String(c.name) == QLatin1String("focus")) {
                EXPECT_EQ(differing(base, shown, &shape), 0) << "the ring stays inside the rounded shape";
            }
        }
        EXPECT_GE(b.sizeHint().height(), QString::fromLatin1(variant) == QLatin1String("text") ? 30 : 50);
    }
}

TEST_F(ControlStyleTest, AButtonReachedByTabShowsItsRing) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* first = new QLineEdit;
    auto* button = new QPushButton(QStringLiteral("Go"));
    button->setProperty("variant", QStringLiteral("outlined"));
    layout->addWidget(first);
    layout->addWidget(button);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    const QImage rest = button->grab().toImage();
    first->setFocus(Qt::TabFocusReason);
    QTest::keyClick(first, Qt::Key_Tab);
    ASSERT_TRUE(button->hasFocus());
    EXPECT_NE(button->grab().toImage(), rest);
}

TEST_F(ControlStyleTest, ScrollBarsLieOverTheContentAndHaveNoArrows) {
    QScrollArea area;
    auto* content = new QWidget;
    content->setMinimumSize(200, 2000);
    area.setWidget(content);
    area.resize(300, 400);
    area.show();
    settle();
    QScrollBar* bar = area.verticalScrollBar();
    EXPECT_TRUE(area.style()->styleHint(QStyle::SH_ScrollBar_Transient, nullptr, bar));
    EXPECT_EQ(area.viewport()->width(), area.width() - 2 * area.frameWidth()) << "the bar takes no width";
    QStyleOptionSlider opt;
    opt.initFrom(bar);
    opt.orientation = Qt::Vertical;
    opt.minimum = 0;
    opt.maximum = 1000;
    opt.pageStep = 100;
    opt.rect = QRect(0, 0, 10, 400);
    for (auto sc : {QStyle::SC_ScrollBarAddLine, QStyle::SC_ScrollBarSubLine})
        EXPECT_TRUE(bar->style()->subControlRect(QStyle::CC_ScrollBar, &opt, sc, bar).isEmpty());
    const QRect slider = bar->style()->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarSlider, bar);
    EXPECT_NEAR(slider.height(), 400 * 100 / 1100, 1);
    EXPECT_LE(bar->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, bar), 10);
}

TEST_F(ControlStyleTest, TheStylingPassRunsOnceInTheNextTurnOrBeforeARedraw) {
    int passes = 0;
    Toolkit::setStylePass([&] { ++passes; });
    for (int i = 0; i < 5; ++i) Toolkit::requestStylePass();
    EXPECT_EQ(passes, 0);
    settle();
    EXPECT_EQ(passes, 1);

    struct Probe : View {
        int* passes;
        int seen = -1;
        explicit Probe(int* p) : passes(p) {}
        void refresh() override { seen = *passes; }
    } probe(&passes);
    Toolkit::requestStylePass();
    Toolkit::redrawAll();
    EXPECT_EQ(probe.seen, 2) << "a refreshed view sees the new look";
    settle();
    EXPECT_EQ(passes, 2);
    Toolkit::setStylePass(nullptr);
    Toolkit::requestStylePass();
    settle();
    EXPECT_EQ(passes, 2);
}

}  // namespace
