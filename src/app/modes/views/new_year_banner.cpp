#include "modes/views/new_year_banner.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "art/santa_art.h"
#include "core/app_language.h"
#include "core/text_keys.h"
#include "modes/app_modes.h"
#include "modes/app_sound.h"
#include "modes/new_year_event.h"
#include "modes/views/new_year_code_box.h"
#include "modes/views/new_year_controls.h"
#include "modes/views/new_year_lucky_gift.h"
#include "modes/views/new_year_painters.h"
#include "modes/views/new_year_text.h"
#include "theme/snow_cap.h"
#include "theme/start_styles.h"
#include "theme/text_roles.h"
#include "toolkit/navigator.h"

using namespace NewYearLook;

namespace NewYearOffer {

bool identityWaiting() { return NewYearEvent::giftOpen() && NewYearEvent::needsKyc() && !NewYearEvent::claimed(); }

Row bannerRow() {
    if (NewYearEvent::voucherToUse()) return Row::Code;
    if (NewYearEvent::giftOffered()) return Row::Gift;
    return Row::None;
}

Card giftCard() {
    if (NewYearEvent::voucherToUse()) return Card::Code;
    // When the account is both eligible and waiting for its check, the check wins.
    if (identityWaiting()) return Card::IdentityWaiting;
    if (NewYearEvent::giftOffered()) return Card::GiftWaiting;
    return Card::Empty;
}

}  // namespace NewYearOffer

namespace {

void openGift(QWidget* from) {
    if (Navigator* nav = Navigator::of(from))
        nav->push(new LuckyGiftScreen, RouteOptions{QStringLiteral("ny_lucky_gift"), {}});
}

NyButton* giftButton(QWidget* parent) {
    auto* b = new NyButton(QStringLiteral("ny_gift_open"), NyButton::Kind::Gold, TextRole::Heading, parent);
    b->setText(AppLanguage::translate(Tk::ny_luck));
    b->setFixedButtonHeight(40);
    b->setOnPress([b] { openGift(b); });
    return b;
}

void clear(QVBoxLayout* lay) {
    while (QLayoutItem* item = lay->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
}

}  // namespace

NewYearVoucherRow::NewYearVoucherRow(const QString& code, QWidget* parent) : View(parent), m_code(code) {
    setObjectName(QStringLiteral("ny_voucher_row"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(Theme::space(Space::Gap));
    m_line = StartStyles::plainLabel(QStringLiteral("ny_gift_code_waiting"), this);
    m_line->setWordWrap(true);
    Theme::text(m_line, TextRole::LabelStrong, ColorRole::OnBrand);
    col->addWidget(m_line);
    auto* row = new QHBoxLayout;
    row->setSpacing(Theme::space(Space::Gap));
    // The code at the start of the room left, shrinking when there is little.
    row->addWidget(new NewYearCodeBox(code, true, this), 0, Qt::AlignVCenter);
    row->addStretch(1);
    m_use = new NyButton(QStringLiteral("ny_voucher_use"), NyButton::Kind::Gold, TextRole::Heading, this);
    m_use->setFixedButtonHeight(40);
    m_use->setOnPress([this] { openNewYearVoucher(Navigator::of(this), m_code); });
    row->addWidget(m_use, 0, Qt::AlignVCenter);
    col->addLayout(row);
    refresh();
}

void NewYearVoucherRow::refresh() {
    m_line->setText(AppLanguage::translate(Tk::ny_gift_code_waiting));
    m_use->setText(AppLanguage::translate(Tk::ny_voucher_use));
    if (auto* box = findChild<NewYearCodeBox*>()) box->refresh();
    View::refresh();
}

// The banner's card: the gradient, the year behind everything, the stars.
class NewYearBanner::Card : public QWidget {
public:
    explicit Card(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("ny_banner_card")); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), Theme::radius(Radius::Frame), Theme::radius(Radius::Frame));
        p.setClipPath(shape);
        QLinearGradient g(QPointF(0, 0), QPointF(width(), height()));
        g.setColorAt(0, QColor::fromRgba(0xFF172554));
        g.setColorAt(0.5, QColor::fromRgba(0xFF1E3A8A));
        g.setColorAt(1, QColor::fromRgba(0xFF5B21B6));
        p.fillRect(rect(), g);

        // The year, cut by the card's end and bottom edges.
        const QFont font = Theme::font(TextRole::YearWatermark);
        const QString year = QString::number(NewYear::year());
        const QFontMetricsF fm(font);
        const double box = Theme::textStyle(TextRole::YearWatermark).px;
        const double advance = fm.horizontalAdvance(year);
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        const double left = rtl ? -6 : width() + 6 - advance;
        const double top = height() + 22 - box;
        p.setFont(font);
        p.setPen(gold(0.13));
        p.drawText(QPointF(left, top + (box - fm.ascent() - fm.descent()) / 2 + fm.ascent()), year);

        StarsPainter().paint(p, QSizeF(size()));
    }
};

class NewYearBanner::SantaDisc : public QWidget {
public:
    explicit SantaDisc(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("ny_banner_santa"));
        setFixedSize(54, 54);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(gold(0.35), 1));
        p.setBrush(gold(0.14));
        p.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
        p.translate(2, 2);
        SantaFacePainter().paint(p, QSizeF(50, 50));
    }
};

NewYearBanner::NewYearBanner(QWidget* parent) : View(parent) {
    setObjectName(QStringLiteral("newyear_banner"));
    auto* outer = new QVBoxLayout(this);
    // Below the dashboard's gap, 22 px in all; its column gives the sides.
    outer->setContentsMargins(Theme::margins(Space::None, Space::Gap, Space::None, Space::None));
    m_card = new Card(nullptr);
    outer->addWidget(new SnowCap(m_card, 22, 16, 2, true, this));

    auto* col = new QVBoxLayout(m_card);
    col->setContentsMargins(Theme::margins(Space::Roomy, Space::Large, Space::Wide, Space::Large));
    col->setSpacing(0);
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    row->addWidget(new SantaDisc(m_card), 0, Qt::AlignVCenter);
    row->addSpacing(Theme::space(Space::Row));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    m_title = new NewYearFitText(QStringLiteral("ny_title"), TextRole::StepTitle, Qt::white, m_card);
    texts->addWidget(m_title);
    m_days = StartStyles::plainLabel(QStringLiteral("ny_days"), m_card);
    Theme::text(m_days, TextRole::LabelStrong, gold());
    texts->addSpacing(Theme::space(Space::Hair));
    texts->addWidget(m_days);
    texts->addSpacing(Theme::space(Space::Hair));
    m_wish =
        new NewYearParagraph(QStringLiteral("ny_wish"), TextRole::BannerWish, white(0.78), Qt::AlignLeft, m_card);
    texts->addWidget(m_wish);
    row->addLayout(texts, 1);
    row->addSpacing(Theme::space(Space::Gap));
    m_tune = new NyIconButton(QStringLiteral("ny_play"), 40, m_card);
    m_tune->setDisc(gold());
    m_tune->setOnPress([] {
        if (AppSound::playing().value()) AppSound::stop();
        else AppSound::play();
    });
    row->addWidget(m_tune, 0, Qt::AlignVCenter);
    col->addLayout(row);
    m_giftRow = new QWidget(m_card);
    m_giftRow->setObjectName(QStringLiteral("ny_gift_row"));
    m_giftLay = new QVBoxLayout(m_giftRow);
    m_giftLay->setContentsMargins(Theme::margins(Space::None, Space::Row, Space::None, Space::None));
    m_giftLay->setSpacing(0);
    col->addWidget(m_giftRow);

    NewYearEvent::changes().listen([this] { syncGift(); }, this);
    AppSound::playing().listen([this] { syncTune(); }, this);
    refresh();
}

void NewYearBanner::syncTune() {
    const bool playing = AppSound::playing().value().has_value();
    m_tune->setIcon(playing ? NyIcons::stop() : NyIcons::musicNote(), navy(), 22);
    m_tune->setToolTip(AppLanguage::translate(playing ? Tk::sound_stop : Tk::ny_play));
    m_tune->setAccessibleName(m_tune->toolTip());
}

void NewYearBanner::syncGift() {
    const NewYearOffer::Row row = NewYearOffer::bannerRow();
    const QString code = NewYearEvent::voucherToUse().value_or(QString());
    if (int(row) == m_row && code == m_code) return;
    m_row = int(row);
    m_code = code;
    clear(m_giftLay);
    if (row == NewYearOffer::Row::Code) {
        m_giftLay->addWidget(new NewYearVoucherRow(code, m_giftRow));
    } else if (row == NewYearOffer::Row::Gift) {
        NyButton* open = giftButton(m_giftRow);
        open->setIcon(NyIcons::gift());
        open->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        m_giftLay->addWidget(open);
    }
    m_giftRow->setVisible(row != NewYearOffer::Row::None);
}

void NewYearBanner::refresh() {
    const QString year = QString::number(NewYear::year());
    m_title->setText(AppLanguage::translate(Tk::ny_title).replace(QStringLiteral("{year}"), year));
    const int days = NewYear::daysLeft();
    m_days->setVisible(days > 0);
    m_days->setText(AppLanguage::translate(Tk::ny_days)
                        .replace(QStringLiteral("{n}"), QString::number(days))
                        .replace(QStringLiteral("{year}"), year));
    m_wish->setText(AppLanguage::translate(Tk::ny_wish));
    syncTune();
    // The gift row's texts are read when it is built.
    m_row = -1;
    syncGift();
    m_card->update();
    View::refresh();
}

NewYearGiftCard::NewYearGiftCard(QWidget* parent) : View(parent) {
    setObjectName(QStringLiteral("newyear_gift_card"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(Theme::margins(Space::None, Space::Wide, Space::None, Space::None));
    m_box = new QWidget(this);
    m_box->setObjectName(QStringLiteral("ny_gift_card_box"));
    m_boxLay = new QVBoxLayout(m_box);
    m_boxLay->setContentsMargins(Theme::margins(Space::Wide, Space::Row, Space::Row, Space::Row));
    outer->addWidget(m_box);
    NewYearEvent::changes().listen([this] { rebuild(); }, this);
    rebuild();
}

void NewYearGiftCard::rebuild() {
    clear(m_boxLay);
    const NewYearOffer::Card what = NewYearOffer::giftCard();
    setVisible(what != NewYearOffer::Card::Empty);
    if (what == NewYearOffer::Card::Empty) return;
    if (what == NewYearOffer::Card::Code) {
        m_boxLay->addWidget(new NewYearVoucherRow(*NewYearEvent::voucherToUse(), m_box));
        return;
    }
    auto* line = new QWidget(m_box);
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* icon = new NyIconButton(QStringLiteral("ny_gift_icon"), 30, line);
    icon->setIcon(NyIcons::gift(), gold(), 30);
    icon->setFocusPolicy(Qt::NoFocus);
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(icon, 0, Qt::AlignVCenter);
    row->addSpacing(Theme::space(Space::Row));
    auto* text = StartStyles::plainLabel(QStringLiteral("ny_gift_text"), line);
    text->setWordWrap(true);
    Theme::text(text, TextRole::GiftLine, ColorRole::OnBrand);
    text->setText(AppLanguage::translate(what == NewYearOffer::Card::IdentityWaiting ? Tk::ny_gift_kyc_waiting
                                                                                     : Tk::ny_gift_waiting));
    row->addWidget(text, 1);
    row->addSpacing(Theme::space(Space::Gap));
    row->addWidget(giftButton(line), 0, Qt::AlignVCenter);
    m_boxLay->addWidget(line);
}

void NewYearGiftCard::refresh() {
    rebuild();
    View::refresh();
}

void NewYearGiftCard::paintEvent(QPaintEvent*) {
    if (!m_box->isVisible()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(m_box->geometry());
    QLinearGradient g(r.topLeft(), r.bottomRight());
    g.setColorAt(0, QColor::fromRgba(0xFF172554));
    g.setColorAt(1, QColor::fromRgba(0xFF5B21B6));
    QPainterPath shape;
    shape.addRoundedRect(r, Theme::radius(Radius::Panel), Theme::radius(Radius::Panel));
    p.fillPath(shape, g);
}
