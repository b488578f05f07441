#include "theme/limit_hint.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

#include "core/app_language.h"
#include "core/currency_service.h"
#include "core/json.h"
#include "theme/motion.h"
#include "theme/start_styles.h"
#include "theme/text_roles.h"
#include "theme/tovira_theme.h"
#include "toolkit/flow_layout.h"

namespace {

const QColor kRed(0xEF, 0x44, 0x44);
const QColor kOrange(0xF9, 0x73, 0x16);

// Left to right inside any paragraph: amounts keep the order of their parts.
QString ltr(const QString& s) { return QChar(0x2066) + s + QChar(0x2069); }

QString percentText(double v) {
    if (v == std::floor(v) && std::abs(v) < 1e15) return QString::number(qint64(v));
    return JsonRead::qstr(JsonRead::realText(v));
}

}  // namespace

// ---- rows of the breakdown

class FeeBreakdown::SumRow : public QWidget {
public:
    SumRow(const QString& name, QWidget* parent) : QWidget(parent) {
        setObjectName(name);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        label = StartStyles::plainLabel(QStringLiteral("sum_label"), this);
        value = StartStyles::plainLabel(QStringLiteral("sum_value"), this);
        value->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
        row->addWidget(label, 1);
        row->addWidget(value);
    }
    void set(const QString& l, const QString& v, bool isLtr, bool bold, const QColor& color = {}) {
        label->setText(l);
        value->setText(isLtr ? ltr(v) : v);
        const TextRole role = bold ? TextRole::SummaryValue : TextRole::Label;
        for (QLabel* w : {label, value}) {
            if (color.isValid()) Theme::text(w, role, color);
            else Theme::text(w, role, bold ? ColorRole::Deep : ColorRole::Ink);
        }
    }
    QLabel* label;
    QLabel* value;
};

FeeBreakdown::FeeBreakdown(double amount, double fee, FeeSide side, QWidget* parent)
    : View(parent), m_amount(amount), m_fee(fee), m_side(side) {
    setObjectName(QStringLiteral("fee_breakdown"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(Theme::margins(Space::Wide, Space::Row));
    column->setSpacing(Theme::space(Space::Gap));
    m_receive = new SumRow(QStringLiteral("sum_receive"), this);
    m_feeRow = new SumRow(QStringLiteral("sum_fee"), this);
    m_total = new SumRow(QStringLiteral("sum_total"), this);
    for (SumRow* r : {m_receive, m_feeRow, m_total}) column->addWidget(r);
    refresh();
}

double FeeBreakdown::total(double amount, double fee, FeeSide side) {
    const double t = side == FeeSide::receive ? amount - fee : amount + fee;
    return std::max(0.0, t);
}

void FeeBreakdown::setValues(double amount, double fee, FeeSide side) {
    m_amount = amount;
    m_fee = fee;
    m_side = side;
    refresh();
}

void FeeBreakdown::refresh() {
    m_receive->setVisible(m_side == FeeSide::request);
    if (m_side == FeeSide::request)
        m_receive->set(AppLanguage::translate(Tk::fee_you_receive), CurrencyService::formatIqd(m_amount), true,
                       false);
    if (m_fee > 0) {
        const QString sign = m_side == FeeSide::receive ? QStringLiteral("\u2212") : QStringLiteral("+");
        m_feeRow->set(AppLanguage::translate(Tk::fee_label), sign + CurrencyService::formatIqd(m_fee), true, false,
                      kOrange);
    } else {
        m_feeRow->set(AppLanguage::translate(Tk::fee_label), AppLanguage::translate(Tk::no_fee), false, false,
                      ToviraTheme::muted());
    }
    const TextKey totalKey = m_side == FeeSide::pay       ? Tk::fee_taken_from_you
                             : m_side == FeeSide::receive ? Tk::fee_reaches_you
                                                          : Tk::fee_they_pay;
    m_total->set(AppLanguage::translate(totalKey), CurrencyService::formatIqd(total(m_amount, m_fee, m_side)),
                 true, true);
    update();
}

void FeeBreakdown::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor primary = ToviraTheme::purple();
    p.setPen(QPen(Motion::withOpacity(primary, 0.12), 1));
    p.setBrush(Motion::withOpacity(primary, 0.06));
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), Theme::radius(Radius::Tile),
                      Theme::radius(Radius::Tile));
}

// ---- pills and the warning

// An icon, an optional label and a left-to-right value on a tinted box: the
// capsule pills in the palette's deep colour, the red warning box.
class LimitHint::Pill : public QWidget {
public:
    enum class Kind { Pill, Warning };

    Pill(const QString& name, Glyph glyph, Kind kind, QWidget* parent)
        : QWidget(parent), m_glyph(glyph), m_kind(kind) {
        setObjectName(name);
        const bool warning = kind == Kind::Warning;
        const QString part = warning ? QStringLiteral("warning_") : QStringLiteral("pill_");
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(warning ? Theme::space(Space::Row) : Theme::space(Space::Medium),
                                warning ? Theme::space(Space::Medium) : Theme::space(Space::Snug),
                                warning ? Theme::space(Space::Row) : Theme::space(Space::Medium),
                                warning ? Theme::space(Space::Medium) : Theme::space(Space::Snug));
        row->setSpacing(warning ? Theme::space(Space::Gap) : Theme::space(Space::Snug));
        icon = new QLabel(this);
        label = StartStyles::plainLabel(part + QStringLiteral("label"), this);
        value = StartStyles::plainLabel(part + QStringLiteral("value"), this);
        label->setWordWrap(warning);
        row->addWidget(icon);
        row->addWidget(label, warning ? 1 : 0);
        row->addWidget(value);
    }
    void set(const QString& l, const QString& v) {
        const bool warning = m_kind == Kind::Warning;
        const QColor color = warning ? kRed : ToviraTheme::purpleDeep();
        icon->setPixmap(glyphPixmap(m_glyph, color, warning ? 18 : 14, devicePixelRatioF()));
        label->setText(l);
        label->setVisible(!l.isEmpty());
        value->setText(ltr(v));
        for (QLabel* w : {label, value})
            Theme::text(w, warning ? TextRole::Label : TextRole::ActionLabel,
                        warning ? ColorRole::Error : ColorRole::Deep);
        update();
    }
    QLabel* icon;
    QLabel* label;
    QLabel* value;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        const bool warning = m_kind == Kind::Warning;
        p.setBrush(Motion::withOpacity(warning ? kRed : ToviraTheme::purple(), 0.08));
        const double radius = warning ? 14.0 : height() / 2.0;
        p.drawRoundedRect(QRectF(rect()), radius, radius);
    }

private:
    Glyph m_glyph;
    Kind m_kind;
};

// ---- the hint

LimitHint::LimitHint(QString limitKey, bool showRange, QLineEdit* controller, FeeSide side, QWidget* parent)
    : View(parent), m_key(std::move(limitKey)), m_showRange(showRange), m_controller(controller), m_side(side) {
    setObjectName(QStringLiteral("limit_hint"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (!controller) column->addSpacing(Theme::space(Space::Gap));
    m_pillBox = new QWidget(this);
    m_pills = new FlowLayout(m_pillBox, 6, 6);
    m_pills->setContentsMargins(0, 0, 0, 0);
    m_range = new Pill(QStringLiteral("limit_range_pill"), Glyph::SwapVert, Pill::Kind::Pill, m_pillBox);
    m_fee = new Pill(QStringLiteral("limit_fee_pill"), Glyph::Percent, Pill::Kind::Pill, m_pillBox);
    m_pills->addWidget(m_range);
    m_pills->addWidget(m_fee);
    column->addWidget(m_pillBox);
    m_gap = new QWidget(this);
    m_gap->setFixedHeight(8);
    column->addWidget(m_gap);
    m_warning = new Pill(QStringLiteral("limit_warning"), Glyph::ErrorOutline, Pill::Kind::Warning, this);
    column->addWidget(m_warning);
    m_breakdown = new FeeBreakdown(0, 0, side, this);
    column->addWidget(m_breakdown);
    setVisible(false);
    if (m_controller) connect(m_controller, &QLineEdit::textChanged, this, &LimitHint::rebuildBelow);
    start();
}

QCoro::Task<> LimitHint::start() {
    QPointer<LimitHint> self(this);
    const Json limits = co_await WalletLimits::load();
    if (!self) co_return;
    const Json& entry = JsonRead::at(limits, JsonRead::utf8(m_key));
    // An entry that is not an object shows nothing, as a missing one does.
    if (!entry.is_object()) co_return;
    m_hasEntry = true;
    m_entry = LimitEntry::fromJson(entry);
    refresh();
}

QString LimitHint::rangeLabel(const LimitEntry& e) {
    if (e.minIqd > 0 && e.maxIqd > 0) return {};
    if (e.minIqd > 0) return AppLanguage::translate(Tk::limit_min);
    if (e.maxIqd > 0) return AppLanguage::translate(Tk::limit_max);
    return {};
}

QString LimitHint::rangeValue(const LimitEntry& e) {
    if (e.minIqd > 0 && e.maxIqd > 0)
        return CurrencyService::formatIqd(e.minIqd) + QStringLiteral(" \u2013 ") +
               CurrencyService::formatIqd(e.maxIqd);
    if (e.minIqd > 0) return CurrencyService::formatIqd(e.minIqd);
    if (e.maxIqd > 0) return CurrencyService::formatIqd(e.maxIqd);
    return {};
}

QString LimitHint::feeValue(const LimitEntry& e) {
    QStringList parts;
    if (e.feePercent > 0) parts << percentText(e.feePercent) + u'%';
    if (e.feeFixedIqd > 0) parts << CurrencyService::formatIqd(e.feeFixedIqd);
    return parts.join(QStringLiteral(" + "));
}

double LimitHint::typedAmount(const QString& text) {
    QString s = text.trimmed();
    s.remove(u',');
    const std::optional<double> v = JsonRead::parseNumber(JsonRead::utf8(s));
    return v && std::isfinite(*v) ? *v : 0.0;
}

void LimitHint::refresh() {
    if (!m_hasEntry) return;
    const bool range = m_showRange && (m_entry.minIqd > 0 || m_entry.maxIqd > 0);
    const bool fee = m_entry.feePercent > 0 || m_entry.feeFixedIqd > 0;
    m_range->setVisible(range);
    if (range) m_range->set(rangeLabel(m_entry), rangeValue(m_entry));
    m_fee->setVisible(fee);
    if (fee) m_fee->set(AppLanguage::translate(Tk::fee_label), feeValue(m_entry));
    m_pillBox->setVisible(range || fee);
    rebuildBelow();
}

void LimitHint::rebuildBelow() {
    if (!m_hasEntry) return;
    const bool pills = !m_pillBox->isHidden();
    bool warning = false, breakdown = false;
    if (m_controller) {
        const double amount = typedAmount(m_controller->text());
        if (amount > 0 && m_entry.minIqd > 0 && amount < m_entry.minIqd) {
            warning = true;
            m_warning->set(AppLanguage::translate(Tk::limit_min_is), CurrencyService::formatIqd(m_entry.minIqd));
        } else if (amount > 0 && m_entry.maxIqd > 0 && amount > m_entry.maxIqd) {
            warning = true;
            m_warning->set(AppLanguage::translate(Tk::limit_max_is), CurrencyService::formatIqd(m_entry.maxIqd));
        } else if (amount > 0) {
            breakdown = true;
            m_breakdown->setValues(amount, WalletLimits::feeIqd(m_entry, amount), m_side);
        }
    }
    m_warning->setVisible(warning);
    m_breakdown->setVisible(breakdown);
    m_gap->setVisible(pills && (warning || breakdown));
    setVisible(pills || warning || breakdown);
}
