// Renders the money-flow components (step page, amount input with its chips
// and limit hint, review, choices, history, success sheet, empty state,
// badges, shimmers) in light, dark and right to left, to PNG files:
//   flow_gallery OUTPUT_DIR
// Runs offscreen (or under Xvfb) against a throw-away session box and a
// local stand-in backend that answers the limits.
#include <qcoro/qcorotask.h>

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <cstdio>

#include "backend/fake_backend.h"
#include "core/app_language.h"
#include "core/box_store.h"
#include "core/remote_shop_api.h"
#include "core/session.h"
#include "theme/decorations.h"
#include "theme/flow_parts.h"
#include "theme/limit_hint.h"
#include "theme/shimmer.h"
#include "theme/step_flow_page.h"
#include "theme/success_sheet.h"
#include "theme/text_roles.h"
#include "theme/tovira_theme.h"
#include "theme/wallet_limits.h"
#include "toolkit/animation_preference.h"

namespace {

bool save(QWidget& w, const QString& path) {
    w.resize(440, std::max(w.sizeHint().height(), w.hasHeightForWidth() ? w.heightForWidth(440) : 0));
    w.show();
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    const bool ok = w.grab().save(path);
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(path));
    w.hide();
    return ok;
}

QWidget* tile(const QString& text) {
    auto* l = new QLabel(text);
    l->setAlignment(Qt::AlignCenter);
    l->setFixedSize(64, 64);
    l->setStyleSheet(QStringLiteral("background: rgba(120,80,200,40); border-radius: 16px;"));
    return l;
}

// The amount step of a send-money flow, second of three.
QCoro::Task<bool> stepPage(const QString& path) {
    auto* field = new QLineEdit;
    auto* hint = new LimitHint(QStringLiteral("send"), true, field, FeeSide::pay);
    auto* amount = new FlowAmountInput(field, {5000, 10000, 25000, 50000, 100000}, hint);
    co_await WalletLimits::load();
    field->setText(QStringLiteral("25000"));
    StepFlowConfig c;
    c.title = AppLanguage::translate(Tk::send_money);
    c.steps = {{AppLanguage::translate(Tk::send_step_who), Glyph::Person, new QLabel(QStringLiteral("who"))},
               {AppLanguage::translate(Tk::send_step_amount), Glyph::Wallet, amount},
               {AppLanguage::translate(Tk::flow_review), Glyph::Receipt, new QLabel(QStringLiteral("review"))}};
    c.index = 1;
    c.onNext = [] {};
    c.onBack = [] {};
    c.error = AppLanguage::translate(Tk::try_again);
    c.actions = {new FlowHistoryButton([] {}, 3)};
    StepFlowPage page(c);
    page.setFixedHeight(860);
    co_return save(page, path);
}

bool parts(const QString& path) {
    QWidget page;
    page.setAutoFillBackground(true);
    QPalette pal = page.palette();
    pal.setColor(QPalette::Window, ToviraTheme::page());
    page.setPalette(pal);
    auto* col = new QVBoxLayout(&page);
    col->setContentsMargins(16, 16, 16, 16);
    col->setSpacing(14);
    auto* header = new QLabel(QStringLiteral("Sara Ahmed"));
    col->addWidget(new FlowReview(
        {{AppLanguage::translate(Tk::fee_label), QStringLiteral("250 IQD"), true},
         {QStringLiteral("Blank"), QStringLiteral(" ")},
         {AppLanguage::translate(Tk::fee_taken_from_you), QStringLiteral("25,625 IQD"), true, true}},
        header, new FeeBreakdown(25000, 625, FeeSide::pay)));
    auto* choices = new QHBoxLayout;
    choices->addWidget(new FlowChoice(
        true, [] {}, new QLabel(QStringLiteral("  Card A\n  $10"))));
    choices->addWidget(new FlowChoice(
        false, [] {}, new QLabel(QStringLiteral("  Card B\n  $25"))));
    col->addLayout(choices);
    auto* badges = new QHBoxLayout;
    badges->setContentsMargins(10, 10, 10, 0);
    badges->setSpacing(24);
    badges->addWidget(new CountBadge(tile(QStringLiteral("0")), 0));
    badges->addWidget(new CountBadge(tile(QStringLiteral("3")), 3));
    badges->addWidget(new CountBadge(tile(QStringLiteral("12")), 12));
    badges->addWidget(new CountBadge(tile(QStringLiteral("s")), 5, true));
    badges->addWidget(new FlowHistoryButton([] {}, 2));
    badges->addStretch(1);
    col->addLayout(badges);
    col->addWidget(new FlowNotice(QStringLiteral("The lowest amount is 1,000 IQD")));
    auto* count = new CountUp(1234.5);
    count->setFont(QFont(count->font().family(), 22, QFont::Black));
    col->addWidget(count);
    col->addWidget(new ShimmerRows(3));
    col->addWidget(new EmptyState(Glyph::Inbox, AppLanguage::translate(Tk::flow_nothing_yet),
                                  AppLanguage::translate(Tk::flow_review_hint)));
    col->addWidget(new FlowButton(AppLanguage::translate(Tk::flow_next)));
    auto* busy = new FlowButton(QString(), [] {});
    busy->setBusy(true);
    col->addWidget(busy);
    return save(page, path);
}

bool sheets(const QString& path) {
    QWidget page;
    auto* col = new QVBoxLayout(&page);
    SuccessSheetOptions o;
    o.subtitle = QStringLiteral("Sara Ahmed · sara@example.com");
    o.onPrint = []() -> QCoro::Task<> { co_return; };
    col->addWidget(new SuccessSheet(QStringLiteral("25,000 IQD"), AppLanguage::translate(Tk::success_paid), o));
    col->addWidget(new FlowHistorySheet(
        [](QWidget*) {
            return QList<QWidget*>{new QLabel(QStringLiteral("  Deposit 25,000 IQD")),
                                   new QLabel(QStringLiteral("  Deposit 10,000 IQD"))};
        },
        AppLanguage::translate(Tk::my_deposits)));
    col->addWidget(new ShimmerGrid);
    return save(page, path);
}

QCoro::Task<int> run(QString out) {
    int failures = 0;
    for (const char* lang : {"en", "ar"}) {
        co_await AppLanguage::setLocale(QString::fromLatin1(lang));
        QApplication::setLayoutDirection(AppLanguage::isRtl() ? Qt::RightToLeft : Qt::LeftToRight);
        for (const char* mode : {"light", "dark"}) {
            co_await ToviraTheme::setThemeMode(QString::fromLatin1(mode));
            Theme::applyTheme();
            const QString suffix = QStringLiteral("_%1_%2.png").arg(QLatin1String(lang), QLatin1String(mode));
            failures += !co_await stepPage(out + QStringLiteral("/step") + suffix);
            failures += !parts(out + QStringLiteral("/parts") + suffix);
            failures += !sheets(out + QStringLiteral("/sheets") + suffix);
        }
    }
    co_return failures;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: flow_gallery OUTPUT_DIR\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out);
    QTemporaryDir boxes;
    BoxStore::setFolder(boxes.path());
    AnimationPreference::setDisabledForTesting(true);
    fake::FakeBackend backend;
    if (!backend.start()) return 1;
    backend.on(
        QStringLiteral("wallet_limits"),
        fake::Reply::json(
            {{"success", true},
             {"limits",
              {{"send",
                {{"min_iqd", 1000}, {"max_iqd", 5000000}, {"fee_percent", 1.5}, {"fee_fixed_iqd", 250}}}}}}));
    RemoteShopApi::setBaseUrlForTesting(backend.apiBase());
    QCoro::waitFor(Session::init());
    QCoro::waitFor(Session::saveAuthToken(QStringLiteral("gallery")));
    return QCoro::waitFor(run(out));
}
