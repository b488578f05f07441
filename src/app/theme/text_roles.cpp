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

// Sizes in logical pixels, weights as in CSS.
constexpr Row kTable[] = {
    {TextRole::Countdown, {34, 900}},
    {TextRole::Balance, {34, 900, 0, -0.5}},
    {TextRole::BalanceMask, {34, 900, 0, 3}},
    {TextRole::AmountEntry, {32, 900}},
    {TextRole::HeroAmount, {30, 900}},
    {TextRole::SplashName, {30, 900, 0, -0.5}},
    {TextRole::BrandName, {26, 900}},
    {TextRole::AuthTitle, {22, 900}},
    {TextRole::BackGlyph, {22, 700}},
    {TextRole::PageTitle, {20, 900}},
    {TextRole::DialogTitle, {19, 900}},
    {TextRole::SheetTitle, {18, 900}},
    {TextRole::ProfileName, {18, 900}},
    {TextRole::DrawerName, {18, 800}},
    {TextRole::TotalValue, {18, 900}},
    {TextRole::StepTitle, {17, 900}},
    {TextRole::SectionTitle, {16, 900}},
    {TextRole::AmountSuffix, {16, 700}},
    {TextRole::ReceiptHeadline, {16, 800}},
    {TextRole::PrimaryButton, {16, 900}},
    {TextRole::CardTitle, {15.5, 900}},
    {TextRole::FlowButton, {15.5, 800}},
    {TextRole::ListHeading, {15, 800}},
    {TextRole::MainButton, {15, 800}},
    {TextRole::ItemName, {15, 900}},
    {TextRole::ItemTitle, {15, 700}},
    {TextRole::SecondaryButton, {15, 700}},
    {TextRole::FieldText, {15, 500}},
    {TextRole::Lead, {15, 500}},
    {TextRole::RowTitle, {14.5, 800}},
    {TextRole::SummaryValue, {14.5, 900}},
    {TextRole::RowLabel, {14.5, 700}},
    {TextRole::Heading, {14, 900}},
    {TextRole::Action, {14, 800}},
    {TextRole::Link, {14, 700}},
    {TextRole::Toggle, {14, 600}},
    {TextRole::Subtitle, {14, 500}},
    {TextRole::Value, {13.5, 800}},
    {TextRole::Banner, {13.5, 700}},
    {TextRole::Notice, {13.5, 600}},
    {TextRole::Caption, {13.5, 500}},
    {TextRole::LabelStrong, {13, 800}},
    {TextRole::Label, {13, 700}},
    {TextRole::LabelSoft, {13, 600}},
    {TextRole::Body, {13, 500}},
    {TextRole::BodyPlain, {13, 400}},
    {TextRole::Badge, {12.5, 800}},
    {TextRole::SmallStrong, {12.5, 700}},
    {TextRole::Small, {12.5, 600}},
    {TextRole::Detail, {12.5, 500}},
    {TextRole::Chip, {12, 800}},
    {TextRole::ActionLabel, {12, 700}},
    {TextRole::Error, {12, 600}},
    {TextRole::Hint, {12, 500}},
    {TextRole::Pill, {11.5, 800}},
    {TextRole::Tab, {11.5, 700}},
    {TextRole::Tag, {11.5, 600}},
    {TextRole::Meta, {11.5, 500}},
    {TextRole::Micro, {11, 800}},
    {TextRole::Stamp, {10, 900}},
    {TextRole::PillSmall, {10.5, 700}},
    {TextRole::Initial, {16, 900}},
    {TextRole::Code, {15, 900, 0, 0, true}},
    {TextRole::BarTitle, {18, 700}},
    {TextRole::Category, {10, 700}},
    {TextRole::TypeBadge, {9, 900}},
    {TextRole::CountBadge, {9, 700}},
    {TextRole::Emphasis, {0, 800}},
    {TextRole::Fine, {12, 400}},
    {TextRole::OldPrice, {12, 700, 0, 0, false, true}},
    {TextRole::CountBubble, {11, 900}},
    {TextRole::CountBubbleSmall, {9.5, 900}},
    {TextRole::CardCode, {18, 900, 0, 0.6}},
    {TextRole::HeaderName, {17, 800}},
    {TextRole::TileName, {13, 900}},
    {TextRole::ScreenTitle, {24, 900}},
    {TextRole::KeyDigit, {26, 700}},
    {TextRole::SlideText, {15.5, 500}},
    {TextRole::CodeEntry, {24, 800, 0, 8}},
    {TextRole::CardBrand, {19, 700}},
    {TextRole::CardCaption, {9.5, 500, 0, 1}},
    {TextRole::CardNumber, {21, 900, 0, 2.2}},
    {TextRole::CardCountdown, {28, 900, 0, 1.5}},
    {TextRole::WalletHint, {12.5, 600, 1.4}},
    {TextRole::CardEntry, {17, 900, 0, 1.2}},
    {TextRole::CountdownTitle, {18, 700}},
    {TextRole::CountdownNumber, {112, 900, 1.0}},
    {TextRole::CelebrationYear, {96, 900, 1.0}},
    {TextRole::CelebrationWish, {22, 900, 1.45}},
    {TextRole::LuckButton, {18, 900}},
    {TextRole::LuckStatus, {17, 800}},
    {TextRole::LuckHeading, {16, 700}},
    {TextRole::LuckText, {15, 700, 1.5}},
    {TextRole::GiftAmount, {40, 900}},
    {TextRole::GiftNote, {14, 500, 1.45}},
    {TextRole::YearWatermark, {84, 900, 1.0}},
    {TextRole::BannerWish, {12, 500, 1.35}},
    {TextRole::GiftLine, {14, 800}},
    {TextRole::VoucherCode, {15, 900, 0, 1}},
    {TextRole::VoucherCodeLarge, {22, 900, 0, 2}},
    {TextRole::SantaGreeting, {15, 900}},
    {TextRole::SantaNote, {17, 800, 1.5}},
    {TextRole::SantaButton, {15, 900}},
    {TextRole::GameTitle, {17, 900, 0, 1.2}},
    {TextRole::GamePrize, {28, 900}},
    {TextRole::GamePitch, {12.5, 700, 1.4}},
    {TextRole::GameBadge, {11.5, 900, 0, 0.5}},
    {TextRole::GameClock, {20, 900}},
    {TextRole::GameButton, {15, 900, 0, 0.5}},
    {TextRole::BannerLine, {12.5, 400, 1.4}},
    {TextRole::GameHint, {12, 600}},
};
constexpr int kRoles = int(std::size(kTable));
constexpr size_t kColors = size_t(ColorRole::FormError) + 1;

constexpr bool tableInOrder() {
    for (int i = 0; i < kRoles; ++i)
        if (int(kTable[i].role) != i) return false;
    return true;
}
static_assert(tableInOrder(), "one row per TextRole, in the enum's order");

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

const TextStyle& textStyle(TextRole role) { return kTable[int(role)].style; }

QFont font(TextRole role) {
    FontCache& c = fontCache();
    const QFont base = QApplication::font();
    if (!(base == c.base) || base.resolveMask() != c.base.resolveMask()) {
        c.base = base;
        c.built.fill(false);
    }
    const int i = int(role);
    if (!c.built[size_t(i)]) {
        c.fonts[size_t(i)] = build(kTable[i].style);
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
    TextStyle s = kTable[int(role)].style;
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
