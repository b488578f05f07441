#include "theme/card_request_sheet.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/app_language.h"
#include "core/json.h"
#include "core/text_keys.h"
#include "theme/card_request_model.h"
#include "theme/esim_panel.h"
#include "theme/glyphs.h"
#include "theme/motion.h"
#include "theme/pos_print_button.h"
#include "theme/start_styles.h"
#include "theme/tap_box.h"
#include "theme/text_roles.h"
#include "theme/tovira_theme.h"
#include "toolkit/animation_preference.h"
#include "toolkit/clipboard.h"
#include "toolkit/clock.h"
#include "toolkit/frame_ticker.h"
#include "toolkit/navigator.h"
#include "toolkit/progress_circle.h"
#include "toolkit/snack_bar.h"

namespace {

const QString kPending = QStringLiteral("pending");
const QString kDone = QStringLiteral("done");
const QString kRefunded = QStringLiteral("refunded");
const QColor kGreen(0x05, 0x96, 0x69);
const QColor kBlue(0x0E, 0xA5, 0xE9);

QColor statusColor(const QString& status) {
    if (status == kDone) return kGreen;
    if (status == kRefunded) return kBlue;
    return ToviraTheme::purple();
}

Glyph statusGlyph(const QString& status) {
    if (status == kDone) return Glyph::Check;
    if (status == kRefunded) return Glyph::Replay;
    return Glyph::Bolt;
}

}  // namespace

// The round status badge; it breathes while the request waits.
class CardRequestSheet::Emblem : public QWidget {
public:
    static constexpr int kDiameter = 84;
    static constexpr int kPad = 26;
    static constexpr int kPulseMs = 1200;

    explicit Emblem(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("creq_emblem"));
        setFixedSize(kDiameter + 2 * kPad, kDiameter + 2 * kPad);
    }

    void set(const QColor& color, Glyph glyph, bool pulsing) {
        if (color != m_color) m_shadow = QImage();
        m_color = color;
        m_glyph = glyph;
        m_pulsing = pulsing;
        if (pulsing && !m_pulseId && !AnimationPreference::disableAnimations()) {
            m_pulseStart = Clock::monotonicMs();
            m_pulseId = FrameTicker::subscribe(this, [this](qint64 now) {
                m_phaseMs = now - m_pulseStart;
                update();
            });
        } else if (!pulsing && m_pulseId) {
            FrameTicker::unsubscribe(m_pulseId);
            m_pulseId = 0;
        }
        update();
    }

    bool isPulsing() const { return m_pulsing; }

    // 0.92 to 1.06 and back, eased both ways; 1 when still.
    double scale() const {
        if (!m_pulsing) return 1.0;
        const qint64 t = m_phaseMs % (2 * kPulseMs);
        const double f = t < kPulseMs ? double(t) / kPulseMs : double(2 * kPulseMs - t) / kPulseMs;
        return 0.92 + (1.06 - 0.92) * Motion::cubicBezier(0.42, 0, 0.58, 1, f);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QPointF centre(width() / 2.0, height() / 2.0 - 5);
        p.translate(centre);
        const double s = scale();
        p.scale(s, s);
        const QRectF disc(-kDiameter / 2.0, -kDiameter / 2.0, kDiameter, kDiameter);
        if (m_shadow.isNull())
            m_shadow = StartStyles::shadowImage(
                disc.size(), [](QPainter& sp, const QRectF& r) { sp.drawEllipse(r); },
                Motion::withOpacity(m_color, 0.35), 24, &m_shadowPad);
        p.drawImage(disc.topLeft() + QPointF(-m_shadowPad, 10 - m_shadowPad), m_shadow);
        QLinearGradient g(disc.topLeft(), disc.topRight());
        g.setColorAt(0, m_color);
        g.setColorAt(1, ToviraTheme::lerp(m_color, Qt::black, 0.2));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawEllipse(disc);
        paintGlyph(p, m_glyph, QRectF(-22, -22, 44, 44), Qt::white);
    }

private:
    QColor m_color;
    Glyph m_glyph = Glyph::Bolt;
    bool m_pulsing = false;
    int m_pulseId = 0;
    qint64 m_pulseStart = 0;
    qint64 m_phaseMs = 0;
    QImage m_shadow;
    int m_shadowPad = 0;
};

// The delivered code; a tap anywhere on it copies the code.
class CardRequestSheet::CodeBox : public TapBox {
public:
    CodeBox(QString code, QWidget* parent) : TapBox(parent), m_code(std::move(code)) {
        setObjectName(QStringLiteral("creq_code_box"));
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(Theme::margins(Space::Large, Space::Wide, Space::Wide, Space::Wide));
        row->setSpacing(Theme::space(Space::Medium));
        m_text = StartStyles::plainLabel(QStringLiteral("creq_code"), this);
        m_text->setWordWrap(true);
        m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // Codes read left to right in every language.
        m_text->setLayoutDirection(Qt::LeftToRight);
        m_text->setAlignment(Qt::AlignLeft | Qt::AlignAbsolute | Qt::AlignVCenter);
        m_text->setCursor(Qt::PointingHandCursor);
        m_text->installEventFilter(this);
        Theme::text(m_text, TextRole::CardCode, ColorRole::Ink);
        row->addWidget(m_text, 1);
        m_icon = new QLabel(this);
        m_icon->setObjectName(QStringLiteral("creq_copy"));
        row->addWidget(m_icon, 0, Qt::AlignVCenter);
        refresh();
    }

    void refresh() {
        m_text->setText(QChar(0x200E) + m_code);
        m_icon->setPixmap(glyphPixmap(Glyph::Copy, kGreen, 20, devicePixelRatioF()));
        update();
    }

protected:
    void tap() override {
        Clipboard::setText(m_code);
        Haptics::selectionClick();
        if (SnackBarHost* host = SnackBarHost::of(this))
            host->show({AppLanguage::translate(Tk::creq_copied), {}, {}, 1500});
    }
    bool eventFilter(QObject* o, QEvent* e) override {
        // The code stays selectable; a click that selected nothing is a tap.
        if (o == m_text && e->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton && !m_text->hasSelectedText())
            tap();
        return false;
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const double alpha = isPressed() ? 0.18 : isHovered() ? 0.14 : 0.10;
        p.setBrush(Motion::withOpacity(kGreen, alpha));
        p.setPen(hasFocus() ? QPen(kGreen, 1.6) : Qt::NoPen);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.8, 0.8, -0.8, -0.8), Theme::radius(Radius::Card),
                          Theme::radius(Radius::Card));
    }

private:
    QString m_code;
    QLabel* m_text;
    QLabel* m_icon;
};

// A tinted note with an icon at the start.
class CardRequestSheet::InfoBox : public QWidget {
public:
    explicit InfoBox(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("creq_info"));
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(Theme::margins(Space::Wide));
        row->setSpacing(Theme::space(Space::Medium));
        m_icon = new QLabel(this);
        row->addWidget(m_icon, 0, Qt::AlignTop);
        m_text = StartStyles::plainLabel(QStringLiteral("creq_info_text"), this);
        m_text->setWordWrap(true);
        Theme::text(m_text, TextRole::Notice, ColorRole::Ink);
        row->addWidget(m_text, 1, Qt::AlignTop);
    }

    void set(const QColor& color, Glyph glyph, const QString& text) {
        m_color = color;
        m_icon->setPixmap(glyphPixmap(glyph, color, 20, devicePixelRatioF()));
        m_text->setText(text);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(Motion::withOpacity(m_color, 0.10));
        p.setPen(QPen(Motion::withOpacity(m_color, 0.25), 1.0));
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), Theme::radius(Radius::Card),
                          Theme::radius(Radius::Card));
    }

private:
    QColor m_color;
    QLabel* m_icon;
    QLabel* m_text;
};

CardRequestSheet::CardRequestSheet(qint64 requestId, QString name, QString price, QString category,
                                   QWidget* parent)
    : CardRequestSheet(new CardRequestModel(requestId), std::move(name), std::move(price), std::move(category),
                       parent) {}

CardRequestSheet::CardRequestSheet(CardRequestModel* model, QString name, QString price, QString category,
                                   QWidget* parent)
    : ScrollingSheet(parent),
      m_model(model),
      m_name(std::move(name)),
      m_price(std::move(price)),
      m_category(std::move(category)) {
    m_model->setParent(this);
    m_model->setShown([this] { return StartStyles::onStack(this); });
    setObjectName(QStringLiteral("card_request_sheet"));
    // A code with its eSIM panel is tall: what does not fit scrolls.
    scrollArea()->setObjectName(QStringLiteral("creq_scroll"));
    QVBoxLayout* column = this->column();
    column->setContentsMargins(Theme::margins(Space::Broad, Space::None, Space::Broad, Space::Broad));

    m_emblem = new Emblem(this);
    column->addWidget(m_emblem, 0, Qt::AlignHCenter);

    m_title = StartStyles::plainLabel(QStringLiteral("creq_title"), this);
    Theme::text(m_title, TextRole::PageTitle, ColorRole::Ink);
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setWordWrap(true);
    column->addWidget(m_title);
    column->addSpacing(Theme::space(Space::Small));
    m_nameLabel = StartStyles::plainLabel(QStringLiteral("creq_name"), this);
    Theme::text(m_nameLabel, TextRole::ListHeading, ColorRole::Deep);
    m_nameLabel->setAlignment(Qt::AlignCenter);
    m_nameLabel->setWordWrap(true);
    column->addWidget(m_nameLabel);
    column->addSpacing(Theme::space(Space::Hair));
    m_priceLabel = StartStyles::plainLabel(QStringLiteral("creq_price"), this);
    Theme::text(m_priceLabel, TextRole::Banner, ColorRole::Muted);
    m_priceLabel->setAlignment(Qt::AlignCenter);
    m_priceLabel->setLayoutDirection(Qt::LeftToRight);
    column->addWidget(m_priceLabel);
    column->addSpacing(Theme::space(Space::Roomy));

    m_info = new InfoBox(this);
    column->addWidget(m_info);

    m_waitRow = new QWidget(this);
    m_waitRow->setObjectName(QStringLiteral("creq_wait_row"));
    auto* wait = new QHBoxLayout(m_waitRow);
    wait->setContentsMargins(Theme::margins(Space::None, Space::Wide, Space::None, Space::None));
    wait->setSpacing(Theme::space(Space::Gap));
    wait->addStretch(1);
    m_spinner = new ProgressCircle(16, 2, m_waitRow);
    wait->addWidget(m_spinner, 0, Qt::AlignVCenter);
    m_clock = StartStyles::plainLabel(QStringLiteral("creq_clock"), m_waitRow);
    Theme::text(m_clock, TextRole::ItemName, ColorRole::Ink);
    m_clock->setLayoutDirection(Qt::LeftToRight);
    wait->addWidget(m_clock, 0, Qt::AlignVCenter);
    wait->addStretch(1);
    // The digits stay in their order whichever way the page reads.
    m_waitRow->setLayoutDirection(Qt::LeftToRight);
    column->addWidget(m_waitRow);

    column->addSpacing(Theme::space(Space::Roomy));
    m_button = new QPushButton(this);
    m_button->setObjectName(QStringLiteral("creq_button"));
    m_button->setProperty("variant", QStringLiteral("filled"));
    m_button->setMinimumHeight(52);
    m_button->setCursor(Qt::PointingHandCursor);
    m_button->setDefault(true);
    connect(m_button, &QPushButton::clicked, this, [this] {
        if (Navigator* nav = Navigator::of(this)) nav->popIfCurrent(this);
    });
    column->addWidget(m_button);

    connect(m_model, &CardRequestModel::ticked, this, [this] { m_clock->setText(clockText(m_model->elapsed())); });
    connect(m_model, &CardRequestModel::decided, this, [this] {
        Haptics::mediumImpact();
        showStatus();
    });
    // No poll at once: the first one comes after a full period.
    m_model->start();
    showStatus();
}

const QString& CardRequestSheet::status() const { return m_model->status(); }
const QString& CardRequestSheet::code() const { return m_model->code(); }
const QString& CardRequestSheet::note() const { return m_model->note(); }
int CardRequestSheet::elapsed() const { return m_model->elapsed(); }
bool CardRequestSheet::polling() const { return m_model->polling(); }
bool CardRequestSheet::waitingForAnswer() const { return m_model->waitingForAnswer(); }

QString CardRequestSheet::clockText(int seconds) {
    seconds = std::max(0, seconds);
    return QStringLiteral("%1:%2")
        .arg(seconds / 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

void CardRequestSheet::showStatus() {
    const bool done = m_model->status() == kDone;
    if (done && !m_codeBox) {
        QVBoxLayout* column = this->column();
        int at = column->indexOf(m_waitRow) + 1;
        m_codeBox = new CodeBox(m_model->code(), this);
        column->insertWidget(at++, m_codeBox);
        // Shown now, not on the layout's next turn, so the new parts and the
        // sheet's height change together.
        m_codeBox->show();
        if (Esim::isCode(m_model->code())) {
            column->insertSpacing(at++, 14);
            m_esim = new EsimPanel(m_model->code(), this);
            column->insertWidget(at++, m_esim);
            m_esim->show();
        }
        if (!m_model->code().isEmpty()) {
            QList<Json> cards{Json{{"name", m_name.toStdString()},
                                   {"category", m_category.toStdString()},
                                   {"secret_code", m_model->code().toStdString()},
                                   {"status", "DELIVERED"}}};
            column->insertSpacing(at++, 14);
            m_print = new PosPrintButton([this, cards] { return PosPrintHook::printOnPos(this, cards, m_price); },
                                         false, this);
            column->insertWidget(at++, m_print);
            m_print->show();
        }
    }
    m_info->setVisible(!done);
    m_waitRow->setVisible(!done && m_model->status() != kRefunded);
    refresh();
    // The sheet sizes itself by its content, which just changed.
    updateGeometry();
}

void CardRequestSheet::refresh() {
    const bool done = m_model->status() == kDone;
    const bool refunded = m_model->status() == kRefunded;
    const QColor color = statusColor(m_model->status());
    m_emblem->set(color, statusGlyph(m_model->status()), !done && !refunded);

    m_title->setText(AppLanguage::translate(done       ? Tk::creq_done_title
                                            : refunded ? Tk::creq_refunded_title
                                                       : Tk::creq_wait_title));
    m_nameLabel->setText(m_name);
    m_priceLabel->setText(m_price);

    if (refunded) {
        QString body = AppLanguage::translate(Tk::creq_refunded_body);
        if (!m_model->note().isEmpty()) body += QLatin1Char('\n') + m_model->note();
        m_info->set(color, Glyph::Info, body);
    } else if (!done) {
        m_info->set(color, Glyph::Schedule, AppLanguage::translate(Tk::creq_wait_body));
        m_spinner->setColor(color);
        m_clock->setText(clockText(m_model->elapsed()));
    }
    if (m_codeBox) m_codeBox->refresh();

    m_button->setText(AppLanguage::translate(done || refunded ? Tk::creq_ok : Tk::creq_close));
    QPalette pal = m_button->palette();
    pal.setColor(QPalette::Button, ToviraTheme::purple());
    pal.setColor(QPalette::ButtonText, Qt::white);
    m_button->setPalette(pal);
}

QCoro::Task<> showCardRequestSheet(QWidget* context, QString price, QString category, QString name,
                                   qint64 requestId) {
    Navigator* nav = context ? Navigator::of(context) : nullptr;
    if (!nav) co_return;
    auto* sheet = new CardRequestSheet(requestId, std::move(name), std::move(price), std::move(category));
    SheetOptions so;
    so.scrollControlled = true;
    so.showDragHandle = true;
    co_await nav->showSheet(sheet, so);
}
