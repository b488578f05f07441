#include "account/account_screen.h"

#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QUrl>
#include <QVBoxLayout>

#include "account/account_model.h"
#include "account/kyc_screen.h"
#include "account/login_screen.h"
#include "account/pin_gate.h"
#include "account/terms_screen.h"
#include "config/api_config.h"
#include "core/app_language.h"
#include "core/currency_service.h"
#include "core/kyc_state.h"
#include "core/pin_store.h"
#include "core/session.h"
#include "core/settings.h"
#include "core/text_keys.h"
#include "modes/app_modes.h"
#include "receipts/pos_printer_settings_screen.h"
#include "receipts/user_avatar.h"
#include "theme/glyphs.h"
#include "theme/motion.h"
#include "theme/page_icons.h"
#include "theme/palette_card.h"
#include "theme/snow_cap.h"
#include "theme/start_styles.h"
#include "theme/surfaces.h"
#include "theme/text_roles.h"
#include "theme/tovira_theme.h"
#include "theme/warning_dialog.h"
#include "toolkit/expand_box.h"
#include "toolkit/image_picker.h"
#include "toolkit/link_opener.h"
#include "toolkit/navigator.h"
#include "toolkit/progress_circle.h"
#include "toolkit/snack_bar.h"
#include "toolkit/toggle_switch.h"

namespace {

const QColor kRed(0xFFEF4444);
const QColor kGreen(0xFF059669);
const QColor kAmber(0xFFD97706);
const QColor kSky(0xFF0EA5E9);
const QColor kHelpAmber(0xFFF59E0B);

AccountScreen::SendMoneyPage& sendMoneyPage() {
    static AccountScreen::SendMoneyPage make;
    return make;
}
AccountScreen::MyQrCodePage& myQrCodePage() {
    static AccountScreen::MyQrCodePage make;
    return make;
}

// Any stable hash serves for the snow seeds; qHash is salted per process.
qint64 keySeed(const QString& key) {
    quint32 h = 2166136261u;
    for (const QChar c : key) h = (h ^ c.unicode()) * 16777619u;
    return h & 1023u;
}

QPixmap iconPixmap(PageIcon icon, const QColor& colour, int px, qreal dpr, bool rtl = false) {
    QPixmap pm(QSize(px, px) * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    paintPageIcon(p, icon, QRectF(0, 0, px, px), colour, rtl);
    return pm;
}

RowButton* rowButton(const QString& name, QWidget* parent, bool chevron = false) {
    auto* b = new RowButton(parent);
    b->setObjectName(name);
    b->setIconSize(QSize(20, 20));
    b->setChevron(chevron);
    return b;
}

}  // namespace

// An expandable card: a header that opens and closes it, then its content.
class AccountSection : public QWidget {
public:
    AccountSection(const QString& key, PageIcon icon, QColor colour, QWidget* content, QWidget* parent)
        : QWidget(parent), m_key(key), m_colour(colour), m_content(content) {
        setObjectName(key);
        auto* card = new RoundCard(22, this);
        auto* col = new QVBoxLayout(card);
        col->setContentsMargins(Theme::margins(Space::Row, Space::Gap));
        col->setSpacing(Theme::space(Space::Tight));
        m_header = new QPushButton(card);
        m_header->setObjectName(key + QStringLiteral("_header"));
        m_header->setProperty("variant", QStringLiteral("text"));
        m_header->setCursor(Qt::PointingHandCursor);
        m_header->setMinimumHeight(56);
        auto* row = new QHBoxLayout(m_header);
        row->setContentsMargins(Theme::margins(Space::Small));
        row->setSpacing(Theme::space(Space::Row));
        m_tile = new IconTile(40, 12, m_header);
        m_tile->setIcon(icon);
        m_tile->setFixedSize(40, 40);
        row->addWidget(m_tile);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(Theme::space(Space::Hair));
        m_title = StartStyles::plainLabel(key + QStringLiteral("_title"), m_header);
        m_hint = StartStyles::plainLabel(key + QStringLiteral("_hint"), m_header);
        Theme::text(m_title, TextRole::CardTitle, ColorRole::Ink);
        Theme::text(m_hint, TextRole::Hint, ColorRole::Muted);
        texts->addWidget(m_title);
        texts->addWidget(m_hint);
        row->addLayout(texts, 1);
        m_arrow = new QLabel(m_header);
        row->addWidget(m_arrow);
        for (QWidget* w : {static_cast<QWidget*>(m_tile), static_cast<QWidget*>(m_title),
                           static_cast<QWidget*>(m_hint), static_cast<QWidget*>(m_arrow)})
            w->setAttribute(Qt::WA_TransparentForMouseEvents);
        col->addWidget(m_header);
        content->setParent(card);
        col->addWidget(content);
        auto* outer = new QVBoxLayout(this);
        outer->setContentsMargins(0, 0, 0, 0);
        outer->addWidget(new SnowCap(card, 22, 14, keySeed(key), true));
    }

    QPushButton* header() const { return m_header; }
    void setOpen(bool open) {
        m_open = open;
        m_content->setVisible(open);
        refreshTexts();
    }
    void setTexts(const QString& title, const QString& hint) {
        m_titleText = title;
        m_hintText = hint;
        refreshTexts();
    }
    void setColour(const QColor& c) {
        m_colour = c;
        refreshTexts();
    }
    void refreshTexts() {
        // The tile is the colour at 12 % over the card; the icon on it must
        // stand out 3:1, which the New Year primary on the dark card missed.
        const QColor tile = ToviraTheme::lerp(ToviraTheme::surface(), m_colour, 0.12);
        m_tile->setColors(ToviraTheme::markOn(m_colour, tile), tintOf(m_colour, 0.12));
        m_title->setText(m_titleText);
        const int room = std::max(60, m_header->width() - 130);
        m_hint->setText(m_hint->fontMetrics().elidedText(m_hintText, Qt::ElideRight, room));
        m_hint->setToolTip(m_hintText);
        m_arrow->setPixmap(iconPixmap(m_open ? PageIcon::ExpandLess : PageIcon::ExpandMore, ToviraTheme::muted(),
                                      22, devicePixelRatioF(), QGuiApplication::isRightToLeft()));
        m_tile->update();
    }

protected:
    void resizeEvent(QResizeEvent* e) override {
        QWidget::resizeEvent(e);
        refreshTexts();
    }

private:
    QString m_key;
    QColor m_colour;
    QWidget* m_content;
    bool m_open = false;
    QString m_titleText, m_hintText;
    QPushButton* m_header;
    IconTile* m_tile;
    QLabel* m_title;
    QLabel* m_hint;
    QLabel* m_arrow;
};

// Keeps no copy of the PIN state: every redraw reads it from the store, so
// changes made on other pages show at the next redraw.
class PinSettingsCard : public View {
public:
    explicit PinSettingsCard(QWidget* parent = nullptr) : View(parent) {
        setObjectName(QStringLiteral("pin_card"));
        auto* col = new QVBoxLayout(this);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(Theme::space(Space::Tight));
        auto* row = new QHBoxLayout;
        row->setSpacing(Theme::space(Space::Row));
        m_lock = new QLabel(this);
        row->addWidget(m_lock);
        auto* texts = new QVBoxLayout;
        m_title = StartStyles::plainLabel(QStringLiteral("pin_lock"), this);
        m_sub = StartStyles::plainLabel(QStringLiteral("pin_sub"), this);
        m_sub->setWordWrap(true);
        Theme::text(m_title, TextRole::RowTitle, ColorRole::Ink);
        Theme::text(m_sub, TextRole::Detail, ColorRole::Muted);
        texts->addWidget(m_title);
        texts->addWidget(m_sub);
        row->addLayout(texts, 1);
        m_switch = new ToggleSwitch(this);
        m_switch->setObjectName(QStringLiteral("pin_switch"));
        row->addWidget(m_switch);
        col->addLayout(row);
        m_divider = new Divider(this);
        col->addWidget(m_divider);
        m_change = rowButton(QStringLiteral("change_pin"), this);
        Theme::text(m_change, TextRole::Link, ColorRole::Ink);
        col->addWidget(m_change);
        connect(m_switch, &QAbstractButton::clicked, this, [this](bool on) {
            // The switch follows the store, never the click.
            refresh();
            flip(on);
        });
        connect(m_change, &QPushButton::clicked, this, [this] { changePinFlow(this); });
        refresh();
    }

    bool pinOn() const { return !PinStore::isPinOff(); }

    void refresh() override {
        const bool on = pinOn();
        const qreal dpr = devicePixelRatioF();
        m_lock->setPixmap(
            iconPixmap(on ? PageIcon::Lock : PageIcon::LockOpen, on ? ToviraTheme::purpleDeep() : kRed, 22, dpr));
        m_title->setText(AppLanguage::translate(Tk::pin_lock));
        m_sub->setText(AppLanguage::translate(on ? Tk::pin_on_sub : Tk::pin_off_sub));
        Theme::textColor(m_sub, on ? ColorRole::Muted : ColorRole::Error);
        {
            const QSignalBlocker quiet(m_switch);
            m_switch->setChecked(on);
        }
        m_divider->setVisible(on);
        m_change->setVisible(on);
        m_change->setText(AppLanguage::translate(Tk::change_pin));
        m_change->setIcon(iconPixmap(PageIcon::Pin, ToviraTheme::purpleDeep(), 20, dpr));
        View::refresh();
    }

private:
    QCoro::Task<> flip(bool on) {
        QPointer<PinSettingsCard> self(this);
        if (on) {
            const bool added = co_await addPinFlow(this);
            if (!self || !added) co_return;
            refresh();
            told(Tk::pin_added);
            co_return;
        }
        Navigator* nav = Navigator::of(this);
        if (!nav) co_return;
        WarningDialog::Options ask;
        ask.title = AppLanguage::translate(Tk::pin_off_q_title);
        ask.text = AppLanguage::translate(Tk::pin_off_q);
        ask.cancelText = AppLanguage::translate(Tk::cancel);
        ask.confirmText = AppLanguage::translate(Tk::pin_off_yes);
        ask.confirmName = QStringLiteral("pin_off_yes");
        ask.confirm = WarningDialog::Confirm::RedFilled;
        ask.iconSize = 36;
        ask.barrierDismissible = true;
        ask.radius = -1;
        const bool sure = co_await WarningDialog::ask(nav, std::move(ask));
        if (!self || !sure) co_return;
        const bool removed = co_await removePinFlow(this);
        if (!self || !removed) co_return;
        refresh();
        told(Tk::pin_removed);
    }
    void told(TextKey key) {
        if (SnackBarHost* host = SnackBarHost::of(this)) host->show({AppLanguage::translate(key), {}, {}, 4000});
    }

    QLabel* m_lock;
    QLabel* m_title;
    QLabel* m_sub;
    ToggleSwitch* m_switch;
    Divider* m_divider;
    QPushButton* m_change;
};

void AccountScreen::setSendMoneyPage(SendMoneyPage make) { sendMoneyPage() = std::move(make); }
void AccountScreen::setMyQrCodePage(MyQrCodePage make) { myQrCodePage() = std::move(make); }

QString AccountScreen::uploadNameFor(const QString& path) {
    // Both separators count: a name from another system may carry either.
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    QString name = path.mid(cut + 1);
    QString clean;
    for (const QChar c : name)
        if (c != QLatin1Char('"') && c != QLatin1Char('\'') && c.category() != QChar::Other_Control &&
            c.category() != QChar::Other_Format)
            clean += c;
    clean = clean.trimmed();
    const qsizetype dot = clean.lastIndexOf(QLatin1Char('.'));
    QString base = dot >= 0 ? clean.left(dot) : clean;
    base = base.trimmed();
    if (base.isEmpty()) return QStringLiteral("avatar.jpg");
    return base + QStringLiteral(".jpg");
}

AccountScreen::AccountScreen(QWidget* parent) : AccountScreen(nullptr, parent) {}

AccountScreen::AccountScreen(AccountModel* model, QWidget* parent)
    : TitledPage(Tk::my_account, parent), m_model(model ? model : new AccountModel) {
    m_model->setParent(this);
    setObjectName(QStringLiteral("account_screen"));
    const bool snow = NewYear::enabled().value();
    auto* column = new QWidget(this);
    auto* col = new QVBoxLayout(column);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addSpacing(snow ? Theme::space(Space::Page) : Theme::space(Space::Wide));
    col->addWidget(buildProfileCard());
    col->addSpacing(snow ? Theme::space(Space::Page) : Theme::space(Space::Wide));
    const auto section = [&](AccountSection* s) {
        col->addWidget(s);
        col->addSpacing(snow ? Theme::space(Space::Page) : Theme::space(Space::Row));
    };
    section(addSection(QStringLiteral("acc_prefs"), int(PageIcon::Tune), ToviraTheme::purple(), buildPrefs()));
    m_pinCard = new PinSettingsCard;
    section(addSection(QStringLiteral("acc_security"), int(PageIcon::Shield), kGreen, m_pinCard));
    section(addSection(QStringLiteral("acc_tools"), int(PageIcon::Tiles), kSky, buildTools()));
    section(addSection(QStringLiteral("acc_help"), int(PageIcon::SupportAgent), kHelpAmber, buildHelp()));
    col->addSpacing(Theme::space(Space::Small));
    m_logout = new QPushButton(column);
    // Red text, a red outline at 35 %, red hover: the style follows the text colour.
    Theme::text(m_logout, TextRole::MainButton, ColorRole::Error);
    m_logout->setObjectName(QStringLiteral("logout"));
    m_logout->setProperty("variant", QStringLiteral("outlined"));
    m_logout->setCursor(Qt::PointingHandCursor);
    m_logout->setMinimumHeight(50);
    m_logout->setIconSize(QSize(20, 20));
    connect(m_logout, &QPushButton::clicked, this, [this] { logout(); });
    col->addWidget(m_logout);
    col->addSpacing(Theme::space(Space::Small));
    auto* deleteRow = new QHBoxLayout;
    deleteRow->addStretch(1);
    m_delete = new QPushButton(column);
    Theme::text(m_delete, TextRole::Banner, ColorRole::ErrorSoft);
    m_delete->setObjectName(QStringLiteral("delete_account"));
    m_delete->setProperty("variant", QStringLiteral("text"));
    m_delete->setCursor(Qt::PointingHandCursor);
    m_delete->setIconSize(QSize(18, 18));
    auto* deleteInner = new QHBoxLayout(m_delete);
    deleteInner->setContentsMargins(Theme::margins(Space::Medium, Space::None, Space::None, Space::None));
    m_deleteSpinner = new ProgressCircle(16, 2, m_delete);
    m_deleteSpinner->setObjectName(QStringLiteral("delete_spinner"));
    m_deleteSpinner->hide();
    deleteInner->addWidget(m_deleteSpinner);
    deleteInner->addStretch(1);
    connect(m_delete, &QPushButton::clicked, this, [this] { confirmDeleteAccount(); });
    deleteRow->addWidget(m_delete);
    deleteRow->addStretch(1);
    col->addLayout(deleteRow);
    addBody(column);

    connect(m_model, &AccountModel::changed, this, [this] { refresh(); });
    connect(m_model, &AccountModel::saved, this, [this] { m_password->clear(); });
    connect(m_model, &AccountModel::notice, this, [this](const QString& text) { toast(text); });
    connect(m_model, &AccountModel::deleted, this, [this] {
        if (Navigator* nav = Navigator::of(this))
            nav->pushAndRemoveAll(new LoginScreen(false), RouteOptions{QStringLiteral("login"), {}});
    });
    refresh();
    m_model->load();
}

QString AccountScreen::avatarKey() const { return m_model->avatarKey(); }

QWidget* AccountScreen::buildProfileCard() {
    auto* card = new RoundCard(26);
    card->setObjectName(QStringLiteral("profile_card"));
    m_card = card;
    auto* col = new QVBoxLayout(card);
    col->setContentsMargins(Theme::margins(Space::Roomy));
    col->setSpacing(0);
    auto* top = new QHBoxLayout;
    top->setSpacing(Theme::space(Space::Large));
    m_avatarButton = new QPushButton(card);
    m_avatarButton->setObjectName(QStringLiteral("avatar_button"));
    m_avatarButton->setProperty("variant", QStringLiteral("text"));
    m_avatarButton->setCursor(Qt::PointingHandCursor);
    m_avatarButton->setFixedSize(86, 86);
    connect(m_avatarButton, &QPushButton::clicked, this, [this] {
        if (!m_model->isPhotoBusy()) changePhoto();
    });
    auto* avatarBox = new QHBoxLayout(m_avatarButton);
    avatarBox->setContentsMargins(Theme::margins(Space::Gap));
    m_avatarSpinner = new ProgressCircle(28, 3, m_avatarButton);
    m_avatarSpinner->setObjectName(QStringLiteral("avatar_spinner"));
    m_avatarSpinner->hide();
    top->addWidget(m_avatarButton, 0, Qt::AlignTop);
    auto* lines = new QVBoxLayout;
    lines->setSpacing(Theme::space(Space::Hair));
    m_nameLine = StartStyles::plainLabel(QStringLiteral("profile_name"), card);
    m_emailLine = StartStyles::plainLabel(QStringLiteral("profile_email"), card);
    Theme::text(m_nameLine, TextRole::ProfileName, ColorRole::Ink);
    Theme::text(m_emailLine, TextRole::Body, ColorRole::Muted);
    // Addresses read left to right in every language.
    m_emailLine->setLayoutDirection(Qt::LeftToRight);
    lines->addWidget(m_nameLine);
    lines->addWidget(m_emailLine);
    lines->addSpacing(Theme::space(Space::Gap));
    m_chip = new QPushButton(card);
    Theme::text(m_chip, TextRole::Chip);
    m_chip->setObjectName(QStringLiteral("kyc_chip"));
    m_chip->setProperty("variant", QStringLiteral("text"));
    m_chip->setIconSize(QSize(16, 16));
    connect(m_chip, &QPushButton::clicked, this, [this] { openKyc(); });
    lines->addWidget(m_chip, 0, Qt::AlignLeading);
    lines->addStretch(1);
    top->addLayout(lines, 1);
    col->addLayout(top);
    col->addSpacing(Theme::space(Space::Wide));
    m_editToggle = new QPushButton(card);
    Theme::text(m_editToggle, TextRole::Action);
    m_editToggle->setObjectName(QStringLiteral("edit_profile"));
    m_editToggle->setProperty("variant", QStringLiteral("outlined"));
    m_editToggle->setCursor(Qt::PointingHandCursor);
    m_editToggle->setMinimumHeight(44);
    m_editToggle->setIconSize(QSize(18, 18));
    connect(m_editToggle, &QPushButton::clicked, this, [this] { setEditing(!m_editing); });
    col->addWidget(m_editToggle);
    m_form = buildEditForm(card);
    m_editArea = new ExpandBox(m_form, 260, Motion::easeOutCubicCurve(), card);
    m_editArea->setObjectName(QStringLiteral("edit_area"));
    col->addWidget(m_editArea);

    m_name->setText(Session::getCurrentUserName());
    m_email->setText(Session::getCurrentUserEmail());
    placeAvatar();
    KycState::status().listen([this] { refreshChip(); }, this);
    return new SnowCap(card, 26, 14, 7, true);
}

QWidget* AccountScreen::buildEditForm(QWidget* parent) {
    auto* form = new QWidget(parent);
    form->setObjectName(QStringLiteral("edit_form"));
    auto* col = new QVBoxLayout(form);
    col->setContentsMargins(Theme::margins(Space::None, Space::Wide, Space::None, Space::None));
    col->setSpacing(Theme::space(Space::Small));
    const auto label = [&](const QString& name) {
        QLabel* l = StartStyles::plainLabel(name, form);
        l->setWordWrap(true);
        col->addWidget(l);
        return l;
    };
    const auto field = [&](const QString& name) {
        auto* e = new QLineEdit(form);
        e->setObjectName(name);
        e->setMinimumHeight(44);
        e->addAction(new QAction(e), QLineEdit::LeadingPosition);
        col->addWidget(e);
        return e;
    };
    const auto errorLine = [&](const QString& name) {
        QLabel* l = label(name);
        l->hide();
        return l;
    };
    m_photoHint = label(QStringLiteral("photo_hint"));
    Theme::text(m_photoHint, TextRole::Detail, ColorRole::Muted);
    m_nameLabel = label(QStringLiteral("full_name_label"));
    Theme::text(m_nameLabel, TextRole::Label, ColorRole::Ink);
    m_name = field(QStringLiteral("full_name"));
    m_nameError = errorLine(QStringLiteral("full_name_error"));
    m_emailLabel = label(QStringLiteral("email_label"));
    Theme::text(m_emailLabel, TextRole::Label, ColorRole::Ink);
    m_email = field(QStringLiteral("email"));
    m_email->setReadOnly(true);
    m_email->setLayoutDirection(Qt::LeftToRight);
    m_email->addAction(new QAction(m_email), QLineEdit::TrailingPosition);
    m_emailError = errorLine(QStringLiteral("email_error"));
    m_emailHint = label(QStringLiteral("email_locked_hint"));
    m_emailHint->setMaximumHeight(m_emailHint->fontMetrics().lineSpacing() * 2 + 4);
    Theme::text(m_emailHint, TextRole::Hint, ColorRole::Muted);
    m_passwordLabel = label(QStringLiteral("new_password_label"));
    Theme::text(m_passwordLabel, TextRole::Label, ColorRole::Ink);
    auto* pwRow = new QHBoxLayout;
    m_password = new QLineEdit(form);
    m_password->setObjectName(QStringLiteral("new_password"));
    m_password->setMinimumHeight(44);
    m_password->setEchoMode(QLineEdit::Password);
    m_password->addAction(new QAction(m_password), QLineEdit::LeadingPosition);
    pwRow->addWidget(m_password, 1);
    m_eye = new QPushButton(form);
    m_eye->setObjectName(QStringLiteral("password_eye"));
    m_eye->setProperty("variant", QStringLiteral("text"));
    m_eye->setCursor(Qt::PointingHandCursor);
    m_eye->setFixedSize(44, 44);
    m_eye->setIconSize(QSize(20, 20));
    connect(m_eye, &QPushButton::clicked, this, [this] {
        m_passwordHidden = !m_passwordHidden;
        refreshForm();
    });
    pwRow->addWidget(m_eye);
    col->addLayout(pwRow);
    m_passwordHint = label(QStringLiteral("new_password_hint"));
    Theme::text(m_passwordHint, TextRole::Hint, ColorRole::Muted);
    m_passwordHint->hide();
    m_password->installEventFilter(this);
    m_passwordError = errorLine(QStringLiteral("new_password_error"));
    for (QLabel* e : {m_nameError, m_emailError, m_passwordError})
        Theme::text(e, TextRole::Error, ColorRole::Error);
    m_errorBox = errorLine(QStringLiteral("form_error"));
    Theme::text(m_errorBox, TextRole::Label, ColorRole::Error);
    m_errorBox->setContentsMargins(Theme::margins(Space::Row, Space::Medium));
    m_successBox = errorLine(QStringLiteral("form_success"));
    Theme::text(m_successBox, TextRole::Label, ColorRole::Success);
    m_successBox->setContentsMargins(Theme::margins(Space::Row, Space::Medium));
    m_save = new GradientButton(form);
    Theme::text(m_save, TextRole::MainButton);
    m_save->setObjectName(QStringLiteral("save_changes"));
    m_save->setCursor(Qt::PointingHandCursor);
    m_save->setAttribute(Qt::WA_Hover);
    m_save->setMinimumHeight(50);
    auto* saveRow = new QHBoxLayout(m_save);
    saveRow->addStretch(1);
    auto* spinner = new ProgressCircle(18, 2, m_save);
    spinner->setObjectName(QStringLiteral("save_spinner"));
    spinner->setColor(Qt::white);
    spinner->hide();
    saveRow->addWidget(spinner);
    saveRow->addStretch(1);
    connect(m_save, &QPushButton::clicked, this, [this] { save(); });
    for (QLineEdit* e : {m_name, m_password}) connect(e, &QLineEdit::returnPressed, this, [this] { save(); });
    col->addSpacing(Theme::space(Space::Small));
    col->addWidget(m_save);
    return form;
}

QWidget* AccountScreen::buildPrefs() {
    auto* box = new QWidget;
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(Theme::margins(Space::Tight, Space::None, Space::Tight, Space::Gap));
    const auto choiceRow = [&](const QString& name, QLabel** title, QComboBox** choice) {
        auto* row = new QHBoxLayout;
        *title = StartStyles::plainLabel(name + QStringLiteral("_title"), box);
        Theme::text(*title, TextRole::RowLabel, ColorRole::Ink);
        row->addWidget(*title, 1);
        *choice = new QComboBox(box);
        (*choice)->setObjectName(name);
        (*choice)->setCursor(Qt::PointingHandCursor);
        row->addWidget(*choice);
        col->addLayout(row);
    };
    choiceRow(QStringLiteral("language_choice"), &m_languageTitle, &m_language);
    m_language->addItem(QStringLiteral("English"), QStringLiteral("en"));
    m_language->addItem(QStringLiteral("العربية"), QStringLiteral("ar"));
    m_language->addItem(QStringLiteral("کوردی"), QStringLiteral("ku"));
    m_language->addItem(QStringLiteral("Türkçe"), QStringLiteral("tr"));
    col->addWidget(new Divider(box));
    choiceRow(QStringLiteral("currency_choice"), &m_currencyTitle, &m_currency);
    for (const char* code : {"IQD", "USD", "EUR", "TRY"})
        m_currency->addItem(QLatin1String(code), QLatin1String(code));
    col->addWidget(new Divider(box));
    col->addWidget(new PaletteCard(box));
    connect(m_language, &QComboBox::activated, this,
            [this](int i) { changeLanguage(m_language->itemData(i).toString()); });
    connect(m_currency, &QComboBox::activated, this, [this](int i) {
        CurrencyService::setCurrency(m_currency->itemData(i).toString());
        refresh();
    });
    return box;
}

QWidget* AccountScreen::buildTools() {
    auto* box = new QWidget;
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(Theme::margins(Space::None, Space::None, Space::None, Space::Tight));
    col->setSpacing(Theme::space(Space::Hair));
    const auto row = [&](const QString& key, auto action) {
        QPushButton* b = rowButton(key, box, true);
        Theme::text(b, TextRole::Action, ColorRole::Ink);
        connect(b, &QPushButton::clicked, this, action);
        m_rows.push_back({b, key});
        col->addWidget(b);
    };
    row(QStringLiteral("my_qr_code"), [this] { openMyQrCode(); });
    row(QStringLiteral("send_money"), [this] {
        if (!sendMoneyPage()) return;
        if (Navigator* nav = Navigator::of(this)) nav->push(sendMoneyPage()());
    });
    row(QStringLiteral("pos_printer_settings"), [this] {
        if (Navigator* nav = Navigator::of(this)) nav->push(new PosPrinterSettingsScreen);
    });
    return box;
}

QWidget* AccountScreen::buildHelp() {
    auto* box = new QWidget;
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(Theme::margins(Space::None, Space::None, Space::None, Space::Tight));
    col->setSpacing(Theme::space(Space::Gap));
    const auto contact = [&](const QString& name, const QString& text, const QString& link) {
        RowButton* b = rowButton(name, box);
        Theme::text(b, TextRole::Action, ColorRole::Ink);
        b->setIconSize(QSize(18, 18));
        // The row mirrors like every other; its address or number inside
        // reads left to right in every language.
        b->setText(QStringLiteral("\u2066") + text + QStringLiteral("\u2069"));
        connect(b, &QPushButton::clicked, this, [this, link] { launchUri(link); });
        col->addWidget(b);
        return b;
    };
    contact(QStringLiteral("contact_mail"), ApiConfig::supportMail(),
            QStringLiteral("mailto:") + ApiConfig::supportMail());
    contact(QStringLiteral("contact_phone_1"), ApiConfig::supportPhone1Display(),
            QStringLiteral("tel:") + ApiConfig::supportPhone1Link());
    contact(QStringLiteral("contact_phone_2"), ApiConfig::supportPhone2Display(),
            QStringLiteral("tel:") + ApiConfig::supportPhone2Link());
    col->addSpacing(Theme::space(Space::Tight));
    QPushButton* terms = rowButton(QStringLiteral("terms_title"), box, true);
    Theme::text(terms, TextRole::Action, ColorRole::Ink);
    connect(terms, &QPushButton::clicked, this, [this] {
        if (Navigator* nav = Navigator::of(this)) nav->push(new TermsScreen);
    });
    m_rows.push_back({terms, QStringLiteral("terms_title")});
    col->addWidget(terms);
    return box;
}

AccountSection* AccountScreen::addSection(const QString& key, int icon, const QColor& colour, QWidget* content) {
    auto* s = new AccountSection(key, PageIcon(icon), colour, content, nullptr);
    m_sections.push_back(s);
    s->setOpen(m_open.value(key));
    connect(s->header(), &QPushButton::clicked, this, [this, s, key] {
        m_open[key] = !m_open.value(key);
        s->setOpen(m_open[key]);
    });
    return s;
}

void AccountScreen::placeAvatar() {
    const QString& key = m_model->avatarKey();
    if (m_avatar && m_avatar->avatarKey() == key && m_avatar->name() == m_name->text()) return;
    delete m_avatar;
    QWidget* badge = UserAvatar::badgeIcon(
        [](QPainter& p, const QRectF& box, const QColor& c) { paintPageIcon(p, PageIcon::FrontCamera, box, c); },
        ToviraTheme::purple(), 34);
    m_avatar = new UserAvatar(m_name->text(), key, 70, badge, true, m_avatarButton);
    m_avatar->setObjectName(QStringLiteral("avatar"));
    m_avatar->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_avatarButton->layout()->addWidget(m_avatar);
    m_avatar->show();
    m_avatarSpinner->raise();
}

void AccountScreen::setEditing(bool on) {
    m_editing = on;
    m_editArea->setExpanded(on);
    refresh();
}

void AccountScreen::refreshChip() {
    const QString status = KycState::status().value();
    PageIcon icon = PageIcon::Shield;
    TextKey key = Tk::kyc_chip_unverified;
    QColor colour = ToviraTheme::muted();
    bool tappable = true;
    if (status == QLatin1String("approved")) {
        icon = PageIcon::VerifiedUser, key = Tk::kyc_chip_verified, colour = kGreen, tappable = false;
    } else if (status == QLatin1String("pending")) {
        icon = PageIcon::Hourglass, key = Tk::kyc_chip_pending, colour = kAmber, tappable = false;
    } else if (status == QLatin1String("rejected")) {
        icon = PageIcon::Error, key = Tk::kyc_chip_rejected, colour = kRed;
    }
    m_chip->setProperty("kycStyle", status);
    m_chip->setText(AppLanguage::translate(key) + (tappable ? QStringLiteral("  ›") : QString()));
    m_chip->setIcon(iconPixmap(icon, colour, 16, devicePixelRatioF()));
    m_chip->setEnabled(tappable);
    m_chip->setFocusPolicy(tappable ? Qt::StrongFocus : Qt::NoFocus);
    m_chip->setCursor(tappable ? Qt::PointingHandCursor : Qt::ArrowCursor);
    const auto rgba = [](QColor c, double a) {
        c.setAlphaF(a);
        return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alphaF());
    };
    m_chip->setStyleSheet(
        QStringLiteral("QPushButton{background:%1;border:1px solid %2;border-radius:10px;"
                       "padding:4px 10px;color:%3;}QPushButton:hover{background:%4;}"
                       "QPushButton:pressed{background:%2;}QPushButton:focus{border:2px solid %3;}")
            .arg(rgba(colour, 0.12), rgba(colour, 0.4), colour.name(), rgba(colour, 0.2)));
}

void AccountScreen::refreshForm() {
    const qreal dpr = devicePixelRatioF();
    const QColor muted = ToviraTheme::muted();
    m_photoHint->setText(AppLanguage::translate(Tk::photo_hint));
    m_nameLabel->setText(AppLanguage::translate(Tk::full_name));
    m_emailLabel->setText(AppLanguage::translate(Tk::email));
    m_emailHint->setText(AppLanguage::translate(Tk::email_locked_hint));
    m_passwordLabel->setText(AppLanguage::translate(Tk::new_password_optional));
    placePasswordHint();
    m_name->actions().first()->setIcon(iconPixmap(PageIcon::Person, muted, 18, dpr));
    m_email->actions().first()->setIcon(glyphPixmap(Glyph::Mail, muted, 18, dpr));
    m_email->actions().last()->setIcon(iconPixmap(PageIcon::Lock, muted, 18, dpr));
    m_password->actions().first()->setIcon(iconPixmap(PageIcon::Key, muted, 18, dpr));
    m_password->setEchoMode(m_passwordHidden ? QLineEdit::Password : QLineEdit::Normal);
    // An open eye while the text is hidden, a crossed one while it shows.
    m_eye->setIcon(glyphPixmap(m_passwordHidden ? Glyph::Eye : Glyph::EyeOff, muted, 20, dpr));
    m_errorBox->setVisible(!m_model->error().isEmpty());
    m_errorBox->setText(m_model->error());
    m_errorBox->setStyleSheet(QStringLiteral("background:rgba(239,68,68,0.10);border-radius:12px;"));
    m_successBox->setVisible(!m_model->success().isEmpty());
    m_successBox->setText(m_model->success());
    QColor tint = ToviraTheme::green();
    m_successBox->setStyleSheet(QStringLiteral("background:rgba(%1,%2,%3,0.10);border-radius:12px;")
                                    .arg(tint.red())
                                    .arg(tint.green())
                                    .arg(tint.blue()));
    const bool saving = m_model->isSaving();
    m_save->setText(saving ? QString() : AppLanguage::translate(Tk::save_changes));
    m_save->setEnabled(!saving);
    m_save->findChild<ProgressCircle*>()->setVisible(saving);
}

void AccountScreen::refresh() {
    TitledPage::refresh();
    const qreal dpr = devicePixelRatioF();
    const bool rtl = QGuiApplication::isRightToLeft();
    const QString name = m_name->text().trimmed(), email = m_email->text().trimmed();
    const int room = std::max(80, m_card->width() - 150);
    m_nameLine->setText(
        m_nameLine->fontMetrics().elidedText(name.isEmpty() ? QStringLiteral("—") : name, Qt::ElideRight, room));
    m_emailLine->setText(m_emailLine->fontMetrics().elidedText(email, Qt::ElideRight, room));
    m_emailLine->setVisible(!email.isEmpty());
    // Read left to right, but at the start edge with the name above it.
    m_emailLine->setAlignment(Qt::AlignVCenter | Qt::AlignAbsolute | (rtl ? Qt::AlignRight : Qt::AlignLeft));
    placeAvatar();
    m_avatar->refresh();
    m_avatarSpinner->setVisible(m_model->isPhotoBusy());
    m_avatarSpinner->setGeometry(QRect(29, 29, 28, 28));
    m_avatarSpinner->raise();
    refreshChip();
    m_editToggle->setText(AppLanguage::translate(m_editing ? Tk::acc_edit_close : Tk::acc_edit_profile));
    m_editToggle->setIcon(
        iconPixmap(m_editing ? PageIcon::Close : PageIcon::Person, ToviraTheme::purpleDeep(), 18, dpr));
    refreshForm();

    const QList<std::pair<TextKey, TextKey>> titles = {{Tk::acc_group_prefs, Tk::acc_group_prefs_hint},
                                                       {Tk::acc_group_security, Tk::acc_group_security_hint},
                                                       {Tk::acc_group_tools, Tk::acc_group_tools_hint},
                                                       {Tk::acc_group_help, Tk::about_contact_hint}};
    for (int i = 0; i < m_sections.size(); ++i)
        m_sections[i]->setTexts(AppLanguage::translate(titles[i].first), AppLanguage::translate(titles[i].second));
    m_sections[0]->setColour(ToviraTheme::purple());

    for (auto [title, key] :
         {std::pair{m_languageTitle, Tk::language}, std::pair{m_currencyTitle, Tk::currency}}) {
        title->setText(AppLanguage::translate(key));
    }
    {
        const QSignalBlocker a(m_language), b(m_currency);
        m_language->setCurrentIndex(std::max(0, m_language->findData(Settings::get(Setting::Locale))));
        m_currency->setCurrentIndex(
            std::max(0, m_currency->findData(CurrencyService::currencyNotifier().value())));
    }
    m_pinCard->refresh();
    const QHash<QString, PageIcon> rowIcons = {{QStringLiteral("my_qr_code"), PageIcon::Numbers},
                                               {QStringLiteral("send_money"), PageIcon::Send},
                                               {QStringLiteral("pos_printer_settings"), PageIcon::Receipt},
                                               {QStringLiteral("terms_title"), PageIcon::Book}};
    for (auto& [button, key] : m_rows) {
        button->setText(AppLanguage::translate(key));
        button->setIcon(iconPixmap(rowIcons.value(key), ToviraTheme::purpleDeep(), 20, dpr, rtl));
    }
    for (RowButton* contact : findChildren<RowButton*>(QRegularExpression(QStringLiteral("^contact_")))) {
        contact->setFill(ToviraTheme::page());
        contact->setIcon(
            glyphPixmap(contact->objectName() == QLatin1String("contact_mail") ? Glyph::Mail : Glyph::Phone,
                        ToviraTheme::purpleDeep(), 18, dpr));
    }

    m_logout->setText(AppLanguage::translate(Tk::logout));
    m_logout->setIcon(iconPixmap(PageIcon::Logout, kRed, 20, dpr, rtl));
    QColor soft = kRed;
    soft.setAlphaF(0.8);
    m_delete->setText(AppLanguage::translate(Tk::delete_account));
    const bool deleting = m_model->isDeleting();
    m_delete->setIcon(deleting ? QIcon() : QIcon(glyphPixmap(Glyph::Delete, soft, 18, dpr)));
    m_delete->setEnabled(!deleting);
    m_deleteSpinner->setVisible(deleting);
}

QCoro::Task<> AccountScreen::openKyc() {
    Navigator* nav = Navigator::of(this);
    if (!nav) co_return;
    QPointer<AccountScreen> self(this);
    co_await nav->push(new KycScreen);
    if (!self) co_return;
    m_model->loadStatus();
}

void AccountScreen::placePasswordHint() {
    const QString hint = AppLanguage::translate(Tk::new_password_hint);
    // The field's own margins and its key icon take this much of its width.
    constexpr int kAround = 52;
    const bool fits = m_password->fontMetrics().horizontalAdvance(hint) + kAround <= m_password->width();
    m_password->setPlaceholderText(fits ? hint : QString());
    m_passwordHint->setText(hint);
    m_passwordHint->setVisible(!fits);
}

bool AccountScreen::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_password && (event->type() == QEvent::Resize || event->type() == QEvent::FontChange))
        placePasswordHint();
    return TitledPage::eventFilter(watched, event);
}

bool AccountScreen::validate() {
    const auto mark = [](QLabel* line, std::optional<TextKey> error) {
        line->setVisible(bool(error));
        if (error) line->setText(AppLanguage::translate(*error));
        return !error;
    };
    const AccountModel::FormErrors e = AccountModel::check(m_name->text(), m_email->text(), m_password->text());
    bool ok = mark(m_nameError, e.name);
    ok &= mark(m_emailError, e.email);
    ok &= mark(m_passwordError, e.password);
    return ok;
}

void AccountScreen::save() {
    if (m_model->isSaving() || !validate()) return;
    m_model->save(m_name->text(), m_password->text());
}

namespace {

// The picture sheet: each row closes it with its choice.
QWidget* photoSheet(bool withRemove) {
    auto* sheet = new View;
    sheet->setObjectName(QStringLiteral("photo_sheet"));
    auto* col = new QVBoxLayout(sheet);
    col->setContentsMargins(Theme::margins(Space::Large, Space::Gap, Space::Large, Space::Page));
    const auto row = [&](const QString& name, TextKey key, PageIcon icon, const QColor& colour) {
        QPushButton* b = rowButton(name, sheet);
        b->setText(AppLanguage::translate(key));
        b->setIcon(iconPixmap(icon, colour, 20, sheet->devicePixelRatioF()));
        Theme::text(b, TextRole::SecondaryButton, colour);
        QObject::connect(b, &QPushButton::clicked, sheet, [sheet, name] {
            if (Navigator* nav = Navigator::of(sheet)) nav->popIfCurrent(sheet, QVariant(name));
        });
        col->addWidget(b);
    };
    row(QStringLiteral("gallery"), Tk::from_gallery, PageIcon::PhotoLibrary, ToviraTheme::ink());
    if (withRemove) row(QStringLiteral("remove"), Tk::remove_photo, PageIcon::Delete, kRed);
    return sheet;
}

}  // namespace

QCoro::Task<> AccountScreen::changePhoto() {
    Navigator* nav = Navigator::of(this);
    if (!nav) co_return;
    QPointer<AccountScreen> self(this);
    SheetOptions options;
    options.showDragHandle = true;
    const RouteResult picked = co_await nav->showSheet(photoSheet(!m_model->avatarKey().isEmpty()), options);
    if (!self || !picked) co_return;
    const QString choice = picked->toString();
    if (choice == QLatin1String("remove")) {
        m_model->removeAvatar();
    } else if (choice == QLatin1String("gallery")) {
        const std::optional<PickedImage> image =
            co_await ImagePicker::pickImageFile(this, ImagePickOptions{88, 1024, 1024, false});
        if (!self || !image) co_return;
        m_model->setAvatar(image->bytes, uploadNameFor(image->path));
    }
}

QCoro::Task<> AccountScreen::changeLanguage(QString code) {
    // The root redraws every view, this page with them.
    co_await AppLanguage::setLocale(code);
}

void AccountScreen::openMyQrCode() {
    const std::optional<qint64> id = Session::getCurrentUserId();
    if (!id || !myQrCodePage()) return;
    if (Navigator* nav = Navigator::of(this))
        nav->push(myQrCodePage()(*id, Session::getCurrentUserName(), Session::getCurrentUserEmail()));
}

void AccountScreen::launchUri(const QString& link) {
    // A link the desktop cannot open shows nothing.
    LinkOpener::open(QUrl(link));
}

QCoro::Task<> AccountScreen::logout() {
    QPointer<AccountScreen> self(this);
    co_await Session::logout();
    if (!self) co_return;
    if (Navigator* nav = Navigator::of(this))
        nav->pushAndRemoveAll(new LoginScreen(false), RouteOptions{QStringLiteral("login"), {}});
}

QCoro::Task<> AccountScreen::confirmDeleteAccount() {
    Navigator* nav = Navigator::of(this);
    if (!nav || m_model->isDeleting()) co_return;
    QPointer<AccountScreen> self(this);
    WarningDialog::Options ask;
    ask.title = AppLanguage::translate(Tk::delete_account_title);
    ask.text = AppLanguage::translate(Tk::delete_account_warning);
    ask.cancelText = AppLanguage::translate(Tk::cancel);
    ask.confirmText = AppLanguage::translate(Tk::delete_account_confirm);
    ask.objectName = QStringLiteral("delete_account_dialog");
    const bool sure = co_await WarningDialog::ask(nav, std::move(ask));
    if (!self || !sure) co_return;
    m_model->deleteAccount();
}

void AccountScreen::toast(const QString& text) {
    if (SnackBarHost* host = SnackBarHost::of(this)) host->show({text, {}, {}, 4000});
}
