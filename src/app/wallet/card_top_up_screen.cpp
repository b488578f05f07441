#include "wallet/card_top_up_screen.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <memory>
#include <optional>

#include "account/pin_gate.h"
#include "core/app_language.h"
#include "core/json.h"
#include "core/screen_capture.h"
#include "core/text_keys.h"
#include "theme/flow_parts.h"
#include "theme/glyphs.h"
#include "theme/limit_hint.h"
#include "theme/start_styles.h"
#include "theme/success_sheet.h"
#include "theme/text_roles.h"
#include "theme/tovira_theme.h"
#include "wallet/bank_card_face.h"
#include "wallet/card_search_dialog.h"
#include "wallet/card_top_up_model.h"
#include "wallet/wallet_library.h"
#include "wallet/wallet_views.h"

namespace {

constexpr int kPreviewWidth = 320;

QColor fieldFill() { return ToviraTheme::isDark() ? QColor(0x1F, 0x1F, 0x32) : QColor(0xF4, 0xF3, 0xFA); }

// The box of a card field: filled, outlined in the accent while its edit
// has the focus, a fainter outline under the mouse.
class FieldBox : public QWidget {
public:
    explicit FieldBox(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_Hover);
        setCursor(Qt::IBeamCursor);
    }
    QLineEdit* edit = nullptr;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool focus = edit && edit->hasFocus();
        QColor line = CardTopUpScreen::accent();
        if (!focus) line.setAlphaF(underMouse() ? 0.45f : 0.0f);
        const qreal w = 1.6;
        p.setPen(line.alpha() ? QPen(line, w) : QPen(Qt::NoPen));
        p.setBrush(fieldFill());
        const qreal r = Theme::radius(Radius::Field);
        p.drawRoundedRect(QRectF(rect()).adjusted(w / 2, w / 2, -w / 2, -w / 2), r, r);
    }
    void mousePressEvent(QMouseEvent* e) override {
        if (edit) edit->setFocus(Qt::MouseFocusReason);
        e->accept();
    }
};

// One field of the card step: its label over the box with the icon and the
// edit, written left to right in every language.
class CardField : public View {
public:
    CardField(const QString& key, std::optional<TextKey> label, const QString& hint, Glyph icon, QWidget* parent)
        : View(parent), m_labelKey(label), m_glyph(icon) {
        setObjectName(key + QStringLiteral("_field"));
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(Theme::space(Space::Small));
        m_label = StartStyles::plainLabel(key + QStringLiteral("_label"), this);
        Theme::text(m_label, TextRole::Label, ColorRole::Muted);
        column->addWidget(m_label);

        m_box = new FieldBox(this);
        auto* row = new QHBoxLayout(m_box);
        row->setContentsMargins(Theme::margins(Space::Wide, Space::Tight));
        row->setSpacing(Theme::space(Space::Medium));
        m_box->setLayoutDirection(Qt::LeftToRight);
        m_icon = new QLabel(m_box);
        m_icon->setFixedSize(20, 20);
        m_edit = new QLineEdit(m_box);
        m_edit->setObjectName(key);
        m_edit->setFrame(false);
        m_edit->setLayoutDirection(Qt::LeftToRight);
        m_edit->setPlaceholderText(hint);
        m_edit->setMinimumHeight(46);
        m_edit->setContextMenuPolicy(Qt::NoContextMenu);
        m_edit->setInputMethodHints(Qt::ImhDigitsOnly | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText |
                                    Qt::ImhNoAutoUppercase);
        // The box draws the field; an obscured one shows dots.
        m_edit->setStyleSheet(QStringLiteral(
            "QLineEdit { background: transparent; border: none; lineedit-password-character: 8226; }"));
        Theme::text(m_edit, TextRole::CardEntry, ColorRole::Ink);
        m_edit->installEventFilter(this);
        m_box->edit = m_edit;
        row->addWidget(m_icon);
        row->addWidget(m_edit, 1);
        column->addWidget(m_box);
        refresh();
    }

    QLineEdit* edit() const { return m_edit; }

    void refresh() override {
        m_label->setText(m_labelKey ? AppLanguage::translate(*m_labelKey) : QStringLiteral("CVV"));
        m_icon->setPixmap(glyphPixmap(m_glyph, CardTopUpScreen::accent(), 20, devicePixelRatioF()));
        m_box->update();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_edit && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
            m_box->update();
        return View::eventFilter(watched, event);
    }

private:
    std::optional<TextKey> m_labelKey;
    Glyph m_glyph;
    QLabel* m_label;
    FieldBox* m_box;
    QLabel* m_icon;
    QLineEdit* m_edit;
};

// Sets a field from the model only when they differ; setText also drops the
// field's undo history, so a cleared detail cannot be brought back.
void sync(QLineEdit* field, const QString& text) {
    if (field->text() != text) field->setText(text);
}

QString dinars(qint64 iqd) { return FlowAmountInput::commas(double(iqd)) + QStringLiteral(" IQD"); }

}  // namespace

CardTopUpScreen::CardTopUpScreen(CardTopUpModel* model, QWidget* parent)
    : StepFlowPage(StepFlowConfig{}, parent), m_model(model ? model : new CardTopUpModel) {
    setObjectName(QStringLiteral("card_top_up_screen"));
    m_model->setParent(this);
    SecureScreen::on();

    CardTopUpSteps steps;
    steps.online = [this](std::function<void(const QString&)> onError) {
        return WalletLibrary::online(this, std::move(onError));
    };
    steps.pin = [this] { return requirePinForPurchase(this); };
    steps.search = [this](QCoro::Task<CardTopUpAnswer> request) {
        return showCardSearch(this, std::move(request));
    };
    m_model->setSteps(std::move(steps));

    m_steps[0] = buildCardStep();
    m_steps[1] = buildAmountStep();
    m_steps[2] = buildReviewStep();
    for (QLineEdit* f : {m_number, m_expiry, m_cvv, m_amount})
        connect(f, &QLineEdit::textChanged, this, [this] {
            if (m_rendering) return;
            m_model->setNumber(m_number->text());
            m_model->setExpiry(m_expiry->text());
            m_model->setCvv(m_cvv->text());
            m_model->setAmount(m_amount->text());
        });
    connect(m_model, &CardTopUpModel::changed, this, &CardTopUpScreen::render);
    connect(m_model, &CardTopUpModel::succeeded, this, &CardTopUpScreen::succeeded);
    render();
}

CardTopUpScreen::~CardTopUpScreen() {
    SecureScreen::off();
    disconnect(m_model, nullptr, this, nullptr);
    for (QLineEdit* f : {m_number, m_expiry, m_cvv, m_amount}) {
        const QSignalBlocker quiet(f);
        f->setText(QString());
    }
    m_model->forget();
}

QWidget* CardTopUpScreen::buildCardStep() {
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Theme::space(Space::Large));
    m_hint = new FlowHint(AppLanguage::translate(Tk::ctop_hint), body);
    column->addWidget(m_hint);

    BankCardFace face;
    face.width = kPreviewWidth;
    m_preview = new ZelBankCard(face, body);
    m_preview->setObjectName(QStringLiteral("ctop_preview"));
    column->addWidget(m_preview, 0, Qt::AlignHCenter);

    auto* fields = new QWidget;
    auto* fieldColumn = new QVBoxLayout(fields);
    fieldColumn->setContentsMargins(0, 0, 0, 0);
    fieldColumn->setSpacing(Theme::space(Space::Row));
    auto* number = new CardField(QStringLiteral("ctop_number"), Tk::ctop_number,
                                 QStringLiteral("9640 0000 0000 0000"), Glyph::Card, fields);
    auto* expiry = new CardField(QStringLiteral("ctop_expiry"), Tk::ctop_expiry, QStringLiteral("MM/YY"),
                                 Glyph::Calendar, fields);
    auto* cvv =
        new CardField(QStringLiteral("ctop_cvv"), std::nullopt, QString(3, QChar(0x2022)), Glyph::Lock, fields);
    m_number = number->edit();
    m_expiry = expiry->edit();
    m_cvv = cvv->edit();
    m_cvv->setEchoMode(QLineEdit::Password);
    GroupFormatter::cardNumber(m_number);
    GroupFormatter::expiry(m_expiry);
    GroupFormatter::attach(m_cvv, CardTopUpModel::kCvvDigits, QString(), false, CardTopUpModel::kCvvDigits);
    fieldColumn->addWidget(number);
    auto* row = new QHBoxLayout;
    row->setSpacing(Theme::space(Space::Row));
    row->addWidget(expiry, 1);
    row->addWidget(cvv, 1);
    fieldColumn->addLayout(row);
    column->addWidget(new FlowCard(fields, 16, body));
    return body;
}

QWidget* CardTopUpScreen::buildAmountStep() {
    m_amount = new QLineEdit;
    auto* hint = new LimitHint(QStringLiteral("card"), true, m_amount, FeeSide::receive);
    return new FlowAmountInput(m_amount, {5000, 10000, 25000, 50000, 100000}, hint, QString(), {}, accent());
}

QWidget* CardTopUpScreen::buildReviewStep() {
    m_reviewNote = new FlowHint(AppLanguage::translate(Tk::ctop_review_note));
    m_review = new FlowReview({}, nullptr, m_reviewNote);
    return m_review;
}

void CardTopUpScreen::render() {
    if (m_rendering) return;
    // The fields set here tell the model what it already holds.
    const QScopedValueRollback<bool> rendering(m_rendering, true);
    sync(m_number, m_model->number());
    sync(m_expiry, m_model->expiry());
    sync(m_cvv, m_model->cvv());
    sync(m_amount, m_model->amount());

    BankCardFace face;
    face.width = kPreviewWidth;
    face.card = {{"design", "emerald"}, {"holder", ""}, {"expiry", m_model->expiry().trimmed().toStdString()}};
    face.details =
        Json{{"number", m_model->shownNumber().toStdString()}, {"cvv", m_model->shownCvv().toStdString()}};
    m_preview->setFace(std::move(face));

    std::vector<FlowRow> rows = {
        {AppLanguage::translate(Tk::flow_card), m_model->cardLine(), true, false},
        {AppLanguage::translate(Tk::ctop_expiry), m_model->expiry().trimmed(), true, false},
        {AppLanguage::translate(Tk::flow_amount), dinars(m_model->iqd()), true, true},
    };
    // The review builds its rows again when set: only when they change.
    QStringList shown;
    for (const FlowRow& r : rows) shown << r.label << r.value;
    if (shown != m_reviewShown) {
        m_reviewShown = shown;
        m_review->setRows(std::move(rows));
    }

    const int step = m_model->step();
    StepFlowConfig c;
    c.title = AppLanguage::translate(Tk::ctop_title);
    c.steps = {
        {AppLanguage::translate(Tk::ctop_step_card), Glyph::Card, m_steps[0]},
        {AppLanguage::translate(Tk::ctop_step_amount), Glyph::Payments, m_steps[1]},
        {AppLanguage::translate(Tk::flow_review), Glyph::FactCheck, m_steps[2]},
    };
    c.index = step;
    c.onNext = [this] {
        m_model->next();
        if (m_model->busy()) return;
        focusStep();
    };
    c.onBack = [this] { m_model->back(); };
    if (step == CardTopUpModel::ReviewStep) {
        c.nextLabel = AppLanguage::translate(Tk::ctop_confirm);
        c.nextIcon = Glyph::AddCard;
    }
    c.busy = m_model->busy();
    c.error = m_model->error();
    c.accent = accent();
    setConfig(std::move(c));
    if (step != m_shownStep) {
        m_shownStep = step;
        focusStep();
    }
    if (m_model->error() != m_shownError) {
        m_shownError = m_model->error();
        if (m_shownError) revealError();
    }
}

void CardTopUpScreen::focusStep() {
    if (!isVisible()) return;
    switch (m_model->step()) {
    case CardTopUpModel::CardStep: {
        // With its check's text shown, the field the text is about.
        using Part = CardTopUpModel::CardPart;
        const std::optional<Part> part = m_model->error() ? m_model->cardProblemPart() : std::nullopt;
        (part == Part::Cvv ? m_cvv : part == Part::Expiry ? m_expiry : m_number)->setFocus(Qt::OtherFocusReason);
        break;
    }
    case CardTopUpModel::AmountStep:
        m_amount->setFocus(Qt::OtherFocusReason);
        break;
    default:
        nextButton()->setFocus(Qt::OtherFocusReason);
        break;
    }
}

void CardTopUpScreen::revealError() {
    // Once laid out: the box under the fields may lie below the fold.
    QMetaObject::invokeMethod(
        this,
        [this] {
            auto* scroll = qobject_cast<QScrollArea*>(currentBody());
            if (!scroll) return;
            for (FlowNotice* n : scroll->findChildren<FlowNotice*>())
                if (n->isVisible()) scroll->ensureWidgetVisible(n, 0, 16);
        },
        Qt::QueuedConnection);
}

void CardTopUpScreen::refresh() {
    StepFlowPage::refresh();
    m_hint->setText(AppLanguage::translate(Tk::ctop_hint));
    m_reviewNote->setText(AppLanguage::translate(Tk::ctop_review_note));
    render();
}

void CardTopUpScreen::showEvent(QShowEvent* event) {
    StepFlowPage::showEvent(event);
    if (m_focused) return;
    m_focused = true;
    focusStep();
}

void CardTopUpScreen::succeeded(qint64 amountIqd, const QString& last4) {
    SuccessSheetOptions options;
    options.subtitle = QStringLiteral("Tovira \u2022\u2022\u2022\u2022 ") + last4;
    showSuccessSheet(this, dinars(amountIqd), AppLanguage::translate(Tk::ctop_done), std::move(options));
}
