#include "receipts/pos_printer_settings_screen.h"

#include <QAction>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

#include "core/app_language.h"
#include "core/settings.h"
#include "core/text_keys.h"
#include "receipts/pos_printer_service.h"
#include "theme/glyphs.h"
#include "theme/start_styles.h"
#include "theme/surfaces.h"
#include "theme/text_roles.h"
#include "theme/tovira_theme.h"
#include "toolkit/navigator.h"
#include "toolkit/progress_circle.h"
#include "toolkit/snack_bar.h"

namespace {

QString centimetres(int mm) { return QString::number(mm / 10.0, 'f', 1) + QStringLiteral(" cm"); }

// A choice that a click anywhere on its row selects.
class RowRadio : public QRadioButton {
public:
    using QRadioButton::QRadioButton;

protected:
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};

QPushButton* iconButton(const QString& name, QWidget* parent) {
    auto* b = new QPushButton(parent);
    b->setObjectName(name);
    b->setProperty("variant", QStringLiteral("outlined"));
    b->setCursor(Qt::PointingHandCursor);
    b->setFixedSize(44, 40);
    b->setIconSize(QSize(18, 18));
    return b;
}

}  // namespace

TitledPage::Look PosPrinterSettingsScreen::look() {
    TitledPage::Look look;
    look.prefix = QStringLiteral("pos");
    look.titlePx = 20;
    look.barSpacing = 6;
    return look;
}

PosPrinterSettingsScreen::PosPrinterSettingsScreen(QWidget* parent)
    : TitledPage(Tk::pos_printer_settings, look(), parent),
      m_mode(Settings::get(Setting::PosPrinterMode)),
      m_topMm(Settings::get(Setting::PosTopMarginMm)),
      m_bottomMm(Settings::get(Setting::PosBottomMarginMm)) {
    setObjectName(QStringLiteral("pos_printer_settings_screen"));
    titleLabel()->setObjectName(QStringLiteral("pos_printer_settings"));

    m_card = new RoundCard(22, content());
    m_card->setObjectName(QStringLiteral("pos_card"));
    addBody(m_card);
    auto* col = new QVBoxLayout(m_card);
    col->setContentsMargins(Theme::margins(Space::Roomy));
    col->setSpacing(Theme::space(Space::Small));

    m_modes = new QButtonGroup(this);
    const auto addChoice = [&](const QString& name, QRadioButton** button, QLabel** hint) {
        *button = new RowRadio(m_card);
        (*button)->setObjectName(name);
        (*button)->setCursor(Qt::PointingHandCursor);
        m_modes->addButton(*button);
        col->addWidget(*button);
        Theme::text(*button, TextRole::ListHeading, ColorRole::Ink);
        *hint = StartStyles::plainLabel(name + QStringLiteral("_hint"), m_card);
        Theme::text(*hint, TextRole::Detail, ColorRole::Muted);
        (*hint)->setWordWrap(true);
        (*hint)->setContentsMargins(Theme::margins(Space::Spread, Space::None, Space::None, Space::Gap));
        col->addWidget(*hint);
    };
    addChoice(QStringLiteral("pos_printer_usb"), &m_usb, &m_usbHint);
    addChoice(QStringLiteral("pos_printer_wifi"), &m_wifi, &m_wifiHint);
    connect(m_usb, &QRadioButton::toggled, this, [this](bool on) {
        if (on) setMode(QStringLiteral("usb"));
    });
    connect(m_wifi, &QRadioButton::toggled, this, [this](bool on) {
        if (on) setMode(QStringLiteral("wifi"));
    });

    m_ipBox = new QWidget(m_card);
    m_ipBox->setObjectName(QStringLiteral("pos_ip_box"));
    auto* ipCol = new QVBoxLayout(m_ipBox);
    ipCol->setContentsMargins(Theme::margins(Space::None, Space::Tight));
    ipCol->setSpacing(Theme::space(Space::Small));
    m_ipLabel = StartStyles::plainLabel(QStringLiteral("pos_printer_ip_label"), m_ipBox);
    Theme::text(m_ipLabel, TextRole::Label, ColorRole::Ink);
    ipCol->addWidget(m_ipLabel);
    m_ip = new QLineEdit(m_ipBox);
    m_ip->setObjectName(QStringLiteral("pos_printer_ip"));
    m_ip->setPlaceholderText(QStringLiteral("192.168.1.100"));
    m_ip->setInputMethodHints(Qt::ImhPreferNumbers);
    // Addresses read left to right in every language.
    m_ip->setLayoutDirection(Qt::LeftToRight);
    m_ip->setText(Settings::get(Setting::PosPrinterIp));
    m_ip->addAction(new QAction(m_ip), QLineEdit::LeadingPosition);
    ipCol->addWidget(m_ip);
    col->addWidget(m_ipBox);

    auto* divider = new Divider(m_card);
    divider->setObjectName(QStringLiteral("pos_divider"));
    col->addSpacing(Theme::space(Space::Small));
    col->addWidget(divider);
    col->addSpacing(Theme::space(Space::Small));
    m_spaceTitle = StartStyles::plainLabel(QStringLiteral("pos_space_title"), m_card);
    Theme::text(m_spaceTitle, TextRole::ListHeading, ColorRole::Ink);
    col->addWidget(m_spaceTitle);
    m_spaceHint = StartStyles::plainLabel(QStringLiteral("pos_space_hint"), m_card);
    Theme::text(m_spaceHint, TextRole::Detail, ColorRole::Muted);
    m_spaceHint->setWordWrap(true);
    col->addWidget(m_spaceHint);
    col->addSpacing(Theme::space(Space::Small));
    m_top = addStepper(QStringLiteral("pos_top"), m_card, col);
    m_bottom = addStepper(QStringLiteral("pos_bottom"), m_card, col);
    connect(m_top.minus, &QPushButton::clicked, this, [this] { step(&m_topMm, -kStepMm); });
    connect(m_top.plus, &QPushButton::clicked, this, [this] { step(&m_topMm, kStepMm); });
    connect(m_bottom.minus, &QPushButton::clicked, this, [this] { step(&m_bottomMm, -kStepMm); });
    connect(m_bottom.plus, &QPushButton::clicked, this, [this] { step(&m_bottomMm, kStepMm); });
    col->addSpacing(Theme::space(Space::Row));

    m_test = new QPushButton(m_card);
    m_test->setObjectName(QStringLiteral("pos_test_print"));
    m_test->setProperty("variant", QStringLiteral("outlined"));
    m_test->setCursor(Qt::PointingHandCursor);
    m_test->setMinimumHeight(50);
    auto* testRow = new QHBoxLayout(m_test);
    testRow->setContentsMargins(Theme::margins(Space::Row, Space::None));
    testRow->setSpacing(Theme::space(Space::Gap));
    testRow->addStretch(1);
    m_testIcon = new QLabel(m_test);
    m_testIcon->setAttribute(Qt::WA_TransparentForMouseEvents);
    testRow->addWidget(m_testIcon);
    m_testSpinner = new ProgressCircle(18, 2, m_test);
    m_testSpinner->setObjectName(QStringLiteral("pos_test_spinner"));
    m_testSpinner->hide();
    testRow->addWidget(m_testSpinner);
    m_testText = StartStyles::plainLabel(QStringLiteral("pos_test_print_text"), m_test);
    m_testText->setAttribute(Qt::WA_TransparentForMouseEvents);
    Theme::text(m_testText, TextRole::RowTitle, ColorRole::Deep);
    testRow->addWidget(m_testText);
    testRow->addStretch(1);
    connect(m_test, &QPushButton::clicked, this, [this] { testPrint(); });
    col->addWidget(m_test);
    col->addSpacing(Theme::space(Space::Tight));

    m_save = new GradientButton(m_card);
    m_save->setObjectName(QStringLiteral("save"));
    // For the filled button's size and font; the painting is its own.
    m_save->setProperty("variant", QStringLiteral("filled"));
    m_save->setCursor(Qt::PointingHandCursor);
    m_save->setAttribute(Qt::WA_Hover);
    connect(m_save, &QPushButton::clicked, this, [this] { save(); });
    col->addWidget(m_save);
    setMainAction(m_save);

    // Reading order: the choices, the address, the steppers, then the buttons.
    setTabOrder(m_usb, m_wifi);
    setTabOrder(m_wifi, m_ip);
    setTabOrder(m_ip, m_top.minus);
    setTabOrder(m_top.minus, m_top.plus);
    setTabOrder(m_top.plus, m_bottom.minus);
    setTabOrder(m_bottom.minus, m_bottom.plus);
    setTabOrder(m_bottom.plus, m_test);
    setTabOrder(m_test, m_save);

    (m_mode == QLatin1String("wifi") ? m_wifi : m_usb)->setChecked(true);
    showValues();
    refresh();
}

PosPrinterSettingsScreen::Stepper PosPrinterSettingsScreen::addStepper(const QString& prefix, QWidget* parent,
                                                                       QVBoxLayout* into) {
    Stepper s;
    auto* row = new QHBoxLayout;
    row->setSpacing(Theme::space(Space::Gap));
    s.title = StartStyles::plainLabel(prefix + QStringLiteral("_title"), parent);
    s.title->setWordWrap(true);
    Theme::text(s.title, TextRole::Link, ColorRole::Ink);
    row->addWidget(s.title, 1);
    s.minus = iconButton(prefix + QStringLiteral("_minus"), parent);
    row->addWidget(s.minus);
    s.value = StartStyles::plainLabel(prefix + QStringLiteral("_value"), parent);
    s.value->setAlignment(Qt::AlignCenter);
    Theme::text(s.value, TextRole::Action, ColorRole::Ink);
    s.value->setMinimumWidth(64);
    row->addWidget(s.value);
    s.plus = iconButton(prefix + QStringLiteral("_plus"), parent);
    row->addWidget(s.plus);
    into->addLayout(row);
    return s;
}

void PosPrinterSettingsScreen::setMode(const QString& mode) {
    m_mode = mode;
    // Hidden, the address keeps its text and is still saved.
    m_ipBox->setVisible(mode == QLatin1String("wifi"));
}

void PosPrinterSettingsScreen::step(int* mm, int delta) {
    *mm = std::clamp(*mm + delta, 0, kMaxMm);
    showValues();
}

void PosPrinterSettingsScreen::showValues() {
    const auto show = [](const Stepper& s, int mm) {
        s.value->setText(centimetres(mm));
        s.minus->setEnabled(mm > 0);
        s.plus->setEnabled(mm < kMaxMm);
    };
    show(m_top, m_topMm);
    show(m_bottom, m_bottomMm);
}

void PosPrinterSettingsScreen::refresh() {
    TitledPage::refresh();
    const qreal dpr = devicePixelRatioF();
    const QColor deep = ToviraTheme::purpleDeep();

    m_card->update();
    const auto choice = [&](QRadioButton* b, TextKey title, QLabel* hint, TextKey hintKey) {
        b->setText(AppLanguage::translate(title));
        hint->setText(AppLanguage::translate(hintKey));
    };
    choice(m_usb, Tk::pos_printer_usb, m_usbHint, Tk::pos_printer_usb_hint);
    choice(m_wifi, Tk::pos_printer_wifi, m_wifiHint, Tk::pos_printer_wifi_hint);
    m_usb->setIcon(glyphPixmap(Glyph::Usb, deep, 18, dpr));
    m_wifi->setIcon(glyphPixmap(Glyph::Wifi, deep, 18, dpr));

    m_ipLabel->setText(AppLanguage::translate(Tk::pos_printer_ip));
    m_ip->actions().first()->setIcon(glyphPixmap(Glyph::Wifi, ToviraTheme::muted(), 18, dpr));

    m_spaceTitle->setText(AppLanguage::translate(Tk::pos_space_title));
    m_spaceHint->setText(AppLanguage::translate(Tk::pos_space_hint));
    const auto stepper = [&](const Stepper& s, TextKey title) {
        s.title->setText(AppLanguage::translate(title));
        s.minus->setIcon(glyphPixmap(Glyph::Minus, deep, 18, dpr));
        s.plus->setIcon(glyphPixmap(Glyph::Plus, deep, 18, dpr));
    };
    stepper(m_top, Tk::pos_space_top);
    stepper(m_bottom, Tk::pos_space_bottom);

    m_testIcon->setPixmap(glyphPixmap(Glyph::Print, deep, 18, dpr));
    m_testSpinner->setColor(deep);
    m_testText->setText(AppLanguage::translate(Tk::pos_test_print));

    m_save->setText(AppLanguage::translate(Tk::save));
    m_save->update();
}

QCoro::Task<BoxResult> PosPrinterSettingsScreen::store() {
    const QString mode = m_mode, ip = m_ip->text().trimmed();
    const int top = m_topMm, bottom = m_bottomMm;
    const BoxResult a = co_await Settings::set(Setting::PosPrinterMode, mode);
    if (!a.ok()) co_return a;
    const BoxResult b = co_await Settings::set(Setting::PosPrinterIp, ip);
    if (!b.ok()) co_return b;
    const BoxResult c = co_await Settings::set(Setting::PosTopMarginMm, top);
    if (!c.ok()) co_return c;
    co_return co_await Settings::set(Setting::PosBottomMarginMm, bottom);
}

QCoro::Task<> PosPrinterSettingsScreen::save() {
    if (m_saving) co_return;
    m_saving = true;
    QPointer<PosPrinterSettingsScreen> self(this);
    const BoxResult stored = co_await store();
    if (!self) co_return;
    m_saving = false;
    if (!StartStyles::onStack(this)) co_return;
    SnackBarHost* host = SnackBarHost::of(this);
    if (!stored.ok()) {
        // Nothing is lost: the page stays with the values on it.
        if (host) host->show({stored.error, {}, {}, 4000});
        co_return;
    }
    if (host) host->show({AppLanguage::translate(Tk::settings_saved), {}, {}, 4000});
    if (Navigator* nav = Navigator::of(this)) nav->popIfCurrent(this);
}

QCoro::Task<> PosPrinterSettingsScreen::testPrint() {
    if (m_busy) co_return;
    QPointer<PosPrinterSettingsScreen> self(this);
    const auto setBusy = [this](bool busy) {
        m_busy = busy;
        m_test->setEnabled(!busy);
        m_testIcon->setVisible(!busy);
        m_testSpinner->setVisible(busy);
        Theme::textColor(m_testText, busy ? ColorRole::Muted : ColorRole::Deep);
        refresh();
    };
    setBusy(true);
    const BoxResult stored = co_await store();
    if (!self) co_return;
    if (!stored.ok()) {
        setBusy(false);
        if (SnackBarHost* host = SnackBarHost::of(this)) host->show({stored.error, {}, {}, 4000});
        co_return;
    }
    const PosPrintOutcome outcome = co_await PosPrinterService::printTest();
    if (!self || !StartStyles::onStack(this)) co_return;
    setBusy(false);
    if (SnackBarHost* host = SnackBarHost::of(this)) {
        host->show({AppLanguage::translate(posPrintOutcomeKey(outcome)), {}, {}, 4000});
    }
}
