#include "wallet/payout_tiles.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/app_dates.h"
#include "core/app_language.h"
#include "core/currency_service.h"
#include "core/text_keys.h"
#include "theme/motion.h"
#include "theme/start_styles.h"
#include "theme/surfaces.h"
#include "theme/tap_box.h"
#include "theme/text_roles.h"
#include "theme/tovira_theme.h"
#include "toolkit/navigator.h"
#include "toolkit/progress_circle.h"
#include "wallet/wallet_library.h"
#include "wallet/wallet_views.h"

namespace {

const QColor kGreen(0x05, 0x96, 0x69);
const QColor kRed(0xEF, 0x44, 0x44);
const QColor kAmber(0xF5, 0x9E, 0x0B);

QString translated(TextKey k) { return AppLanguage::translate(k); }

QLabel* label(const QString& text, TextRole role, ColorRole colour, QWidget* parent, bool ltr = false) {
    auto* l = StartStyles::plainLabel(QString(), parent);
    l->setText(text);
    Theme::text(l, role, colour);
    if (ltr) l->setLayoutDirection(Qt::LeftToRight);
    return l;
}

// A one-line label cut with an ellipsis to the width it is given.
class ElidedLabel : public QLabel {
public:
    ElidedLabel(QString text, QWidget* parent) : QLabel(parent), m_full(std::move(text)) {
        setTextFormat(Qt::PlainText);
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        setMinimumWidth(20);
        setToolTip(m_full);
        setText(m_full);
    }

protected:
    void resizeEvent(QResizeEvent* e) override {
        QLabel::resizeEvent(e);
        setText(fontMetrics().elidedText(m_full, Qt::ElideRight, width()));
    }

private:
    QString m_full;
};

ElidedLabel* elided(const QString& text, TextRole role, ColorRole colour, QWidget* parent) {
    auto* l = new ElidedLabel(text, parent);
    Theme::text(l, role, colour);
    return l;
}

// A disc of a colour with a glyph, or a status pill.
class Badge : public QWidget {
public:
    Badge(QColor colour, Glyph glyph, int size, QWidget* parent)
        : QWidget(parent), m_colour(colour), m_glyph(glyph) {
        setFixedSize(size, size);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Motion::withOpacity(m_colour, 0.12));
        p.drawEllipse(rect());
        const double g = width() * 0.52;
        paintGlyph(p, m_glyph, QRectF((width() - g) / 2, (height() - g) / 2, g, g), m_colour);
    }

private:
    QColor m_colour;
    Glyph m_glyph;
};

class Pill : public QWidget {
public:
    Pill(const PayoutTiles::StatusLook& look, QWidget* parent) : QWidget(parent), m_colour(look.colour) {
        setObjectName(QStringLiteral("payout_status"));
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(Theme::margins(Space::Medium, Space::Snug));
        row->setSpacing(Theme::space(Space::Tight));
        auto* icon = new QLabel(this);
        icon->setPixmap(glyphPixmap(look.icon, look.colour, 14, devicePixelRatioF()));
        text = label(translated(look.label), TextRole::Chip, ColorRole::Inherit, this);
        Theme::text(text, TextRole::Chip, look.colour);
        text->setObjectName(QStringLiteral("payout_status_text"));
        row->addWidget(icon);
        row->addWidget(text);
        setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    }
    QLabel* text;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Motion::withOpacity(m_colour, 0.12));
        p.drawRoundedRect(QRectF(rect()), Theme::radius(Radius::Field), Theme::radius(Radius::Field));
    }

private:
    QColor m_colour;
};

// The tappable part of a saved tile: hover, pressed and focus drawn.
class SavedTap : public TapBox {
public:
    SavedTap(std::function<void()> onTap, QWidget* parent) : TapBox(parent), m_onTap(std::move(onTap)) {}

protected:
    void tap() override {
        if (m_onTap) m_onTap();
    }
    void paintEvent(QPaintEvent*) override {
        if (!isHovered() && !isPressed() && !hasFocus()) return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(hasFocus() ? QPen(ToviraTheme::focusRing(), 2) : Qt::NoPen);
        p.setBrush(Motion::withOpacity(ToviraTheme::purple(), isPressed() ? 0.12 : 0.06));
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), Theme::radius(Radius::Card),
                          Theme::radius(Radius::Card));
    }

private:
    std::function<void()> m_onTap;
};

// The saved tile's box: surface fill and a hairline.
class Boxed : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override { RoundCard::paint(this, 16); }
};

}  // namespace

namespace PayoutTiles {

QWidget* mark(const QString& name, const QString& logo, int size, QWidget* parent) {
    auto* w = new PayMethodMark(name, logo, size, parent);
    w->setObjectName(QStringLiteral("payout_mark"));
    return w;
}

StatusLook statusLook(PayoutRequestRecord::Look look) {
    switch (look) {
    case PayoutRequestRecord::Look::Paid:
        return {Tk::po_paid, kGreen, Glyph::CheckCircle};
    case PayoutRequestRecord::Look::Rejected:
        return {Tk::po_rejected, kRed, Glyph::Cancel};
    case PayoutRequestRecord::Look::Cancelled:
        return {Tk::po_cancelled, ToviraTheme::muted(), Glyph::Undo};
    case PayoutRequestRecord::Look::Pending:
        break;
    }
    return {Tk::po_pending, kAmber, Glyph::Hourglass};
}

QWidget* savedRow(const BankAccount& account, const QString& logo, bool dimmed, QWidget* parent) {
    auto* w = new QWidget(parent);
    auto* row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(Theme::space(Space::Medium));
    row->addWidget(mark(account.bank, logo, 38, w), 0, Qt::AlignVCenter);
    auto* lines = new QVBoxLayout;
    lines->setSpacing(Theme::space(Space::Line));
    auto* bank = elided(account.bank, TextRole::ItemName, dimmed ? ColorRole::Muted : ColorRole::Ink, w);
    bank->setObjectName(QStringLiteral("saved_bank"));
    auto* number = elided(account.account, TextRole::RowLabel, ColorRole::Ink, w);
    number->setLayoutDirection(Qt::LeftToRight);
    number->setAlignment(WalletLibrary::startAlign(parent ? parent : w) | Qt::AlignVCenter);
    auto* holder = elided(account.holder, TextRole::Hint, ColorRole::Muted, w);
    lines->addWidget(bank);
    lines->addWidget(number);
    lines->addWidget(holder);
    row->addLayout(lines, 1);
    return w;
}

QWidget* savedTile(const BankAccount& account, const QString& logo, bool dimmed, std::function<void()> onUse,
                   std::function<void()> onRemove, QWidget* parent) {
    auto* box = new Boxed(parent);
    box->setObjectName(QStringLiteral("saved_tile"));
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* tap = new SavedTap(std::move(onUse), box);
    tap->setObjectName(QStringLiteral("saved_") + account.key());
    auto* inner = new QVBoxLayout(tap);
    inner->setContentsMargins(Theme::margins(Space::Row, Space::Medium, Space::Tight, Space::Medium));
    inner->addWidget(savedRow(account, logo, dimmed, tap));
    row->addWidget(tap, 1);
    auto* remove = new QToolButton(box);
    remove->setObjectName(QStringLiteral("saved_remove_") + account.key());
    remove->setAutoRaise(true);
    remove->setIcon(QIcon(glyphPixmap(Glyph::Close, ToviraTheme::muted(), 18, box->devicePixelRatioF())));
    remove->setToolTip(translated(Tk::po_saved_remove));
    remove->setAccessibleName(translated(Tk::po_saved_remove));
    remove->setFixedSize(40, 40);
    QObject::connect(remove, &QToolButton::clicked, box, [onRemove = std::move(onRemove)] {
        if (onRemove) onRemove();
    });
    row->addWidget(remove, 0, Qt::AlignVCenter);
    return box;
}

QWidget* requestTile(const PayoutRequestRecord& r, bool toBank, const QString& logo, bool cancelling,
                     std::function<void()> onCancel, QWidget* parent) {
    auto* tile = new QWidget(parent);
    tile->setObjectName(QStringLiteral("payout_request_") + QString::number(r.id));
    auto* column = new QVBoxLayout(tile);
    column->setContentsMargins(Theme::margins(Space::Medium));
    column->setSpacing(Theme::space(Space::Tight));
    auto* row = new QHBoxLayout;
    row->setSpacing(Theme::space(Space::Row));
    if (toBank) row->addWidget(mark(r.method, logo, 40, tile), 0, Qt::AlignTop);
    else row->addWidget(new Badge(kGreen, Glyph::Payments, 40, tile), 0, Qt::AlignTop);
    auto* lines = new QVBoxLayout;
    lines->setSpacing(Theme::space(Space::Hair));
    const Qt::Alignment start = WalletLibrary::startAlign(parent ? parent : tile) | Qt::AlignVCenter;
    auto* amount = label(CurrencyService::formatIqd(r.amountIqd), TextRole::ItemName, ColorRole::Ink, tile, true);
    amount->setAlignment(start);
    auto* what = elided((toBank ? r.method : r.holder) + QStringLiteral(" \u00B7 ") + r.account, TextRole::Detail,
                        ColorRole::Muted, tile);
    auto* date = label(AppDates::shortText(r.createdAt), TextRole::Meta, ColorRole::Muted, tile, true);
    date->setAlignment(start);
    lines->addWidget(amount);
    lines->addWidget(what);
    lines->addWidget(date);
    row->addLayout(lines, 1);
    const StatusLook look = statusLook(r.look());
    row->addWidget(new Pill(look, tile), 0, Qt::AlignTop);
    column->addLayout(row);
    if (!r.adminNote.isEmpty()) {
        auto* note = StartStyles::plainLabel(QStringLiteral("payout_note"), tile);
        note->setText(r.adminNote);
        note->setWordWrap(true);
        Theme::text(note, TextRole::Small, r.look() == PayoutRequestRecord::Look::Paid ? kGreen : kRed);
        // A spacing, not a margin: the row mirrors it to the reading start.
        auto* indent = new QHBoxLayout;
        indent->addSpacing(Theme::kMarkIndent);
        indent->addWidget(note, 1);
        column->addLayout(indent);
    }
    if (r.pending()) {
        auto* end = new QHBoxLayout;
        end->addStretch(1);
        if (cancelling) {
            auto* spin = new ProgressCircle(18, 2, tile);
            spin->setObjectName(QStringLiteral("payout_cancelling_") + QString::number(r.id));
            end->addWidget(spin);
            end->setContentsMargins(Theme::margins(Space::Gap));
        } else {
            auto* cancel = new QPushButton(translated(Tk::po_cancel), tile);
            cancel->setObjectName(QStringLiteral("payout_cancel_") + QString::number(r.id));
            cancel->setProperty("variant", QStringLiteral("text"));
            cancel->setIcon(QIcon(glyphPixmap(Glyph::Undo, ToviraTheme::purple(), 18, tile->devicePixelRatioF())));
            Theme::text(cancel, TextRole::Action, ColorRole::Primary);
            QObject::connect(cancel, &QPushButton::clicked, tile, [onCancel = std::move(onCancel)] {
                if (onCancel) onCancel();
            });
            end->addWidget(cancel);
        }
        column->addLayout(end);
    }
    return tile;
}

}  // namespace PayoutTiles

// ---- the questions

PayoutDialog::PayoutDialog(Options o, QWidget* parent) : View(parent), m_focusYes(o.focusYes) {
    setObjectName(QStringLiteral("payout_dialog"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(Theme::margins(Space::Broad, Space::Broad, Space::Broad, Space::Large));
    column->setSpacing(Theme::space(Space::Wide));
    m_title = StartStyles::plainLabel(QStringLiteral("payout_dialog_title"), this);
    m_title->setText(o.title);
    m_title->setWordWrap(true);
    Theme::text(m_title, TextRole::SheetTitle, ColorRole::Ink);
    m_title->setVisible(!o.title.isEmpty());
    column->addWidget(m_title);
    if (!o.text.isEmpty()) {
        auto* text = StartStyles::plainLabel(QStringLiteral("payout_dialog_text"), this);
        text->setText(o.text);
        text->setWordWrap(true);
        Theme::text(text, TextRole::Caption, ColorRole::Ink);
        column->addWidget(text);
    }
    if (o.content) column->addWidget(o.content);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(Theme::space(Space::Gap));
    m_no = new QPushButton(o.noText, this);
    m_no->setObjectName(QStringLiteral("payout_dialog_no"));
    m_no->setProperty("variant", QStringLiteral("text"));
    m_no->setMinimumHeight(44);
    Theme::text(m_no, TextRole::RowLabel, ColorRole::Ink);
    auto* yes = new GradientButton(o.yesText, this);
    if (o.yesColour) yes->setFill(*o.yesColour);
    if (o.yesIcon != Glyph::None) yes->setIcon(QIcon(glyphPixmap(o.yesIcon, Qt::white, 18, devicePixelRatioF())));
    yes->setMinimumHeight(44);
    yes->setMinimumWidth(110);
    Theme::text(yes, TextRole::SummaryValue);
    m_yes = yes;
    m_yes->setObjectName(QStringLiteral("payout_dialog_yes"));
    buttons->addStretch(1);
    buttons->addWidget(m_no);
    buttons->addWidget(m_yes);
    column->addLayout(buttons);
    setMinimumWidth(300);
    setMaximumWidth(400);
    connect(m_no, &QPushButton::clicked, this, [this] {
        if (Navigator* nav = Navigator::of(this)) nav->popIfCurrent(this, QVariant(false));
    });
    connect(m_yes, &QPushButton::clicked, this, [this] {
        if (Navigator* nav = Navigator::of(this)) nav->popIfCurrent(this, QVariant(true));
    });
    setTabOrder(m_no, m_yes);
}

void PayoutDialog::showEvent(QShowEvent* e) {
    View::showEvent(e);
    (m_focusYes ? m_yes : m_no)->setFocus();
}

void PayoutDialog::keyPressEvent(QKeyEvent* e) {
    // Enter presses the focused button.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        for (QPushButton* b : {m_no, m_yes}) {
            if (b->hasFocus()) {
                b->click();
                return;
            }
        }
    }
    View::keyPressEvent(e);
}

QCoro::Task<bool> PayoutDialog::ask(QWidget* context, Options options) {
    Navigator* nav = context ? Navigator::of(context) : nullptr;
    if (!nav) co_return false;
    const RouteResult r = co_await nav->showDialog(new PayoutDialog(std::move(options)));
    co_return routeValue<bool>(r).value_or(false);
}
