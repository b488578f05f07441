// Long lists: rows built as they come into view, and labels of wrapped plain
// text laid out once per width.
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "toolkit/lazy_column.h"
#include "toolkit/plain_text_label.h"
#include "toolkit_fixture.h"

namespace {

// A row of a given height.
class Row : public QWidget {
public:
    Row(int index, int height) : m_index(index), m_height(height) {
        QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Fixed);
        sp.setHeightForWidth(true);
        setSizePolicy(sp);
    }
    int index() const { return m_index; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int) const override { return m_height; }
    void grow(int height) {
        m_height = height;
        updateGeometry();
    }

private:
    int m_index, m_height;
};

}  // namespace

class LazyColumnTest : public ToolkitTest {
protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        area.setWidgetResizable(true);
        area.resize(300, 400);
        auto* body = new QWidget;
        auto* col = new QVBoxLayout(body);
        col->setContentsMargins(0, 0, 0, 0);
        column = new LazyColumn;
        column->setMargins(QMargins(8, 8, 8, 8));
        column->setSpacing(10);
        column->setEstimate(50);
        col->addWidget(column);
        col->addStretch(1);
        area.setWidget(body);
    }
    void fill(int count, const LazyColumn::Keep& keep = {}) {
        column->reset(
            count,
            [this](int i) {
                ++built;
                return new Row(i, 50);
            },
            keep);
    }
    Row* row(int i) const { return static_cast<Row*>(column->rowAt(i)); }
    QScrollBar* bar() { return area.verticalScrollBar(); }

    QScrollArea area;
    LazyColumn* column = nullptr;
    int built = 0;
};

TEST_F(LazyColumnTest, BuildsWhatComesNearTheViewAndPlacesRowsUnderEachOther) {
    fill(1000);
    area.show();
    settle();
    // 400 pixels of view and a quarter of one more below: 60 pixels a row.
    EXPECT_GE(column->builtCount(), 8);
    EXPECT_LE(column->builtCount(), 10);
    EXPECT_EQ(built, column->builtCount());
    EXPECT_EQ(column->rowAt(0)->geometry(), QRect(8, 8, column->width() - 16, 50));
    EXPECT_EQ(column->rowAt(1)->y(), 68);
    // The column is as tall as every row would make it.
    EXPECT_EQ(column->height(), 8 + 1000 * 50 + 999 * 10 + 8);

    bar()->setValue(30'000);
    settle();
    EXPECT_NE(column->rowAt(500), nullptr);
    EXPECT_EQ(column->rowAt(500)->y(), 8 + 500 * 60);
    EXPECT_EQ(column->rowAt(300), nullptr) << "rows far above the view are not built on the way";
    EXPECT_LT(column->builtCount(), 40);
}

TEST_F(LazyColumnTest, ARowThatGrowsMovesTheOnesUnderAndRowsNotBuiltCountAsTheMean) {
    fill(200);
    area.show();
    settle();
    row(1)->grow(120);
    settle();
    EXPECT_EQ(row(1)->height(), 120);
    EXPECT_EQ(row(2)->y(), 8 + 60 + 130);
    const int built = column->builtCount();
    const int mean = (built * 50 + 70) / built;
    EXPECT_EQ(column->height(), 8 + built * 50 + 70 + (200 - built) * mean + 199 * 10 + 8);
    area.resize(250, 400);
    settle();
    EXPECT_EQ(row(4)->width(), column->width() - 16);
    EXPECT_LT(column->width(), 250);
}

TEST_F(LazyColumnTest, AResetKeepsTheRowsItIsToldToAndBuildsTheRestWhenInView) {
    fill(20);
    area.show();
    settle();
    QList<QPointer<QWidget>> before;
    for (int i = 0; i < 20; ++i) before << column->rowAt(i);
    ASSERT_NE(before[3], nullptr);
    built = 0;
    fill(8, [](int i) { return i != 2; });
    settle();
    EXPECT_EQ(column->count(), 8);
    EXPECT_EQ(column->rowAt(0), before[0]);
    EXPECT_EQ(column->rowAt(3), before[3]);
    EXPECT_NE(column->rowAt(2), nullptr);
    EXPECT_TRUE(before[2].isNull()) << "the row that changed went";
    EXPECT_EQ(built, 1);
    for (int i = 8; i < 20; ++i) EXPECT_TRUE(before[i].isNull()) << i;
    fill(0);
    settle();
    EXPECT_EQ(column->builtCount(), 0);
    EXPECT_EQ(column->height(), 16);
}

// Unwrapped, the label sums its one line itself: every look a label can take
// gives QLabel's own hints, and a change of what they are made of shows.
TEST(PlainTextLabelTest, UnwrappedItsHintsAreALabelsOwn) {
    const struct {
        const char* what;
        std::function<void(QLabel&)> look;
    } looks[] = {
        {"plain", [](QLabel&) {}},
        {"short", [](QLabel& l) { l.setText(QStringLiteral("Hi")); }},
        {"two lines", [](QLabel& l) { l.setText(QStringLiteral("First line\nand the second, longer")); }},
        {"right to left",
         [](QLabel& l) { l.setText(QString::fromUtf8("\u0645\u0631\u062d\u0628\u0627 \u0628\u0643")); }},
        {"an ampersand", [](QLabel& l) { l.setText(QStringLiteral("Cards & codes")); }},
        {"right aligned", [](QLabel& l) { l.setAlignment(Qt::AlignRight | Qt::AlignVCenter); }},
        {"centred", [](QLabel& l) { l.setAlignment(Qt::AlignCenter); }},
        {"trailing, top", [](QLabel& l) { l.setAlignment(Qt::AlignTrailing | Qt::AlignTop); }},
        {"margin", [](QLabel& l) { l.setMargin(7); }},
        {"contents margins", [](QLabel& l) { l.setContentsMargins(3, 5, 11, 2); }},
        {"indent left", [](QLabel& l) { l.setIndent(12); }},
        {"indent top",
         [](QLabel& l) {
             l.setIndent(9);
             l.setAlignment(Qt::AlignHCenter | Qt::AlignTop);
         }},
        {"minimum size", [](QLabel& l) { l.setMinimumSize(300, 50); }},
        // Two minimums that one number made of both would mix up.
        {"minimum size one wide", [](QLabel& l) { l.setMinimumSize(1, 0); }},
        {"minimum size very tall", [](QLabel& l) { l.setMinimumSize(0, 65536); }},
        {"big font",
         [](QLabel& l) {
             QFont f = l.font();
             f.setPixelSize(31);
             f.setBold(true);
             l.setFont(f);
         }},
        {"a frame", [](QLabel& l) { l.setFrameShape(QFrame::Box); }},
        {"selectable", [](QLabel& l) { l.setTextInteractionFlags(Qt::TextSelectableByMouse); }},
        {"emptied", [](QLabel& l) { l.setText(QString()); }},
    };
    for (const auto& first : looks)
        for (const auto& then : looks) {
            SCOPED_TRACE(std::string(first.what) + ", then " + then.what);
            PlainTextLabel label;
            QLabel plain;
            plain.setTextFormat(Qt::PlainText);
            for (QLabel* l : {static_cast<QLabel*>(&label), &plain}) {
                l->setText(QStringLiteral("Gift from Sara"));
                first.look(*l);
            }
            EXPECT_EQ(label.sizeHint(), plain.sizeHint());
            EXPECT_EQ(label.minimumSizeHint(), plain.minimumSizeHint());
            // Against a label made so at once: QLabel itself keeps a hint
            // past a new minimum size, so where it answers (a frame, a
            // selectable or an empty text) that change is not asked.
            const std::string firstWhat = first.what;
            if (std::string(then.what).starts_with("minimum size") &&
                (firstWhat == "a frame" || firstWhat == "selectable" || firstWhat == "emptied"))
                continue;
            then.look(label);
            QLabel fresh;
            fresh.setTextFormat(Qt::PlainText);
            fresh.setText(QStringLiteral("Gift from Sara"));
            first.look(fresh);
            then.look(fresh);
            EXPECT_EQ(label.sizeHint(), fresh.sizeHint());
            EXPECT_EQ(label.minimumSizeHint(), fresh.minimumSizeHint());
        }
}

TEST(PlainTextLabelTest, AnswersAsALabelDoesAndForgetsWhenWhatItLaysOutChanges) {
    const QString words = QStringLiteral("A note that runs over several lines when the label is narrow enough");
    PlainTextLabel label;
    label.setWordWrap(true);
    label.setText(words);
    QLabel plain;
    plain.setTextFormat(Qt::PlainText);
    plain.setWordWrap(true);
    plain.setText(words);
    const struct {
        const char* what;
        std::function<void(QLabel&)> change;
    } changes[] = {
        {"nothing", [](QLabel&) {}},
        {"the text",
         [](QLabel& l) { l.setText(l.text() + QStringLiteral(" and then some more words at the end")); }},
        {"the font",
         [](QLabel& l) {
             QFont f = l.font();
             f.setPixelSize(22);
             l.setFont(f);
         }},
        {"the margins", [](QLabel& l) { l.setContentsMargins(10, 20, 10, 20); }},
        {"the indent", [](QLabel& l) { l.setIndent(30); }},
        {"the wrapping", [](QLabel& l) { l.setWordWrap(false); }},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.what);
        for (int width : {80, 160, 80}) EXPECT_EQ(label.heightForWidth(width), plain.heightForWidth(width));
        c.change(label);
        c.change(plain);
        for (int width : {80, 160}) EXPECT_EQ(label.heightForWidth(width), plain.heightForWidth(width));
    }
    EXPECT_EQ(label.textFormat(), Qt::PlainText);
}
