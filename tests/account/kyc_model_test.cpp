#include "account/kyc_model.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>
#include <memory>
#include <vector>

#include "account/kyc_status_model.h"
#include "core/app_language.h"
#include "core/json.h"
#include "core/kyc_state.h"
#include "core/text_keys.h"
#include "support/print_to.h"
#include "support/seams.h"
#include "toolkit/completion.h"

namespace {

using Answer = std::shared_ptr<Toolkit::Completion<ApiResult>>;

// Every question the model asked, each answered when the test likes.
struct KycCalls {
    std::vector<Answer> statuses;
    std::vector<std::pair<KycDocument, Answer>> submits;
};

class FakeKyc : public KycSource {
public:
    explicit FakeKyc(KycCalls* calls) : m_calls(calls) {}
    // The canned answers go through the readers, as the backend's do.
    QCoro::Task<KycStatusAnswer> status() override {
        auto answer = std::make_shared<Toolkit::Completion<ApiResult>>();
        m_calls->statuses.push_back(answer);
        QCoro::Task<ApiResult> wait = Toolkit::awaitCompletion(answer);
        const ApiResult got = co_await std::move(wait);
        co_return readKycStatus(got);
    }
    QCoro::Task<AnswerRead::Outcome> submit(KycDocument document) override {
        auto answer = std::make_shared<Toolkit::Completion<ApiResult>>();
        m_calls->submits.emplace_back(std::move(document), answer);
        QCoro::Task<ApiResult> wait = Toolkit::awaitCompletion(answer);
        const ApiResult got = co_await std::move(wait);
        co_return AnswerRead::outcome(got);
    }

private:
    KycCalls* m_calls;
};

QString tr(TextKey k) { return AppLanguage::translate(k); }

void settle() {
    for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
}

}  // namespace

// The identity check's model alone, against a fake source; no widget.
class KycModelTest : public ::testing::Test {
protected:
    void TearDown() override {
        model.reset();
        for (auto& a : calls.statuses) a->complete(Json::object());
        for (auto& s : calls.submits) s.second->complete(Json::object());
        settle();
    }
    void open(const Json& status = {{"success", true}, {"status", "none"}}) {
        model = std::make_unique<KycModel>(std::make_unique<FakeKyc>(&calls));
        model->load();
        settle();
        ASSERT_EQ(calls.statuses.size(), 1u);
        calls.statuses.back()->complete(status);
        settle();
    }
    // Walks to the review with everything filled in.
    void fillAll(const QString& type) {
        model->next();
        model->setDocType(type);
        model->next();
        model->setPicture("front", "F");
        model->next();
        if (type == "id") {
            model->setPicture("back", "B");
            model->next();
        }
        model->setPicture("selfie", "S");
        model->next();
        model->setField(KycModel::Field::Name, "  Lina Karim ");
        model->setField(KycModel::Field::Number, " A12345 ");
        model->setField(KycModel::Field::Dob, "1990-03-07");
        model->setField(KycModel::Field::Expiry, " 2031-01-02 ");
        model->next();
        ASSERT_EQ(model->step(), "review") << model->message().toStdString();
    }

    Reset kyc{[] { KycState::set(QStringLiteral("unknown")); }};
    KycCalls calls;
    std::unique_ptr<KycModel> model;
};

TEST_F(KycModelTest, LoadsUntilTheStatusAnswersAndOnlyTheLatestAnswerApplies) {
    model = std::make_unique<KycModel>(std::make_unique<FakeKyc>(&calls));
    QSignalSpy filled(model.get(), &KycModel::fieldsFilled);
    EXPECT_TRUE(model->isLoading());
    model->load();
    model->load();
    settle();
    ASSERT_EQ(calls.statuses.size(), 2u) << "each check asks once";
    calls.statuses[1]->complete(
        {{"success", true}, {"status", "rejected"}, {"reason", "Blurred"}, {"full_name", "Lina"}});
    settle();
    EXPECT_FALSE(model->isLoading());
    EXPECT_EQ(model->status(), "rejected");
    EXPECT_EQ(model->reason(), QString("Blurred"));
    EXPECT_EQ(model->field(KycModel::Field::Name), "Lina");
    EXPECT_EQ(filled.count(), 1);
    // The earlier question answers late: the later answer stands.
    calls.statuses[0]->complete({{"success", true}, {"status", "pending"}});
    settle();
    EXPECT_EQ(model->status(), "rejected");
}

TEST_F(KycModelTest, AKnownNameNeverOverwritesATypedOne) {
    model = std::make_unique<KycModel>(std::make_unique<FakeKyc>(&calls));
    QSignalSpy filled(model.get(), &KycModel::fieldsFilled);
    model->setField(KycModel::Field::Name, "Typed");
    model->load();
    settle();
    calls.statuses[0]->complete({{"success", true}, {"status", "none"}, {"full_name", "Server"}});
    settle();
    EXPECT_EQ(model->field(KycModel::Field::Name), "Typed");
    EXPECT_EQ(filled.count(), 0);
}

TEST_F(KycModelTest, EachStepSaysWhatIsMissingAndStaysPut) {
    struct Case {
        const char* step;
        TextKey message;
    };
    ASSERT_NO_FATAL_FAILURE(open());
    model->next();
    model->next();
    const Case cases[] = {
        {"front", Tk::kyc_need_id}, {"back", Tk::kyc_need_id_back}, {"selfie", Tk::kyc_need_selfie}};
    for (const Case& c : cases) {
        ASSERT_EQ(model->step(), c.step);
        model->next();
        EXPECT_EQ(model->step(), c.step);
        EXPECT_EQ(model->message(), tr(c.message));
        model->setPicture(c.step, "x");
        model->next();
        EXPECT_TRUE(model->message().isEmpty()) << c.step;
    }
    ASSERT_EQ(model->step(), "details");
    model->setField(KycModel::Field::Name, " Li ");
    model->next();
    EXPECT_EQ(model->message(), tr(Tk::kyc_need_name)) << "the name counts trimmed";
    model->setField(KycModel::Field::Name, "Lin");
    model->next();
    EXPECT_EQ(model->message(), tr(Tk::kyc_need_number));
    model->setField(KycModel::Field::Number, "A12");
    model->next();
    EXPECT_EQ(model->message(), tr(Tk::kyc_need_dob));
    model->setField(KycModel::Field::Dob, "1990-03-07");
    model->next();
    EXPECT_EQ(model->step(), "review");
    EXPECT_TRUE(calls.submits.empty()) << "going on asks nothing";
}

TEST_F(KycModelTest, APassportDropsTheBackStepAndBackGoesOneStepAtATime) {
    ASSERT_NO_FATAL_FAILURE(open());
    EXPECT_FALSE(model->canStepBack()) << "the intro has no step before it";
    model->next();
    EXPECT_TRUE(model->canStepBack());
    model->setDocType("passport");
    EXPECT_EQ(model->steps(), QStringList({"intro", "type", "front", "selfie", "details", "review"}));
    model->back();
    EXPECT_EQ(model->step(), "intro");
    model->back();
    EXPECT_EQ(model->stepIndex(), 0);
}

TEST_F(KycModelTest, OnePressSendsOnceBusyFromThePressWithTheBackOnlyForAnIdCard) {
    struct Case {
        const char* type;
        bool switchToPassport;
        bool back;
    };
    for (const Case& c : {Case{"id", false, true}, Case{"passport", false, false}, Case{"id", true, false}}) {
        SCOPED_TRACE(std::string(c.type) + (c.switchToPassport ? " then passport" : ""));
        ASSERT_NO_FATAL_FAILURE(open());
        ASSERT_NO_FATAL_FAILURE(fillAll(c.type));
        if (c.switchToPassport) model->setDocType("passport");
        model->mainPressed();
        EXPECT_TRUE(model->isSubmitting()) << "busy before any answer";
        model->mainPressed();
        model->submit();
        settle();
        ASSERT_EQ(calls.submits.size(), 1u);
        const KycDocument& d = calls.submits[0].first;
        EXPECT_EQ(d.fullName, "Lina Karim");
        EXPECT_EQ(d.docType, c.switchToPassport ? "passport" : c.type);
        EXPECT_EQ(d.docNumber, "A12345");
        EXPECT_EQ(d.dob, "1990-03-07");
        EXPECT_EQ(d.issueDate, "");
        EXPECT_EQ(d.expiryDate, "2031-01-02");
        EXPECT_EQ(d.front, "F");
        EXPECT_EQ(d.selfie, "S");
        EXPECT_EQ(d.back.has_value(), c.back);
        calls.submits[0].second->complete({{"success", true}});
        settle();
        EXPECT_FALSE(model->isSubmitting());
        EXPECT_EQ(model->status(), "pending");
        EXPECT_FALSE(model->canStepBack()) << "the waiting page has no steps";
        TearDown();
        calls = {};
    }
}

TEST_F(KycModelTest, ARefusalKeepsTheReviewAndSaysWhy) {
    struct Case {
        Json answer;
        QString message;
    };
    const Case cases[] = {
        {{{"success", false}, {"message", "Document unreadable"}}, "Document unreadable"},
        {{{"success", false}}, tr(Tk::try_again)},
        {{{"success", "true"}, {"message", ""}}, tr(Tk::try_again)},
        {{{"success", false}, {"message", "   "}}, tr(Tk::try_again)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer.dump());
        ASSERT_NO_FATAL_FAILURE(open({{"success", true}, {"status", "rejected"}, {"reason", "Old"}}));
        ASSERT_NO_FATAL_FAILURE(fillAll("passport"));
        model->mainPressed();
        settle();
        ASSERT_EQ(calls.submits.size(), 1u);
        calls.submits[0].second->complete(c.answer);
        settle();
        EXPECT_FALSE(model->isSubmitting());
        EXPECT_EQ(model->message(), c.message);
        EXPECT_EQ(model->status(), "rejected");
        EXPECT_EQ(model->step(), "review");
        TearDown();
        calls = {};
    }
}

TEST_F(KycModelTest, AnAnswerAfterTheModelWentTouchesNothing) {
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_NO_FATAL_FAILURE(fillAll("passport"));
    model->mainPressed();
    model->load();
    settle();
    model.reset();
    calls.submits[0].second->complete({{"success", true}});
    calls.statuses.back()->complete({{"success", true}, {"status", "approved"}});
    settle();
    EXPECT_EQ(KycState::status().value(), "unknown") << "the wizard changes no app-wide state";
}

// The shell's read: one at a time, its answer app-wide, a failure remembered.
TEST_F(KycModelTest, TheStatusReadAsksOnceAtATimeAndRemembersAFailure) {
    KycStatusModel status(std::make_unique<FakeKyc>(&calls));
    status.check();
    status.check();
    settle();
    ASSERT_EQ(calls.statuses.size(), 1u);
    EXPECT_TRUE(status.isReading());
    calls.statuses[0]->complete({{"success", false}, {"message", "offline"}});
    settle();
    EXPECT_FALSE(status.isReading());
    EXPECT_TRUE(status.failed());
    EXPECT_EQ(KycState::status().value(), "none");
    status.check();
    settle();
    ASSERT_EQ(calls.statuses.size(), 2u);
    calls.statuses[1]->complete({{"success", true}, {"status", "approved"}});
    settle();
    EXPECT_FALSE(status.failed());
    EXPECT_TRUE(KycState::isApproved());
}
