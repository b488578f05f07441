#include "core/kyc_answers.h"

#include <gtest/gtest.h>

#include "core/json.h"
#include "support/print_to.h"

// The status, as the shell, the account page and the wizard all read it: a
// missing or null status is "none" and marks the answer as failed, and any
// other value is taken in its text form.
TEST(KycStatusAnswer, ReadsTheStatusReasonAndName) {
    struct Case {
        Json answer;
        bool hasStatus;
        QString status;
        std::optional<QString> reason;
        std::optional<QString> name;
    };
    const Case cases[] = {
        {{{"success", true}, {"status", "approved"}}, true, "approved", std::nullopt, std::nullopt},
        {{{"success", true}, {"status", "rejected"}, {"reason", "Blurred"}, {"full_name", "Lina"}},
         true,
         "rejected",
         QString("Blurred"),
         QString("Lina")},
        // A failed request holds no status at all.
        {{{"success", false}, {"message", "Network error"}}, false, "none", std::nullopt, std::nullopt},
        {{{"success", true}, {"status", nullptr}, {"reason", nullptr}}, false, "none", std::nullopt, std::nullopt},
        // Not a text: its text form, as before.
        {{{"success", true}, {"status", 3}, {"full_name", ""}}, true, "3", std::nullopt, QString("")},
        {Json(), false, "none", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        const KycStatusAnswer a = readKycStatus(c.answer);
        EXPECT_EQ(a.hasStatus, c.hasStatus) << c.answer.dump();
        EXPECT_EQ(a.status, c.status) << c.answer.dump();
        EXPECT_EQ(a.reason, c.reason) << c.answer.dump();
        EXPECT_EQ(a.fullName, c.name) << c.answer.dump();
    }
}
