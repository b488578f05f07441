#include "wallet/wallet_views.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <cmath>

#include "core/app_language.h"
#include "core/currency_service.h"
#include "core/remote_shop_api.h"
#include "core/text_keys.h"
#include "receipts/activity_icons.h"
#include "theme/motion.h"
#include "theme/start_styles.h"
#include "theme/surfaces.h"
#include "theme/text_roles.h"
#include "theme/tovira_theme.h"
#include "toolkit/network_images.h"
#include "wallet/wallet_library.h"

namespace {

const QColor kGreen(0xFF059669);
const QColor kRed(0xFFEF4444);
const QColor kOrange(0xFFF97316);

QLabel* wrappedLabel(const QString& name, QWidget* parent) {
    QLabel* l = StartStyles::plainLabel(name, parent);
    l->setWordWrap(true);
    return l;
}

}  // namespace

// ---- WalletPage

TitledPage::Look WalletPage::look(bool headerScrolls) {
    Look l;
    l.prefix = QStringLiteral("wallet");
    l.titlePx = 22;
    l.titleWeight = 900;
    l.bar = Theme::margins(Space::Large, Space::Row, Space::Page, Space::None);
    l.barSpacing = 4;
    l.body = Theme::margins(Space::Page, Space::Roomy, Space::Page, Space::Spread);
    l.headerScrolls = headerScrolls;
    return l;
}

WalletPage::WalletPage(TextKey title, QWidget* parent) : TitledPage(title, look(), parent) {}

WalletPage::WalletPage(TextKey title, const Look& look, QWidget* parent) : TitledPage(title, look, parent) {}

// ---- WalletCard

namespace {

RoundCard* paddedCard(QWidget* content, int padding) {
    auto* card = new RoundCard(WalletCard::kRadius);
    card->setObjectName(QStringLiteral("wallet_card"));
    auto* box = new QVBoxLayout(card);
    box->setContentsMargins(padding, padding, padding, padding);
    box->addWidget(content);
    return card;
}

}  // namespace

WalletCard::WalletCard(QWidget* content, int padding, qint64 seed, QWidget* parent)
    : SnowCap(paddedCard(content, padding), kRadius, kSnowDepth, seed, true, parent), m_content(content) {}

RoundCard* WalletCard::card() const { return static_cast<RoundCard*>(child()); }

// ---- WalletNotice

WalletNotice::WalletNotice(QString text, bool ok, QWidget* parent)
    : View(parent),
      m_text(std::move(text)),
      m_ok(ok),
      m_label(wrappedLabel(QStringLiteral("wallet_notice_text"), this)) {
    setObjectName(QStringLiteral("wallet_notice"));
    auto* box = new QVBoxLayout(this);
    // The space above is outside the painted box.
    box->setContentsMargins(Theme::space(Space::Row), Theme::space(Space::Row) + Theme::space(Space::Medium),
                            Theme::space(Space::Row), Theme::space(Space::Medium));
    box->addWidget(m_label);
    stateColour();
    refresh();
}

void WalletNotice::set(QString text, bool ok) {
    m_text = std::move(text);
    if (ok != m_ok) {
        m_ok = ok;
        stateColour();
    }
    refresh();
}

void WalletNotice::stateColour() {
    Theme::text(m_label, TextRole::SmallStrong, m_ok ? ColorRole::Success : ColorRole::Error);
}

QColor WalletNotice::colour() const { return m_ok ? kGreen : kRed; }

void WalletNotice::refresh() {
    m_label->setText(m_text);
    update();
}

void WalletNotice::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Motion::withOpacity(colour(), m_ok ? 0.10 : 0.08));
    p.drawRoundedRect(QRectF(rect()).adjusted(0, 12, 0, 0), Theme::radius(Radius::Field),
                      Theme::radius(Radius::Field));
}

// ---- WalletHint, SectionTitle

WalletHint::WalletHint(QString text, QWidget* parent)
    : View(parent), m_text(std::move(text)), m_label(wrappedLabel(QStringLiteral("wallet_hint_text"), this)) {
    setObjectName(QStringLiteral("wallet_hint"));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(m_label);
    Theme::text(m_label, TextRole::WalletHint, ColorRole::Muted);
    refresh();
}

void WalletHint::setText(QString text) {
    m_text = std::move(text);
    refresh();
}

void WalletHint::refresh() { m_label->setText(m_text); }

SectionTitle::SectionTitle(QString text, QWidget* parent)
    : View(parent), m_text(std::move(text)), m_label(wrappedLabel(QStringLiteral("wallet_section_text"), this)) {
    setObjectName(QStringLiteral("wallet_section"));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(Theme::margins(Space::Tight, Space::Broad, Space::Tight, Space::Medium));
    box->addWidget(m_label);
    Theme::text(m_label, TextRole::SectionTitle, ColorRole::Ink);
    refresh();
}

void SectionTitle::setText(QString text) {
    m_text = std::move(text);
    refresh();
}

void SectionTitle::refresh() { m_label->setText(m_text); }

// ---- SavingsAction

// Painted whole, so the fade covers the circle and the label alike.
class SavingsAction::Tile : public View {
public:
    Tile(Glyph icon, QString label, QColor colour, QWidget* parent = nullptr)
        : View(parent), m_icon(icon), m_label(std::move(label)), m_colour(colour) {
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }
    QString label() const { return m_label; }
    double opacity = 1;

    QSize sizeHint() const override {
        const QFontMetricsF fm(Theme::font(TextRole::LabelStrong));
        return {120, int(std::ceil(16 + 44 + 8 + 2 * fm.height() + 16))};
    }
    QSize minimumSizeHint() const override { return {64, sizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setLayoutDirection(layoutDirection());
        p.setOpacity(opacity);
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(QPen(ToviraTheme::border(), 1));
        p.setBrush(ToviraTheme::surface());
        p.drawRoundedRect(r, Theme::radius(Radius::Panel), Theme::radius(Radius::Panel));
        const QRectF circle(r.center().x() - 22, r.top() + 16, 44, 44);
        p.setPen(Qt::NoPen);
        p.setBrush(Motion::withOpacity(m_colour, 0.12));
        p.drawEllipse(circle);
        paintGlyph(p, m_icon, circle.adjusted(11, 11, -11, -11), m_colour, layoutDirection() == Qt::RightToLeft);
        const QFont f = Theme::font(TextRole::LabelStrong);
        p.setFont(f);
        p.setPen(Theme::color(ColorRole::Ink));
        const QFontMetricsF fm(f);
        const QRectF text(r.left() + 10, circle.bottom() + 8, r.width() - 20, 2 * fm.height());
        p.drawText(text, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, twoLines(fm, text.width()));
    }

private:
    // At most two lines, the second cut with an ellipsis.
    QString twoLines(const QFontMetricsF& fm, double width) const {
        const QRectF all = fm.boundingRect(QRectF(0, 0, width, 1e6), Qt::TextWordWrap, m_label);
        if (all.height() <= 2 * fm.height() + 0.5) return m_label;
        QString kept = m_label;
        while (kept.size() > 1 &&
               fm.boundingRect(QRectF(0, 0, width, 1e6), Qt::TextWordWrap, kept + QChar(0x2026)).height() >
                   2 * fm.height() + 0.5)
            kept.chop(1);
        return kept + QChar(0x2026);
    }

    Glyph m_icon;
    QString m_label;
    QColor m_colour;
};

SavingsAction::SavingsAction(Glyph icon, QString label, QColor colour, std::function<void()> onTap,
                             QWidget* parent)
    : PressableScale(new Tile(icon, label, colour), {}, parent) {
    m_tile = static_cast<Tile*>(child());
    setObjectName(QStringLiteral("savings_action"));
    setAccessibleName(label);
    setOnTap(std::move(onTap));
}

void SavingsAction::setOnTap(std::function<void()> onTap) {
    m_available = bool(onTap);
    m_tile->opacity = m_available ? 1.0 : kUnavailableOpacity;
    m_tile->update();
    PressableScale::setOnTap(std::move(onTap));
}

double SavingsAction::opacity() const { return m_tile->opacity; }

// ---- BankMark

BankMark::BankMark(QString logo, QColor colour, QString sign, double size, QWidget* parent)
    : View(parent),
      m_url(RemoteShopApi::payLogoUrl(logo)),
      m_colour(colour),
      m_sign(std::move(sign)),
      m_size(size) {
    setObjectName(QStringLiteral("bank_mark"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(m_sign);
    if (m_url.isEmpty()) return;
    const int width = int(std::lround(3 * size));
    NetworkImages& images = NetworkImages::shared();
    m_picture = images.cached(m_url, width);
    if (!m_picture.isNull() || images.failed(m_url)) return;
    images.load(m_url, width, this, [this](const QImage& image) {
        m_picture = image;
        update();
        Q_EMIT pictureSettled();
    });
}

QSize BankMark::sizeHint() const {
    const int side = int(std::ceil(m_size));
    return {side, side};
}

QFont BankMark::signFont() const { return Theme::fitted(TextRole::Initial, 0.3 * m_size); }

void BankMark::paintSign(QPainter& p, const QRectF& circle) const {
    p.setPen(Qt::NoPen);
    p.setBrush(m_colour);
    p.drawEllipse(circle);
    p.setFont(signFont());
    p.setPen(Qt::white);
    p.drawText(circle, Qt::AlignCenter | Qt::TextSingleLine, m_sign);
}

void BankMark::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box(0, 0, m_size, m_size);
    if (m_url.isEmpty()) {
        paintSign(p, box);
        return;
    }
    p.setPen(QPen(Motion::withOpacity(m_colour, 0.35), 1));
    p.setBrush(Qt::white);
    p.drawEllipse(box.adjusted(0.5, 0.5, -0.5, -0.5));
    const double pad = 0.08 * m_size;
    const QRectF inner = box.adjusted(pad, pad, -pad, -pad);
    if (m_picture.isNull()) {
        paintSign(p, inner);
        return;
    }
    QPainterPath clip;
    clip.addEllipse(inner);
    p.setClipPath(clip);
    // Fitted inside, never cropped.
    QSizeF shown = QSizeF(m_picture.size()).scaled(inner.size(), Qt::KeepAspectRatio);
    const QRectF target(inner.center() - QPointF(shown.width() / 2, shown.height() / 2), shown);
    p.drawImage(target, m_picture);
}

namespace {
WalletLibrary::BankLook lookOf(const QString& name) { return WalletLibrary::bankLook(name); }
}  // namespace

PayMethodMark::PayMethodMark(const QString& name, const QString& logo, double size, QWidget* parent)
    : BankMark(logo, lookOf(name).colour, lookOf(name).sign, size, parent) {
    setObjectName(QStringLiteral("pay_method_mark"));
}

// ---- TransferSummary

namespace {

// The half's icon on its tinted rounded square.
class SummaryIcon : public QWidget {
public:
    SummaryIcon(ActivityIcon icon, QColor colour, QWidget* parent)
        : QWidget(parent), m_icon(icon), m_colour(colour) {
        setFixedSize(36, 36);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Motion::withOpacity(m_colour, 0.12));
        p.drawRoundedRect(QRectF(rect()), Theme::radius(Radius::Field), Theme::radius(Radius::Field));
        const QRectF glyph(QPointF(8.5, 8.5), QSizeF(19, 19));
        paintActivityIcon(p, m_icon, glyph, m_colour);
    }

private:
    ActivityIcon m_icon;
    QColor m_colour;
};

// An amount kept left to right that shrinks to fit its width.
class FittedAmount : public QLabel {
public:
    explicit FittedAmount(QWidget* parent) : QLabel(parent) {
        setTextFormat(Qt::PlainText);
        setLayoutDirection(Qt::LeftToRight);
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const QFont base = font();
        const double need = QFontMetricsF(base).horizontalAdvance(text());
        const double factor = need > width() && need > 0 ? width() / need : 1.0;
        p.setFont(Theme::scaled(base, factor));
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(rect(), int(alignment()) | Qt::TextSingleLine, text());
    }
};

}  // namespace

TransferSummary::TransferSummary(double moneyIn, double moneyOut, QWidget* parent)
    : View(parent), m_in(moneyIn), m_out(moneyOut) {
    setObjectName(QStringLiteral("transfer_summary"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(Theme::margins(Space::Wide, Space::Row));
    row->setSpacing(0);
    m_inHalf = half(true, row);
    auto* divider = new QWidget(this);
    divider->setFixedSize(1, 34);
    divider->setObjectName(QStringLiteral("summary_divider"));
    row->addSpacing(Theme::space(Space::Medium));
    row->addWidget(divider);
    row->addSpacing(Theme::space(Space::Medium));
    m_outHalf = half(false, row);
    refresh();
}

TransferSummary::Half TransferSummary::half(bool in, QLayout* row) {
    auto* box = new QWidget(this);
    box->setObjectName(in ? QStringLiteral("summary_in") : QStringLiteral("summary_out"));
    auto* line = new QHBoxLayout(box);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(Theme::space(Space::Medium));
    line->addWidget(
        new SummaryIcon(in ? ActivityIcon::SouthWest : ActivityIcon::NorthEast, in ? kGreen : kOrange, box));
    auto* column = new QVBoxLayout;
    column->setSpacing(0);
    Half h{StartStyles::plainLabel(in ? QStringLiteral("summary_in_label") : QStringLiteral("summary_out_label"),
                                   box),
           new FittedAmount(box)};
    h.amount->setObjectName(in ? QStringLiteral("summary_in_amount") : QStringLiteral("summary_out_amount"));
    Theme::text(h.label, TextRole::ActionLabel, ColorRole::Muted);
    Theme::text(h.amount, TextRole::ItemName, ColorRole::Ink);
    column->addWidget(h.label);
    column->addWidget(h.amount);
    line->addLayout(column, 1);
    static_cast<QHBoxLayout*>(row)->addWidget(box, 1);
    return h;
}

void TransferSummary::set(double moneyIn, double moneyOut) {
    m_in = moneyIn;
    m_out = moneyOut;
    refresh();
}

void TransferSummary::refresh() {
    m_inHalf.label->setText(AppLanguage::translate(Tk::hist_total_in));
    m_outHalf.label->setText(AppLanguage::translate(Tk::hist_total_out));
    m_inHalf.amount->setText(CurrencyService::format(m_in));
    m_outHalf.amount->setText(CurrencyService::format(m_out));
    const Qt::Alignment start = WalletLibrary::startAlign(this) | Qt::AlignVCenter;
    m_inHalf.amount->setAlignment(start);
    m_outHalf.amount->setAlignment(start);
    update();
}

void TransferSummary::paintEvent(QPaintEvent*) {
    RoundCard::paint(this, 20);
    QPainter p(this);
    if (auto* d = findChild<QWidget*>(QStringLiteral("summary_divider")))
        p.fillRect(d->geometry(), ToviraTheme::border());
}

// ---- GroupFormatter

GroupFormatter::GroupFormatter(int groupSize, QString separator, bool once, int maxDigits, QObject* parent)
    : QValidator(parent),
      m_groupSize(std::max(1, groupSize)),
      m_separator(std::move(separator)),
      m_once(once),
      m_maxDigits(maxDigits) {}

QString GroupFormatter::format(const QString& typed) const {
    QString out;
    int i = 0;
    for (QChar c : typed) {
        // ASCII digits only: other digit forms go too.
        if (c < u'0' || c > u'9') continue;
        if (m_maxDigits > 0 && i >= m_maxDigits) break;
        if (i > 0 && i % m_groupSize == 0 && (!m_once || i == m_groupSize) && !m_separator.isEmpty())
            out += m_separator;
        out += c;
        ++i;
    }
    return out;
}

QValidator::State GroupFormatter::validate(QString& input, int& pos) const {
    input = format(input);
    pos = int(input.size());
    return Acceptable;
}

GroupFormatter* GroupFormatter::attach(QLineEdit* field, int groupSize, QString separator, bool once,
                                       int maxDigits) {
    auto* f = new GroupFormatter(groupSize, std::move(separator), once, maxDigits, field);
    field->setValidator(f);
    field->setLayoutDirection(Qt::LeftToRight);
    field->setInputMethodHints(field->inputMethodHints() | Qt::ImhDigitsOnly);
    if (!field->text().isEmpty()) field->setText(f->format(field->text()));
    return f;
}

GroupFormatter* GroupFormatter::cardNumber(QLineEdit* field) {
    return attach(field, 4, QStringLiteral(" "), false, 16);
}

GroupFormatter* GroupFormatter::expiry(QLineEdit* field) { return attach(field, 2, QStringLiteral("/"), true, 4); }

FieldGlyphButton::FieldGlyphButton(Glyph glyph, const QString& name, Colour accent, Colour ring, QWidget* parent)
    : QToolButton(parent), m_glyph(glyph), m_accent(accent), m_ring(ring) {
    setObjectName(name);
    setFixedSize(44, 44);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAutoRaise(true);
}

void FieldGlyphButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor accent = m_accent();
    const bool lit = isEnabled() && (underMouse() || isDown() || hasFocus());
    p.setPen(hasFocus() ? QPen(m_ring(), 1.5) : QPen(Qt::NoPen));
    p.setBrush(Motion::withOpacity(accent, isDown() ? 0.22 : lit ? 0.16 : 0.10));
    p.drawEllipse(QRectF(rect()).adjusted(2, 2, -2, -2));
    paintGlyph(p, m_glyph, QRectF(12, 12, 20, 20), isEnabled() ? accent : Motion::withOpacity(accent, 0.38));
}
