#include "modes/views/new_year_lucky_gift_view.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>

#include "account/kyc_screen.h"
#include "core/app_language.h"
#include "core/text_keys.h"
#include "modes/new_year_event.h"
#include "modes/views/new_year_code_box.h"
#include "modes/views/new_year_controls.h"
#include "modes/views/new_year_painters.h"
#include "modes/views/new_year_text.h"
#include "theme/start_styles.h"
#include "theme/text_roles.h"
#include "toolkit/animation_preference.h"
#include "toolkit/frame_ticker.h"
#include "toolkit/navigator.h"
#include "wallet/voucher_screen.h"

using namespace NewYearLook;
using Luck = LuckyGiftModel::Luck;

QCoro::Task<> openNewYearVoucher(Navigator* navigator, QString code) {
    QPointer<Navigator> nav(navigator);
    if (!nav) co_return;
    co_await nav->push(new VoucherScreen(code));
    co_await NewYearEvent::refresh();
}

namespace {

// The identity wizard over the page holding `from`, until it closes.
QCoro::Task<> pushKyc(QPointer<QWidget> from) {
    Navigator* nav = from ? Navigator::of(from) : nullptr;
    if (!nav) co_return;
    co_await nav->push(new KycScreen);
}

QLabel* line(const QString& name, TextRole role, const QColor& color, QWidget* parent) {
    auto* l = StartStyles::plainLabel(name, parent);
    l->setAlignment(Qt::AlignCenter);
    l->setWordWrap(true);
    Theme::text(l, role, color);
    return l;
}

}  // namespace

// The box's picture, with room above it for the lid's flight.
class LuckyGiftView::Box : public QWidget {
public:
    static constexpr int kSide = 220;
    static constexpr int kLidRoom = 60;
    explicit Box(LuckyGiftView* view) : QWidget(view), m_view(view) {
        setObjectName(QStringLiteral("ny_gift_box"));
        setFixedSize(kSide, kSide + kLidRoom);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.translate(0, kLidRoom);
        const Picture pic = m_view->picture();
        GiftPainter(pic.glow, pic.progress, pic.opening, pic.shake).paint(p, QSizeF(kSide, kSide));
    }

private:
    LuckyGiftView* m_view;
};

LuckyGiftView::LuckyGiftView(LuckyGiftModel::Claim onClaim, std::function<void()> onClose, QWidget* parent)
    : LuckyGiftView(new LuckyGiftModel(std::move(onClaim), {}), std::move(onClose), parent) {
    // Here, where the view exists: the wizard goes over its page.
    QPointer<QWidget> self(this);
    m_model->setSteps({[self] { return pushKyc(self); }});
}

LuckyGiftView::LuckyGiftView(LuckyGiftModel* model, std::function<void()> onClose, QWidget* parent)
    : View(parent),
      m_model(model),
      m_onClose(std::move(onClose)),
      m_spin(new Animation(LuckyGiftModel::kSpinMs, this, QEasingCurve(QEasingCurve::Linear))),
      m_open(new Animation(1400, this, QEasingCurve(QEasingCurve::OutCubic))),
      m_glow(new Animation(1800, this, QEasingCurve(QEasingCurve::Linear))) {
    setObjectName(QStringLiteral("ny_lucky_gift"));
    m_model->setParent(this);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    m_box = new Box(this);
    col->addWidget(m_box, 0, Qt::AlignHCenter);
    col->addSpacing(Theme::space(Space::Wide));
    m_content = new QWidget(this);
    m_contentLay = new QVBoxLayout(m_content);
    m_contentLay->setContentsMargins(0, 0, 0, 0);
    m_contentLay->setSpacing(0);
    col->addWidget(m_content);

    for (Animation* a : {m_spin, m_open, m_glow})
        connect(a, &Animation::valueChanged, m_box, qOverload<>(&QWidget::update));
    connect(m_glow, &Animation::finished, this, [this] {
        // Forwards and back for as long as the view lives, unless motion is off.
        if (AnimationPreference::disableAnimations()) return;
        if (m_glow->progress() >= 1) m_glow->reverse();
        else m_glow->forward();
    });
    connect(m_model, &LuckyGiftModel::changed, this, &LuckyGiftView::render);
    connect(m_model, &LuckyGiftModel::spinStarted, this, [this] {
        m_spin->jumpTo(0);
        m_spin->forward();
    });
    connect(m_model, &LuckyGiftModel::won, this, [this] {
        m_open->jumpTo(0);
        m_open->forward();
    });
    AnimationPreference::notifier().listen([this] { startGlow(); }, this);
    startGlow();
    render();
}

void LuckyGiftView::startGlow() {
    if (AnimationPreference::disableAnimations()) {
        m_glow->stop();
        return;
    }
    if (!m_glow->isRunning()) m_glow->forward();
}

LuckyGiftView::Picture LuckyGiftView::picture() const {
    const Luck state = m_model->state();
    const double s = state == Luck::Spinning ? m_spin->value() : 0;
    const double progress = state == Luck::Spinning ? s : state == Luck::Won ? 1 : 0;
    return {m_glow->value(), progress, m_open->value(), state == Luck::Spinning ? GiftPainter::shakeFor(s) : 0};
}

NyButton* LuckyGiftView::gold(const char* name, TextKey label, std::function<void()> press) {
    auto* b = new NyButton(QString::fromLatin1(name), NyButton::Kind::Gold, TextRole::LuckButton, m_content);
    b->setText(AppLanguage::translate(label));
    b->setFixedButtonHeight(50);
    b->setOnPress(std::move(press));
    return b;
}

NyButton* LuckyGiftView::plain(const char* name, TextKey label, std::function<void()> press) {
    auto* b = new NyButton(QString::fromLatin1(name), NyButton::Kind::Text, TextRole::Action, m_content);
    b->setText(AppLanguage::translate(label));
    b->setTextOpacity(0.85);
    b->setOnPress(std::move(press));
    return b;
}

void LuckyGiftView::render() {
    // The keyboard stays with the gift across its states, the spin too,
    // which has no button of its own.
    const bool hadFocus = m_content->isAncestorOf(QApplication::focusWidget()) || m_focusMain;
    while (QLayoutItem* item = m_contentLay->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    m_main = nullptr;
    QVBoxLayout* lay = m_contentLay;
    auto centred = [lay](QWidget* w) { lay->addWidget(w, 0, Qt::AlignHCenter); };
    auto close = [this] {
        if (m_onClose) m_onClose();
    };
    switch (m_model->state()) {
    case Luck::Verify: {
        auto* text = new NewYearParagraph(QStringLiteral("ny_luck_text"), TextRole::LuckText, Qt::white,
                                          Qt::AlignHCenter, m_content);
        text->setText(AppLanguage::translate(m_model->verifyText()));
        lay->addWidget(text);
        lay->addSpacing(Theme::space(Space::Wide));
        if (m_model->offersVerify()) {
            NyButton* verify = gold("ny_kyc_verify", Tk::ny_kyc_verify, [this] { m_model->verify(); });
            verify->setIcon(NyIcons::verifiedUser());
            verify->setEnabled(!m_model->isBusy());
            centred(verify);
            m_main = verify;
        }
        NyButton* shut = plain("ny_close", Tk::ny_close, close);
        centred(shut);
        if (!m_main) m_main = shut;
        break;
    }
    case Luck::Ready: {
        NyButton* luck = gold("ny_luck", Tk::ny_luck, [this] { m_model->go(); });
        luck->setIcon(NyIcons::sparkles());
        luck->setInk(QColor::fromRgba(0xFF0F1B4D));
        centred(luck);
        m_main = luck;
        break;
    }
    case Luck::Spinning: {
        QLabel* spin = line(QStringLiteral("ny_luck_text"), TextRole::LuckStatus, white(0.9), m_content);
        spin->setText(AppLanguage::translate(Tk::ny_luck_spin));
        lay->addWidget(spin);
        break;
    }
    case Luck::Won: {
        QLabel* heading = line(QStringLiteral("ny_luck_won"), TextRole::LuckHeading, white(0.9), m_content);
        heading->setText(AppLanguage::translate(Tk::ny_luck_won));
        lay->addWidget(heading);
        lay->addSpacing(Theme::space(Space::Small));
        auto* amount = new NewYearGradientText(QStringLiteral("ny_luck_amount"), TextRole::GiftAmount, m_content);
        amount->setText(LuckyGiftModel::iqd(m_model->amountIqd()));
        centred(amount);
        const std::optional<QString>& code = m_model->voucherCode();
        if (code) {
            lay->addSpacing(Theme::space(Space::Row));
            QLabel* title = line(QStringLiteral("ny_voucher_title"), TextRole::Label, white(0.85), m_content);
            title->setText(AppLanguage::translate(Tk::ny_voucher_title));
            lay->addWidget(title);
            lay->addSpacing(Theme::space(Space::Small));
            centred(new NewYearCodeBox(*code, false, m_content));
        }
        lay->addSpacing(Theme::space(Space::Medium));
        auto* sub = new NewYearParagraph(QStringLiteral("ny_luck_won_sub"), TextRole::GiftNote, white(0.85),
                                         Qt::AlignHCenter, m_content);
        sub->setText(AppLanguage::translate(Tk::ny_luck_won_sub));
        lay->addWidget(sub);
        lay->addSpacing(Theme::space(Space::Large));
        if (code) {
            const QString used = *code;
            NyButton* use = gold("ny_voucher_use", Tk::ny_voucher_use, [this, used] { useCode(used); });
            use->setIcon(NyIcons::redeem());
            centred(use);
            m_main = use;
        }
        NyButton* ok = plain("svc_locked_ok", Tk::svc_locked_ok, close);
        centred(ok);
        if (!m_main) m_main = ok;
        break;
    }
    case Luck::Failed: {
        auto* text = new NewYearParagraph(QStringLiteral("ny_luck_text"), TextRole::LuckText, Qt::white,
                                          Qt::AlignHCenter, m_content);
        text->setText(AppLanguage::translate(m_model->failedText()));
        lay->addWidget(text);
        lay->addSpacing(Theme::space(Space::Wide));
        if (m_model->offersRetry()) {
            NyButton* retry = gold("ny_luck_retry", Tk::ny_luck_retry, [this] { m_model->go(); });
            centred(retry);
            m_main = retry;
        } else {
            NyButton* shut = plain("ny_close", Tk::ny_close, close);
            centred(shut);
            m_main = shut;
        }
        break;
    }
    }
    m_box->update();
    m_focusMain = hadFocus && !m_main;
    if (hadFocus && m_main) m_main->setFocus();
    // On a short window the state's button may lie below the fold.
    // The last button (the won state's OK under its code) first, then the
    // main one: both show where the window has room for them.
    QPointer<QWidget> last;
    for (int i = m_contentLay->count() - 1; i >= 0 && !last; --i)
        if (auto* b = qobject_cast<NyButton*>(m_contentLay->itemAt(i)->widget())) last = b;
    if (QPointer<QWidget> main = m_main.data())
        QTimer::singleShot(0, this, [main, last] {
            if (!main) return;
            // The new state's views take their places first.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            const auto reveal = [main, last](QScrollArea* area) {
                if (last) area->ensureWidgetVisible(last, 0, 24);
                if (main) area->ensureWidgetVisible(main, 0, 24);
            };
            for (QWidget* p = main->parentWidget(); p; p = p->parentWidget())
                if (auto* area = qobject_cast<QScrollArea*>(p)) {
                    reveal(area);
                    // Deeper in a page (the countdown's) the room comes a turn
                    // later: once more when the page's height has changed.
                    auto once = std::make_shared<QMetaObject::Connection>();
                    QPointer<QScrollArea> shown(area);
                    *once =
                        connect(area->verticalScrollBar(), &QScrollBar::rangeChanged, main, [shown, reveal, once] {
                            QObject::disconnect(*once);
                            if (shown) reveal(shown);
                        });
                    return;
                }
        });
}

void LuckyGiftView::useCode(const QString& code) {
    // The holder closes first; the voucher page goes on its navigator.
    Navigator* nav = Navigator::of(this);
    if (m_onClose) m_onClose();
    openNewYearVoucher(nav, code);
}

void LuckyGiftView::refresh() {
    render();
    View::refresh();
}

void LuckyGiftView::showEvent(QShowEvent* e) {
    View::showEvent(e);
    if (m_main && !QApplication::focusWidget()) m_main->setFocus();
}
