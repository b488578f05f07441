#include "theme/text_roles.h"

#include <QApplication>
#include <QEvent>
#include <QFontDatabase>
#include <QHash>
#include <QPalette>
#include <QPointer>
#include <QWidget>
#include <array>
#include <cmath>

#include "theme/tovira_theme.h"

namespace Theme {

namespace {

struct Row {
    TextRole role;
    TextStyle style;
};

using S = TypeSize;
using W = TypeWeight;

constexpr TextStyle on(S size, W weight, qreal lineHeight = 0, qreal spacing = 0) {
    return {typeSize(size), int(weight), lineHeight, spacing};
}

// The roles made of the scale.
constexpr Row kScaled[] = {
    {TextRole::AuthTitle, on(S::Hero, W::Black)},
    {TextRole::BackGlyph, on(S::Hero, W::Bold)},
    {TextRole::CelebrationWish, on(S::Hero, W::Black, 1.45)},
    {TextRole::VoucherCodeLarge, on(S::Hero, W::Black, 0, 2)},
    {TextRole::PageTitle, on(S::Headline, W::Black)},
    {TextRole::GameClock, on(S::Headline, W::Black)},
    {TextRole::SheetTitle, on(S::Title, W::Black)},
    {TextRole::ProfileName, on(S::Title, W::Black)},
    {TextRole::DrawerName, on(S::Title, W::Heavy)},
    {TextRole::TotalValue, on(S::Title, W::Black)},
    {TextRole::BarTitle, on(S::Title, W::Bold)},
    {TextRole::CardCode, on(S::Title, W::Black, 0, 0.6)},
    {TextRole::CountdownTitle, on(S::Title, W::Bold)},
    {TextRole::LuckButton, on(S::Title, W::Black)},
    {TextRole::SectionTitle, on(S::Heading, W::Black)},
    {TextRole::AmountSuffix, on(S::Heading, W::Bold)},
    {TextRole::ReceiptHeadline, on(S::Heading, W::Heavy)},
    {TextRole::PrimaryButton, on(S::Heading, W::Black)},
    {TextRole::HeaderName, on(S::Heading, W::Heavy)},
    {TextRole::LuckStatus, on(S::Heading, W::Heavy)},
    {TextRole::LuckHeading, on(S::Heading, W::Bold)},
    {TextRole::Initial, on(S::Heading, W::Black)},
    {TextRole::FlowButton, on(S::Lead, W::Heavy)},
    {TextRole::ListHeading, on(S::Lead, W::Heavy)},
    {TextRole::MainButton, on(S::Lead, W::Heavy)},
    {TextRole::ItemName, on(S::Lead, W::Black)},
    {TextRole::ItemTitle, on(S::Lead, W::Bold)},
    {TextRole::SecondaryButton, on(S::Lead, W::Bold)},
    {TextRole::FieldText, on(S::Lead, W::Medium)},
    {TextRole::Lead, on(S::Lead, W::Medium)},
    {TextRole::Code, {typeSize(S::Lead), int(W::Black), 0, 0, true}},
    {TextRole::LuckText, on(S::Lead, W::Bold, 1.5)},
    {TextRole::VoucherCode, on(S::Lead, W::Black, 0, 1)},
    {TextRole::SantaGreeting, on(S::Lead, W::Black)},
    {TextRole::SantaButton, on(S::Lead, W::Black)},
    {TextRole::GameButton, on(S::Lead, W::Black, 0, 0.5)},
    {TextRole::RowTitle, on(S::Text, W::Heavy)},
    {TextRole::SummaryValue, on(S::Text, W::Black)},
    {TextRole::RowLabel, on(S::Text, W::Bold)},
    {TextRole::Heading, on(S::Text, W::Black)},
    {TextRole::Action, on(S::Text, W::Heavy)},
    {TextRole::Link, on(S::Text, W::Bold)},
    {TextRole::Toggle, on(S::Text, W::Bold)},
    {TextRole::Subtitle, on(S::Text, W::Medium)},
    {TextRole::GiftNote, on(S::Text, W::Medium, 1.45)},
    {TextRole::GiftLine, on(S::Text, W::Heavy)},
    {TextRole::Value, on(S::Body, W::Heavy)},
    {TextRole::Notice, on(S::Body, W::Bold)},
    {TextRole::Caption, on(S::Body, W::Medium)},
    {TextRole::LabelStrong, on(S::Body, W::Heavy)},
    {TextRole::Label, on(S::Body, W::Bold)},
    {TextRole::Body, on(S::Body, W::Medium)},
    {TextRole::BodyPlain, on(S::Body, W::Medium)},
    {TextRole::TileName, on(S::Body, W::Black)},
    {TextRole::Badge, on(S::Note, W::Heavy)},
    {TextRole::SmallStrong, on(S::Note, W::Bold)},
    {TextRole::Detail, on(S::Note, W::Medium)},
    {TextRole::GamePitch, on(S::Note, W::Bold, 1.4)},
    {TextRole::BannerLine, on(S::Note, W::Medium, 1.4)},
    {TextRole::Chip, on(S::Small, W::Heavy)},
    {TextRole::ActionLabel, on(S::Small, W::Bold)},
    {TextRole::Error, on(S::Small, W::Bold)},
    {TextRole::Hint, on(S::Small, W::Medium)},
    {TextRole::Fine, on(S::Small, W::Medium)},
    {TextRole::OldPrice, {typeSize(S::Small), int(W::Bold), 0, 0, false, true}},
    {TextRole::BannerWish, on(S::Small, W::Medium, 1.35)},
    {TextRole::GameHint, on(S::Small, W::Bold)},
    {TextRole::Pill, on(S::Micro, W::Heavy)},
    {TextRole::Tab, on(S::Micro, W::Bold)},
    {TextRole::Tag, on(S::Micro, W::Bold)},
    {TextRole::Meta, on(S::Micro, W::Medium)},
    {TextRole::GameBadge, on(S::Micro, W::Black, 0, 0.5)},
    {TextRole::Micro, on(S::Micro, W::Heavy)},
    {TextRole::CountBubble, on(S::Micro, W::Black)},
    {TextRole::Emphasis, {0, int(W::Heavy)}},
};

// Kept as their screens give them, in logical pixels and CSS weights: the
// scale has no such step and moving them would change what those screens are.
constexpr Row kKept[] = {
    // The balance card
    {TextRole::Balance, {34, 900, 0, -0.5}},
    {TextRole::BalanceMask, {34, 900, 0, 3}},
    // Amounts, codes and titles sized to their page
    {TextRole::Countdown, {34, 900}},
    {TextRole::AmountEntry, {32, 900}},
    {TextRole::HeroAmount, {30, 900}},
    {TextRole::SplashName, {30, 900, 0, -0.5}},
    {TextRole::BrandName, {26, 900}},
    {TextRole::KeyDigit, {26, 700}},
    {TextRole::ScreenTitle, {24, 900}},
    {TextRole::CodeEntry, {24, 800, 0, 8}},
    // Dialogs and step pages
    {TextRole::DialogTitle, {19, 900}},
    // The service tiles' and a card's step titles
    {TextRole::StepTitle, {17, 900}},
    // People rows, the sound switch
    {TextRole::CardTitle, {15.5, 900}},
    // The welcome slides
    {TextRole::SlideText, {15.5, 500}},
    {TextRole::LabelSoft, {13, 600}},
    // The offline bar and notices
    {TextRole::Banner, {13.5, 700}},
    // The wallet's notes and hints
    {TextRole::Small, {12.5, 600}},
    {TextRole::WalletHint, {12.5, 600, 1.4}},
    // Games' and activity's small pills
    {TextRole::PillSmall, {10.5, 700}},
    // The catalog card and the badges
    {TextRole::Category, {10, 700}},
    {TextRole::TypeBadge, {9, 900}},
    {TextRole::CountBadge, {9, 700}},
    {TextRole::CountBubbleSmall, {9.5, 900}},
    {TextRole::Stamp, {10, 900}},
    // The payment card's face
    {TextRole::CardBrand, {19, 700}},
    {TextRole::CardCaption, {9.5, 500, 0, 1}},
    {TextRole::CardNumber, {21, 900, 0, 2.2}},
    {TextRole::CardCountdown, {28, 900, 0, 1.5}},
    {TextRole::CardEntry, {17, 900, 0, 1.2}},
    // The New Year views and the games
    {TextRole::CountdownNumber, {112, 900, 1.0}},
    {TextRole::CelebrationYear, {96, 900, 1.0}},
    {TextRole::GiftAmount, {40, 900}},
    {TextRole::YearWatermark, {84, 900, 1.0}},
    {TextRole::SantaNote, {17, 800, 1.5}},
    {TextRole::GameTitle, {17, 900, 0, 1.2}},
    {TextRole::GamePrize, {28, 900}},
};

constexpr int kRoles = int(std::size(kScaled) + std::size(kKept));
constexpr size_t kColors = size_t(ColorRole::FormError) + 1;

struct Table {
    std::array<TextStyle, kRoles> styles{};
    std::array<int, kRoles> rows{};  // how many rows name the role
};

constexpr Table table() {
    Table t;
    auto add = [&t](const Row& r) {
        t.styles[size_t(r.role)] = r.style;
        ++t.rows[size_t(r.role)];
    };
    for (const Row& r : kScaled) add(r);
    for (const Row& r : kKept) add(r);
    return t;
}
constexpr Table kTable = table();

constexpr bool oneRowEach() {
    for (int n : kTable.rows)
        if (n != 1) return false;
    return int(TextRole::GamePrize) + 1 == kRoles;
}
static_assert(oneRowEach(), "one row per TextRole");

QColor white(double alpha) {
    QColor c(Qt::white);
    c.setAlphaF(alpha);
    return c;
}

struct Stated {
    QPointer<QWidget> widget;
    int role = -1;  // -1: the colour only
    ColorRole colorRole = ColorRole::Inherit;
    QColor fixed;
    bool waiting = false;  // hidden at the last pass: applied when shown
};

QHash<QWidget*, Stated>& stated() {
    static QHash<QWidget*, Stated> s;
    return s;
}

// Fonts are built once per application font.
struct FontCache {
    QFont base;
    std::array<QFont, kRoles> fonts;
    std::array<bool, kRoles> built{};
};
FontCache& fontCache() {
    static FontCache c;
    return c;
}

QFont build(const TextStyle& s) {
    QFont f = s.fixed ? QFontDatabase::systemFont(QFontDatabase::FixedFont) : QApplication::font();
    // Whole sizes go in as pixels; fractional ones through points, 96 dpi.
    if (s.px <= 0) {
    } else if (std::floor(s.px) == s.px) f.setPixelSize(int(s.px));
    else f.setPointSizeF(s.px * 72.0 / 96.0);
    f.setWeight(QFont::Weight(s.weight));
    if (s.letterSpacing != 0) f.setLetterSpacing(QFont::AbsoluteSpacing, s.letterSpacing);
    if (s.struck) f.setStrikeOut(true);
    return f;
}

void applyColor(QWidget* w, const QColor& c) {
    if (!c.isValid()) return;
    const QPalette& now = w->palette();
    if (now.color(QPalette::WindowText) == c && now.color(QPalette::Text) == c &&
        now.color(QPalette::ButtonText) == c)
        return;
    QPalette p = now;
    p.setColor(QPalette::WindowText, c);
    p.setColor(QPalette::Text, c);
    p.setColor(QPalette::ButtonText, c);
    w->setPalette(p);
}

void applyFont(QWidget* w, const QFont& f) {
    if (w->font() != f) w->setFont(f);
}

void apply(QWidget* w, const Stated& s, const std::array<QColor, kColors>& colors) {
    if (s.role >= 0) applyFont(w, font(TextRole(s.role)));
    applyColor(w, s.fixed.isValid() ? s.fixed : colors[size_t(s.colorRole)]);
}

std::array<QColor, kColors> allColors() {
    std::array<QColor, kColors> c;
    for (size_t i = 0; i < c.size(); ++i) c[i] = color(ColorRole(i));
    return c;
}

// The outermost hidden widget that keeps `w` from being seen in a shown
// window, or nullptr when it shows or its window does not (a window never
// shown is styled at once).
QWidget* hiddenRootOf(QWidget* w) {
    if (w->isVisible() || !w->window()->isVisible()) return nullptr;
    QWidget* root = nullptr;
    for (QWidget* p = w; p && !p->isWindow(); p = p->parentWidget())
        if (p->isHidden()) root = p;
    return root;
}

// With many pages open most stated widgets lie on pages beneath the top one:
// they take the new look when their page shows again, as their views refresh.
class ShowWatch : public QObject {
public:
    static ShowWatch& instance() {
        static ShowWatch w;
        return w;
    }
    void wait(QWidget* root, QWidget* w) {
        Waiting& waiting = m_waiting[root];
        // A root that died left its entry behind; another widget may have its address now.
        if (!waiting.root) {
            waiting = {root, {}};
            root->installEventFilter(this);
        }
        waiting.widgets.append(w);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() != QEvent::Show) return false;
        auto* root = static_cast<QWidget*>(watched);
        root->removeEventFilter(this);
        const QList<QPointer<QWidget>> widgets = m_waiting.take(root).widgets;
        const std::array<QColor, kColors> colors = allColors();
        for (const QPointer<QWidget>& w : widgets) {
            if (!w) continue;
            auto it = stated().find(w);
            if (it == stated().end() || it->widget != w || !it->waiting) continue;
            it->waiting = false;
            apply(w, *it, colors);
        }
        return false;
    }

private:
    struct Waiting {
        QPointer<QWidget> root;
        QList<QPointer<QWidget>> widgets;
    };
    QHash<QWidget*, Waiting> m_waiting;
};

void state(QWidget* w, Stated s) {
    if (!w) return;
    s.widget = w;
    const QColor c = s.fixed.isValid() ? s.fixed : color(s.colorRole);
    if (s.role >= 0) applyFont(w, font(TextRole(s.role)));
    applyColor(w, c);
    stated().insert(w, std::move(s));
}

}  // namespace

const TextStyle& textStyle(TextRole role) { return kTable.styles[size_t(role)]; }

QFont font(TextRole role) {
    FontCache& c = fontCache();
    const QFont base = QApplication::font();
    if (!(base == c.base) || base.resolveMask() != c.base.resolveMask()) {
        c.base = base;
        c.built.fill(false);
    }
    const int i = int(role);
    if (!c.built[size_t(i)]) {
        c.fonts[size_t(i)] = build(kTable.styles[size_t(i)]);
        c.built[size_t(i)] = true;
    }
    return c.fonts[size_t(i)];
}

QColor color(ColorRole role) {
    switch (role) {
    case ColorRole::Inherit:
        return {};
    case ColorRole::Ink:
        return ToviraTheme::ink();
    case ColorRole::Muted:
        return ToviraTheme::muted();
    case ColorRole::Deep:
        return ToviraTheme::purpleDeep();
    case ColorRole::Primary:
        return ToviraTheme::purple();
    case ColorRole::OnBrand:
        return Qt::white;
    case ColorRole::OnBrandSoft:
        return white(0.9);
    case ColorRole::OnBrandDim:
        return white(0.85);
    case ColorRole::OnBrandFaint:
        return white(0.7);
    case ColorRole::Error:
        return QColor(0xEF, 0x44, 0x44);
    case ColorRole::ErrorSoft:
        return QColor(0xEF, 0x44, 0x44, 204);
    case ColorRole::Danger:
        return QColor(0xDC, 0x26, 0x26);
    case ColorRole::Pink:
        return QColor(0xDB, 0x27, 0x77);
    case ColorRole::Success:
        return QColor(0x05, 0x96, 0x69);
    case ColorRole::Caution:
        return QColor(0x92, 0x40, 0x0E);
    case ColorRole::FormError:
        return ToviraTheme::isDark() ? QColor(0xF8, 0x71, 0x71) : QColor(0xDC, 0x26, 0x26);
    }
    return {};
}

QFont scaled(const QFont& font, qreal factor, int minPx) {
    QFont f = font;
    if (f.pixelSize() > 0) f.setPixelSize(std::max(minPx, int(f.pixelSize() * factor)));
    else f.setPointSizeF(std::max(minPx * 0.75, f.pointSizeF() * factor));
    return f;
}

QFont fitted(TextRole role, qreal px) {
    TextStyle s = kTable.styles[size_t(role)];
    s.px = std::max<qreal>(1, px);
    return build(s);
}

void text(QWidget* w, TextRole role, ColorRole color) { state(w, Stated{{}, int(role), color, {}}); }

void textColor(QWidget* w, ColorRole color) {
    // Keeps a font role stated earlier.
    auto it = stated().find(w);
    const int role = it != stated().end() && it->widget == w ? it->role : -1;
    state(w, Stated{{}, role, color, {}});
}

void text(QWidget* w, TextRole role, const QColor& color) {
    state(w, Stated{{}, int(role), ColorRole::Inherit, color});
}

void restyle() {
    const std::array<QColor, kColors> colors = allColors();
    QHash<QWidget*, Stated>& all = stated();
    for (auto it = all.begin(); it != all.end();) {
        if (!it->widget) {
            it = all.erase(it);
            continue;
        }
        if (QWidget* hidden = hiddenRootOf(it->widget)) {
            if (!it->waiting) ShowWatch::instance().wait(hidden, it->widget);
            it->waiting = true;
        } else {
            it->waiting = false;
            apply(it->widget, *it, colors);
        }
        ++it;
    }
}

void applyTheme() {
    ToviraTheme::themeData().apply();
    restyle();
}

}  // namespace Theme
