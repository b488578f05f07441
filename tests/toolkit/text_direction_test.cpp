#include "toolkit/text_direction.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>
#include <functional>

#include "support/text_runs.h"
#include "toolkit/alert_dialog.h"
#include "toolkit/chip.h"
#include "toolkit/control_style.h"
#include "toolkit/segmented_control.h"
#include "toolkit_fixture.h"

namespace {

// A Kurdish sentence that starts with a Latin word and ends with a full stop.
const QString kSentence = QStringLiteral("QR کۆدەکەت پیشانی دوکانەکە بدە.");

struct Layout {
    qreal latinLeft = -1, arabicLeft = -1, arabicRight = -1, rightmost = 0, leftmost = 1e9;
};

Layout layoutOf(QWidget* w) {
    Layout l;
    for (const TextRuns::Run& r : TextRuns::of(w)) {
        if (!r.text.contains(QLatin1String("QR")) && !TextRuns::hasArabicScript(r.text)) continue;
        if (r.text.contains(QLatin1String("QR"))) l.latinLeft = r.left;
        if (TextRuns::hasArabicScript(r.text)) {
            l.arabicLeft = l.arabicLeft < 0 ? r.left : std::min(l.arabicLeft, r.left);
            l.arabicRight = std::max(l.arabicRight, r.right);
        }
        l.rightmost = std::max(l.rightmost, r.right);
        l.leftmost = std::min(l.leftmost, r.left);
    }
    return l;
}

struct Maker {
    const char* what;
    std::function<QWidget*(QWidget*)> make;
    bool leftAligned;  // drawn from the reading start, not centred
};

const Maker kMakers[] = {
    {"label", [](QWidget* p) { return new QLabel(kSentence, p); }, true},
    {"wrapped label",
     [](QWidget* p) {
         auto* l = new QLabel(kSentence, p);
         l->setWordWrap(true);
         return l;
     },
     true},
    {"selectable label",
     [](QWidget* p) {
         auto* l = new QLabel(kSentence, p);
         l->setTextInteractionFlags(Qt::TextSelectableByMouse);
         return l;
     },
     true},
    {"styled label",
     [](QWidget* p) {
         auto* l = new QLabel(kSentence, p);
         l->setStyleSheet(QStringLiteral("QLabel { color: #123456; padding: 4px; }"));
         return l;
     },
     true},
    {"button", [](QWidget* p) { return new QPushButton(kSentence, p); }, false},
    {"check box", [](QWidget* p) { return new QCheckBox(kSentence, p); }, true},
    {"chip", [](QWidget* p) { return new Chip(kSentence, p); }, false},
    {"segments",
     [](QWidget* p) {
         auto* s = new SegmentedControl(p);
         s->setSegments({{QStringLiteral("a"), kSentence, {}}});
         return s;
     },
     false},
    {"read-only text view",
     [](QWidget* p) {
         auto* t = new QTextEdit(p);
         t->setPlainText(kSentence);
         t->setReadOnly(true);
         t->setFrameShape(QFrame::NoFrame);
         return t;
     },
     true},
};

class TextDirectionTest : public ToolkitTest {
protected:
    QWidget* place(const Maker& m, Qt::LayoutDirection hostDirection) {
        host = std::make_unique<QWidget>();
        host->setLayoutDirection(hostDirection);
        QWidget* w = m.make(host.get());
        w->setGeometry(0, 0, 360, 60);
        host->resize(360, 60);
        host->show();
        settle();
        return w;
    }
    std::unique_ptr<QWidget> host;
};

TEST_F(TextDirectionTest, ASentenceStartingWithALatinWordReadsRightToLeft) {
    for (const Maker& m : kMakers) {
        SCOPED_TRACE(m.what);
        QWidget* w = place(m, Qt::RightToLeft);
        const Layout l = layoutOf(w);
        ASSERT_GE(l.latinLeft, 0);
        ASSERT_GE(l.arabicLeft, 0);
        // The first word comes first in reading order: at the right, with the
        // Kurdish words (and the full stop) to its left.
        EXPECT_GE(l.latinLeft, l.arabicRight - 0.5);
        if (m.leftAligned) {
            EXPECT_GT(l.rightmost, w->width() - 40);
            EXPECT_GT(l.leftmost, w->width() / 3);
        }
    }
}

TEST_F(TextDirectionTest, AWidgetKeptLeftToRightStaysSoUnderRightToLeft) {
    for (const Maker& m : kMakers) {
        SCOPED_TRACE(m.what);
        host = std::make_unique<QWidget>();
        host->setLayoutDirection(Qt::RightToLeft);
        QWidget* w = m.make(host.get());
        w->setLayoutDirection(Qt::LeftToRight);
        w->setGeometry(0, 0, 360, 60);
        host->show();
        settle();
        const Layout l = layoutOf(w);
        ASSERT_GE(l.latinLeft, 0);
        EXPECT_LE(l.latinLeft, l.arabicLeft);
        if (m.leftAligned) {
            EXPECT_LT(l.leftmost, 40);
        }
    }
}

// The toolkit's own control style, which the theme installs in place of the
// application style, keeps the rule.
TEST_F(TextDirectionTest, TheToolkitControlStyleReadsTheSameWay) {
    Toolkit::installControlStyle();
    ASSERT_NE(qobject_cast<Toolkit::ControlStyle*>(QApplication::style()), nullptr);
    for (const Maker& m : kMakers) {
        SCOPED_TRACE(m.what);
        QWidget* w = place(m, Qt::RightToLeft);
        w->setProperty("variant", QStringLiteral("filled"));
        const Layout l = layoutOf(w);
        ASSERT_GE(l.latinLeft, 0);
        EXPECT_GE(l.latinLeft, l.arabicRight - 0.5);
    }
}

// An Arabic-script sentence keeps its own direction in a left-to-right app:
// nothing is turned for text alone.
TEST_F(TextDirectionTest, LeftToRightHostsLayOutLeftToRight) {
    QWidget* w = place(kMakers[0], Qt::LeftToRight);
    const Layout l = layoutOf(w);
    EXPECT_LE(l.latinLeft, l.arabicLeft);
    EXPECT_LT(l.leftmost, 40);
}

// Sheets and dialogs are built of the same labels and buttons.
TEST_F(TextDirectionTest, DialogTitleAndButtonsFollowTheHost) {
    host = std::make_unique<QWidget>();
    host->setLayoutDirection(Qt::RightToLeft);
    auto* dialog = new AlertDialog(kSentence, kSentence, {{kSentence, true, QStringLiteral("ok")}}, host.get());
    dialog->setGeometry(0, 0, 400, 300);
    host->resize(400, 300);
    host->show();
    settle();
    for (const char* name : {"dialog_title", "dialog_text", "ok"}) {
        SCOPED_TRACE(name);
        auto* w = dialog->findChild<QWidget*>(QLatin1String(name));
        ASSERT_NE(w, nullptr);
        const Layout l = layoutOf(w);
        ASSERT_GE(l.latinLeft, 0);
        EXPECT_GE(l.latinLeft, l.arabicRight - 0.5);
    }
}

// An English note in an Arabic page: aligned to the page's start edge, at
// the right, and read left to right to its own full stop; never
// ".Loaded onto the number".
TEST_F(TextDirectionTest, OutsideTextReadsInItsOwnDirectionAtTheAppsStartEdge) {
    const QString note = QStringLiteral("Loaded onto the number.");
    for (const Maker& m : {kMakers[0], kMakers[1], kMakers[2]}) {
        SCOPED_TRACE(m.what);
        QWidget* w = place(m, Qt::RightToLeft);
        auto* label = qobject_cast<QLabel*>(w);
        label->setText(note);
        settle();
        // Unmarked, it is a paragraph of the app's direction: the full stop
        // goes to the left end.
        const auto stopAlone = [](const QList<TextRuns::Run>& runs) {
            return std::any_of(runs.begin(), runs.end(), [](const TextRuns::Run& r) { return r.text == "."; });
        };
        EXPECT_TRUE(stopAlone(TextRuns::of(w)));

        TextDirection::markOutside(label);
        settle();
        const QList<TextRuns::Run> runs = TextRuns::of(w);
        EXPECT_FALSE(stopAlone(runs));
        const auto sentence = std::find_if(runs.begin(), runs.end(),
                                           [](const TextRuns::Run& r) { return r.text.contains("number."); });
        ASSERT_NE(sentence, runs.end());
        EXPECT_GT(sentence->right, w->width() - 40) << "at the start edge of the page";

        // A Kurdish text in the same label reads right to left from its first
        // word, at the right edge, whatever Latin word comes later.
        const QString first = QStringLiteral("\u06A9\u06C6\u062F\u06CC");
        label->setText(first + QStringLiteral(" QR \u067E\u06CC\u0634\u0627\u0646 \u0628\u062F\u06D5."));
        settle();
        const QList<TextRuns::Run> kurdish = TextRuns::of(w);
        const auto start = std::find_if(kurdish.begin(), kurdish.end(),
                                        [&](const TextRuns::Run& r) { return r.text.contains(first); });
        ASSERT_NE(start, kurdish.end());
        EXPECT_GT(start->right, w->width() - 40);
    }
}

TEST(TextDirectionOwn, TheFirstStrongLetterOutsideIsolatesDecides) {
    struct Case {
        QString text;
        Qt::LayoutDirection want;
    };
    const Case cases[] = {
        {"Loaded onto the number.", Qt::LeftToRight},
        {QStringLiteral("\u0628\u0637\u0627\u0642\u0629 card"), Qt::RightToLeft},
        {QStringLiteral("12 \u06A9\u0627\u0631\u062A"), Qt::RightToLeft},
        {"0770 000 0001", Qt::LayoutDirectionAuto},
        {"", Qt::LayoutDirectionAuto},
        {QStringLiteral("\u2066Omar\u2069 \u0623\u062D\u0645\u062F"), Qt::RightToLeft},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextDirection::ownDirection(c.text, Qt::LayoutDirectionAuto), c.want) << c.text.toStdString();
    EXPECT_EQ(TextDirection::isolate("Omar"), QStringLiteral("\u2068Omar\u2069"));
    EXPECT_EQ(TextDirection::isolate(QString()), QString());
}

}  // namespace
