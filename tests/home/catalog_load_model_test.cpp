#include "home/catalog_load_model.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>
#include <memory>

#include "core/json.h"
#include "home/catalog_card.h"
#include "home/catalog_data.h"
#include "support/fake_calls.h"
#include "support/print_to.h"

namespace {

using Calls = FakeCalls<ApiResult, QString>;

// A canned answer stands for the backend's and goes through the reader;
// `offline` stands for a failed connection check, where nothing is sent.
class FakeCatalog : public CatalogSource {
public:
    FakeCatalog(Calls* calls, bool* offline) : m_calls(calls), m_offline(offline) {}
    QCoro::Task<CatalogAnswer> products(QString category) override {
        if (*m_offline) co_return CatalogAnswer{CatalogAnswer::Offline, {}, {}};
        QCoro::Task<ApiResult> asked = m_calls->ask("products", category);
        ApiResult answer = co_await std::move(asked);
        co_return readCatalog(std::move(answer));
    }
    QString origin() const override { return QStringLiteral("https://shop.example:8443"); }

private:
    Calls* m_calls;
    bool* m_offline;
};

Json product(int id, const char* name, const char* tag, double price) {
    return {{"id", id},       {"name", name},         {"group_tag", tag},
            {"price", price}, {"category", "mobile"}, {"available_stock", 3}};
}

Json twoBrands() {
    return {
        {"success", true},
        {"products",
         {product(1, "Zain 10", "zain", 10), product(2, "Zain 5", "zain", 5), product(3, "Korek 5", "korek", 5)}}};
}

void settle() {
    for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
}

}  // namespace

TEST(CatalogAnswer, ASuccessKeepsItsProductsAndARefusalItsMessage) {
    const struct {
        const char* name;
        Json answer;
        CatalogAnswer::Outcome outcome;
        int products;
        QString message;
    } cases[] = {
        {"loaded", twoBrands(), CatalogAnswer::Loaded, 3, ""},
        {"no products key", {{"success", true}}, CatalogAnswer::Loaded, 0, ""},
        {"a refusal",
         {{"success", false}, {"message", "Shop closed."}},
         CatalogAnswer::Failed,
         -1,
         "Shop closed."},
        {"no message", {{"success", false}}, CatalogAnswer::Failed, -1, "Failed to load products"},
        {"success as text",
         {{"success", "true"}, {"products", Json::array()}},
         CatalogAnswer::Failed,
         -1,
         "Failed to load products"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Json answer = c.answer;
        const CatalogAnswer a = readCatalog(std::move(answer));
        EXPECT_EQ(a.outcome, c.outcome);
        EXPECT_EQ(a.products ? a.products->size() : -1, c.products);
        EXPECT_EQ(a.message, c.message);
    }
}

// The catalog's loads alone, against a fake source; no widget.
class CatalogLoadModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        model = std::make_unique<CatalogLoadModel>("mobile", std::make_unique<FakeCatalog>(&calls, &offline));
    }
    void TearDown() override {
        model.reset();
        calls.finishAll(Json::object());
        settle();
    }

    Calls calls;
    bool offline = false;
    std::unique_ptr<CatalogLoadModel> model;
};

TEST_F(CatalogLoadModelTest, EveryLoadReplacesTheShownOneAndOnlyTheLatestAnswerApplies) {
    EXPECT_TRUE(model->loading());
    model->load();
    settle();
    calls.answerNext(twoBrands());
    settle();
    ASSERT_FALSE(model->loading());
    EXPECT_EQ(model->answer()->products->size(), 3);

    model->load();
    EXPECT_TRUE(model->loading()) << "nothing shown while a load runs";
    model->load();
    settle();
    ASSERT_EQ(calls.count("products"), 3);
    EXPECT_EQ(calls.last("products")->args, "mobile");
    calls.answerAt(2, {{"success", false}, {"message", "Shop closed."}});
    settle();
    calls.answerAt(1, twoBrands());
    settle();
    ASSERT_FALSE(model->loading());
    EXPECT_EQ(model->answer()->outcome, CatalogAnswer::Failed) << "the older answer came last and is dropped";
    EXPECT_EQ(model->answer()->message, "Shop closed.");
}

TEST_F(CatalogLoadModelTest, OfflineSendsNothingAndAnAnswerAfterTheModelWentIsDropped) {
    offline = true;
    model->load();
    settle();
    ASSERT_FALSE(model->loading());
    EXPECT_EQ(model->answer()->outcome, CatalogAnswer::Offline);
    EXPECT_EQ(calls.count("products"), 0);

    offline = false;
    model->load();
    settle();
    QSignalSpy changed(model.get(), &CatalogLoadModel::changed);
    model.reset();
    calls.answerNext(twoBrands());
    settle();
    EXPECT_EQ(changed.count(), 0);
}

TEST_F(CatalogLoadModelTest, TheBrandReloadFindsTheFirstGroupOfTheTitleUnfilteredAndOutlivesTheModel) {
    const auto variantsOf = [&](const QString& title, Json answer) {
        auto result = std::make_shared<std::optional<CatalogLoadModel::BrandVariants>>();
        [](QCoro::Task<CatalogLoadModel::BrandVariants> task,
           std::shared_ptr<std::optional<CatalogLoadModel::BrandVariants>> into) -> QCoro::Task<> {
            *into = co_await std::move(task);
        }(model->brandVariants(title), result);
        settle();
        calls.answerNext(std::move(answer));
        settle();
        return *result;
    };
    auto zain = variantsOf("ZAIN", twoBrands());
    ASSERT_TRUE(zain);
    const auto* list = std::get_if<std::optional<QList<Json>>>(&*zain);
    ASSERT_TRUE(list && *list);
    ASSERT_EQ((*list)->size(), 2);
    EXPECT_EQ((**list)[0]["id"], 2) << "lowest price first";
    EXPECT_EQ(model->answer(), std::nullopt) << "the shown load is left alone";

    auto none = variantsOf("ASIACELL", twoBrands());
    ASSERT_TRUE(none);
    EXPECT_EQ(std::get<std::optional<QList<Json>>>(*none), std::nullopt);

    auto failed = variantsOf("ZAIN", {{"success", false}});
    ASSERT_TRUE(failed);
    EXPECT_EQ(std::get<CatalogAnswer>(*failed).outcome, CatalogAnswer::Failed);

    auto result = std::make_shared<std::optional<CatalogLoadModel::BrandVariants>>();
    [](QCoro::Task<CatalogLoadModel::BrandVariants> task,
       std::shared_ptr<std::optional<CatalogLoadModel::BrandVariants>> into) -> QCoro::Task<> {
        *into = co_await std::move(task);
    }(model->brandVariants("ZAIN"), result);
    settle();
    model.reset();
    calls.answerNext(twoBrands());
    settle();
    EXPECT_TRUE(result->has_value()) << "the reload completes for the brand page";
}

TEST_F(CatalogLoadModelTest, PictureAddressesCompleteOnTheBackendsOriginOrFallBackByCategory) {
    const struct {
        QString url;
        QString address;
    } cases[] = {
        {"https://cdn.example/z.png", "https://cdn.example/z.png"},
        {"  http://cdn.example/z.png ", "http://cdn.example/z.png"},
        {"pics/z.png", "https://shop.example:8443/pics/z.png"},
        {"/pics/z.png", "https://shop.example:8443/pics/z.png"},
        {"///pics/z.png", "https://shop.example:8443/pics/z.png"},
        {"HTTPS://cdn.example/z.png", "https://shop.example:8443/HTTPS://cdn.example/z.png"},
        {"   ", CatalogArt::fallbackImageForCategory("mobile")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(model->pictureAddress(c.url, "mobile"), c.address) << c.url.toStdString();
}
