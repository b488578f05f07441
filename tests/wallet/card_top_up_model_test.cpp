// The card top-up without widgets: the number and card checks, the steps,
// one request per press with busy set before the gates, the refusal codes
// and an answer that finds the model gone.
#include "wallet/card_top_up_model.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>

#include "core/app_language.h"
#include "core/json.h"
#include "core/text_keys.h"
#include "support/print_to.h"
#include "toolkit/completion.h"

namespace {

using Answer = std::shared_ptr<Toolkit::Completion<ApiResult>>;
template <class T>
using Step = std::shared_ptr<Toolkit::Completion<T>>;

const QString kCard = QStringLiteral("9640 1234 5678 9012");

QString tr(TextKey key) { return AppLanguage::translate(key); }

struct Sent {
    QString number, expiry, cvv;
    qint64 amount = 0;
    Answer answer;
};

class FakeTopUp : public CardTopUpSource {
public:
    explicit FakeTopUp(std::vector<Sent>* sent) : m_sent(sent) {}
    // The canned answer goes through the reader the remote source uses.
    QCoro::Task<CardTopUpAnswer> cardTopUp(QString number, QString expiry, QString cvv, qint64 amount) override {
        auto answer = std::make_shared<Toolkit::Completion<ApiResult>>();
        m_sent->push_back({number, expiry, cvv, amount, answer});
        co_return readCardTopUp(co_await Toolkit::awaitCompletion(answer));
    }

private:
    std::vector<Sent>* m_sent;
};

void settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

}  // namespace

TEST(CardTopUpChecks, LuhnAcceptsValidNumbersAndRefusesAnySingleChangedDigit) {
    const struct {
        const char* digits;
        bool valid;
    } cases[] = {
        {"0000000000000000", true},  {"9640123456789012", true},
        {"4111111111111111", true},  {"79927398713", true},
        {"4111111111111112", false}, {"9640123456789013", false},
        {"1234567812345678", false}, {"12a4", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CardTopUpModel::luhn(QString::fromLatin1(c.digits)), c.valid) << c.digits;

    for (const char* good : {"0000000000000000", "9640123456789012"}) {
        const QString number = QString::fromLatin1(good);
        for (int i = 0; i < number.size(); ++i)
            for (char d = '0'; d <= '9'; ++d) {
                if (number[i] == QChar::fromLatin1(d)) continue;
                QString changed = number;
                changed[i] = QChar::fromLatin1(d);
                EXPECT_FALSE(CardTopUpModel::luhn(changed)) << changed.toStdString();
            }
    }
}

TEST(CardTopUpChecks, CardProblemNamesTheFirstProblemOnly) {
    const struct {
        QString number, expiry, cvv;
        std::optional<TextKey> problem;
    } cases[] = {
        {kCard, QStringLiteral("12/29"), QStringLiteral("123"), std::nullopt},
        {QStringLiteral("0000 0000 0000 0000"), QStringLiteral("01/20"), QStringLiteral("000"), std::nullopt},
        {QStringLiteral("9640-1234-5678-9012"), QStringLiteral(" 12/25 "), QStringLiteral("123"), std::nullopt},
        {QStringLiteral("9640 1234 5678 901"), QStringLiteral("12/29"), QStringLiteral("123"),
         Tk::ctop_bad_number},
        {QStringLiteral("9640 1234 5678 9013"), QStringLiteral("12/29"), QStringLiteral("123"),
         Tk::ctop_bad_number},
        {QStringLiteral("0000 0000 0000 0000 0"), QStringLiteral("12/29"), QStringLiteral("123"),
         Tk::ctop_bad_number},
        // Arabic-Indic digits are not the card's digits: nothing of them is sent.
        {QString::fromUtf8("٩٦٤٠ ١٢٣٤ ٥٦٧٨ ٩٠١٢"), QStringLiteral("12/29"), QStringLiteral("123"),
         Tk::ctop_bad_number},
        {kCard, QStringLiteral("13/25"), QStringLiteral("123"), Tk::ctop_bad_expiry},
        {kCard, QStringLiteral("00/25"), QStringLiteral("123"), Tk::ctop_bad_expiry},
        {kCard, QStringLiteral("12/5"), QStringLiteral("123"), Tk::ctop_bad_expiry},
        {kCard, QString(), QStringLiteral("123"), Tk::ctop_bad_expiry},
        {kCard, QStringLiteral("12/25"), QStringLiteral("12"), Tk::ctop_bad_cvv},
        {kCard, QStringLiteral("12/25"), QStringLiteral("1234"), Tk::ctop_bad_cvv},
        // In order: the number first, then the expiry.
        {QStringLiteral("1"), QStringLiteral("13/25"), QStringLiteral("1"), Tk::ctop_bad_number},
        {kCard, QStringLiteral("13/25"), QStringLiteral("1"), Tk::ctop_bad_expiry},
    };
    for (const auto& c : cases) {
        const std::optional<QString> expected = c.problem ? std::optional(tr(*c.problem)) : std::nullopt;
        EXPECT_EQ(CardTopUpModel::cardProblem(c.number, c.expiry, c.cvv), expected)
            << c.number.toStdString() << " " << c.expiry.toStdString() << " " << c.cvv.toStdString();
    }
}

TEST(CardTopUpChecks, ThePreviewAndTheReviewShowWhatIsTyped) {
    const struct {
        const char* number;
        const char* cvv;
        const char* shownNumber;
        const char* shownCvv;
        const char* cardLine;
    } cases[] = {
        {"", "", "•••• •••• •••• ••••", "•••", "Tovira •••• "},
        {"123", "1", "123• •••• •••• ••••", "•", "Tovira •••• "},
        {"1234", "12", "1234 •••• •••• ••••", "••", "Tovira •••• 1234"},
        {"9640 1234 5678 9012", "123", "9640 1234 5678 9012", "•••", "Tovira •••• 9012"},
    };
    for (const auto& c : cases) {
        CardTopUpModel m(nullptr);
        m.setNumber(QString::fromUtf8(c.number));
        m.setCvv(QString::fromUtf8(c.cvv));
        EXPECT_EQ(m.shownNumber(), QString::fromUtf8(c.shownNumber)) << c.number;
        EXPECT_EQ(m.shownCvv(), QString::fromUtf8(c.shownCvv)) << c.cvv;
        EXPECT_EQ(m.cardLine(), QString::fromUtf8(c.cardLine)) << c.number;
    }
    const struct {
        const char* typed;
        qint64 iqd;
    } amounts[] = {{"13,100", 13100}, {" 5000 ", 5000}, {"", 0}, {"abc", 0}, {"1000.5", 0}, {"-2000", -2000}};
    for (const auto& a : amounts) {
        CardTopUpModel m(nullptr);
        m.setAmount(QString::fromLatin1(a.typed));
        EXPECT_EQ(m.iqd(), a.iqd) << a.typed;
    }
}

// The model with a fake source and its gates answered by hand.
class CardTopUpModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        model = std::make_unique<CardTopUpModel>(std::make_unique<FakeTopUp>(&sent));
        CardTopUpSteps steps;
        steps.online = [this](std::function<void(const QString&)> onError) {
            onErrors.push_back(std::move(onError));
            onlines.push_back(std::make_shared<Toolkit::Completion<bool>>());
            return Toolkit::awaitCompletion(onlines.back());
        };
        steps.pin = [this] {
            pins.push_back(std::make_shared<Toolkit::Completion<bool>>());
            return Toolkit::awaitCompletion(pins.back());
        };
        steps.search = [this](QCoro::Task<CardTopUpAnswer> request) {
            ++searches;
            return request;
        };
        model->setSteps(std::move(steps));
    }
    void TearDown() override {
        model.reset();
        for (auto& s : sent) s.answer->complete(Json::object());
        for (auto& o : onlines) o->complete(false);
        for (auto& p : pins) p->complete(false);
        settle();
    }
    // A good card and `amount`, on the review step.
    void fill(const QString& amount = QStringLiteral("25,000")) {
        model->setNumber(kCard);
        model->setExpiry(QStringLiteral("12/25"));
        model->setCvv(QStringLiteral("123"));
        model->next();
        model->setAmount(amount);
        model->next();
        ASSERT_EQ(model->step(), CardTopUpModel::ReviewStep);
    }
    // Presses confirm and lets both gates pass.
    void sendThroughGates() {
        model->next();
        onlines.back()->complete(true);
        settle();
        pins.back()->complete(true);
        settle();
    }

    std::vector<Sent> sent;
    std::vector<Step<bool>> onlines, pins;
    std::vector<std::function<void(const QString&)>> onErrors;
    int searches = 0;
    std::unique_ptr<CardTopUpModel> model;
};

TEST_F(CardTopUpModelTest, EachStepChecksBeforeItMovesOnAndBackClearsTheError) {
    model->next();
    EXPECT_EQ(model->step(), 0);
    EXPECT_EQ(model->error(), tr(Tk::ctop_bad_number));
    model->back();
    EXPECT_EQ(model->error(), std::nullopt);
    model->setNumber(kCard);
    model->setExpiry(QStringLiteral("1325"));
    model->setCvv(QStringLiteral("123"));
    model->next();
    EXPECT_EQ(model->error(), tr(Tk::ctop_bad_expiry));
    model->setExpiry(QStringLiteral("12/25"));
    model->next();
    EXPECT_EQ(model->step(), 1);
    EXPECT_EQ(model->error(), std::nullopt);

    for (const char* typed : {"", "999", "abc"}) {
        model->setAmount(QString::fromLatin1(typed));
        model->next();
        EXPECT_EQ(model->step(), 1) << typed;
        EXPECT_EQ(model->error(), tr(Tk::deposit_amount_range)) << typed;
    }
    model->setAmount(QStringLiteral("1,000"));
    model->next();
    EXPECT_EQ(model->step(), 2);
    model->back();
    model->back();
    model->back();
    EXPECT_EQ(model->step(), 0);
    EXPECT_TRUE(onlines.empty());
    EXPECT_TRUE(sent.empty());
}

TEST_F(CardTopUpModelTest, BusyFromThePressSoPressesDuringTheGatesSendNothingMore) {
    fill(QStringLiteral("25,000"));
    QSignalSpy done(model.get(), &CardTopUpModel::succeeded);
    model->next();
    EXPECT_TRUE(model->busy()) << "busy before the internet check answers";
    model->next();
    model->back();
    EXPECT_EQ(onlines.size(), 1u);
    EXPECT_EQ(model->step(), 2);
    onlines.back()->complete(true);
    settle();
    ASSERT_EQ(pins.size(), 1u);
    model->next();
    EXPECT_EQ(onlines.size(), 1u);
    EXPECT_EQ(pins.size(), 1u) << "one PIN prompt";
    pins.back()->complete(true);
    settle();
    model->next();
    ASSERT_EQ(sent.size(), 1u) << "one card_topup";
    EXPECT_EQ(searches, 1);
    EXPECT_EQ(sent[0].number, QStringLiteral("9640123456789012"));
    EXPECT_EQ(sent[0].expiry, QStringLiteral("12/25"));
    EXPECT_EQ(sent[0].cvv, QStringLiteral("123"));
    EXPECT_EQ(sent[0].amount, 25000);
    EXPECT_TRUE(model->busy());

    sent[0].answer->complete({{"success", true}, {"last4", "9012"}});
    settle();
    EXPECT_FALSE(model->busy());
    ASSERT_EQ(done.size(), 1);
    EXPECT_EQ(done[0][0].toLongLong(), 25000);
    EXPECT_EQ(done[0][1].toString(), QStringLiteral("9012"));
    // The form is empty and back on the card step.
    EXPECT_EQ(model->step(), 0);
    EXPECT_EQ(model->number(), QString());
    EXPECT_EQ(model->expiry(), QString());
    EXPECT_EQ(model->cvv(), QString());
    EXPECT_EQ(model->amount(), QString());
    EXPECT_EQ(model->error(), std::nullopt);
}

TEST_F(CardTopUpModelTest, AGateThatSaysNoSendsNothingAndFreesTheButton) {
    // Offline: the check's text shows, no PIN is asked.
    fill();
    model->next();
    onErrors.back()(QStringLiteral("No internet"));
    onlines.back()->complete(false);
    settle();
    EXPECT_EQ(model->error(), QStringLiteral("No internet"));
    EXPECT_TRUE(pins.empty());
    EXPECT_FALSE(model->busy());

    // The PIN cancelled: nothing sent, nothing said.
    model->next();
    EXPECT_EQ(model->error(), std::nullopt);
    onlines.back()->complete(true);
    settle();
    pins.back()->complete(false);
    settle();
    EXPECT_EQ(model->error(), std::nullopt);
    EXPECT_FALSE(model->busy());
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(searches, 0);

    // A card changed meanwhile is checked again before anything is asked.
    model->setCvv(QStringLiteral("1"));
    model->next();
    EXPECT_EQ(model->step(), 0);
    EXPECT_EQ(model->error(), tr(Tk::ctop_bad_cvv));
    EXPECT_EQ(onlines.size(), 2u);
    EXPECT_FALSE(model->busy());
}

TEST_F(CardTopUpModelTest, RefusalsSetTheTextTheStepAndTheCvv) {
    const QString tries = tr(Tk::ctop_tries_left).replace(QStringLiteral("{n}"), QStringLiteral("2"));
    const struct {
        const char* what;
        Json answer;
        QString error;
        int step;
        bool cvvKept;
    } cases[] = {
        {"wrong card",
         {{"success", false},
          {"code", "card_wrong"},
          {"tries_left", 2},
          {"message", "The card details are wrong."}},
         QStringLiteral("The card details are wrong.\n") + tries,
         0,
         false},
        {"wrong card, no message",
         {{"success", false}, {"code", "card_wrong"}, {"tries_left", "2"}},
         tr(Tk::try_again) + u'\n' + tries,
         0,
         false},
        {"locked", {{"success", false}, {"code", "card_topup_locked"}, {"message", "Locked"}}, "Locked", 0, false},
        {"other card code",
         {{"success", false}, {"code", "card_own"}, {"message", "Own card"}},
         "Own card",
         0,
         true},
        {"not about the card",
         {{"success", false}, {"code", "limit"}, {"tries_left", 2}, {"message", "Too much"}},
         "Too much",
         2,
         true},
        {"no code, no message", {{"success", false}}, tr(Tk::try_again), 2, true},
        {"empty message", {{"success", false}, {"message", ""}}, tr(Tk::try_again), 2, true},
    };
    for (const auto& c : cases) {
        fill();
        sendThroughGates();
        ASSERT_FALSE(sent.empty()) << c.what;
        sent.back().answer->complete(c.answer);
        settle();
        EXPECT_EQ(model->error(), c.error) << c.what;
        EXPECT_EQ(model->step(), c.step) << c.what;
        EXPECT_EQ(model->cvv(), c.cvvKept ? QStringLiteral("123") : QString()) << c.what;
        EXPECT_EQ(model->number(), kCard) << c.what;
        EXPECT_EQ(model->expiry(), QStringLiteral("12/25")) << c.what;
        EXPECT_EQ(model->amount(), QStringLiteral("25,000")) << c.what;
        EXPECT_FALSE(model->busy()) << c.what;
        while (model->step() > 0) model->back();
    }
}

TEST_F(CardTopUpModelTest, AnAnswerAfterTheModelWentTouchesNothing) {
    fill();
    sendThroughGates();
    ASSERT_EQ(sent.size(), 1u);
    bool heard = false;
    QObject::connect(model.get(), &CardTopUpModel::succeeded, [&] { heard = true; });
    model.reset();
    sent[0].answer->complete({{"success", true}, {"last4", "9012"}});
    settle();
    EXPECT_FALSE(heard);
}
