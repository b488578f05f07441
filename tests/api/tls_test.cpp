// A TLS answer from a certificate nobody trusts must not be read.
#include "api_fixture.h"
#include "tls_backend.h"

namespace {

TEST_F(ApiTest, AnUntrustedCertificateIsAConnectionFailure) {
    fake::FakeBackend tls;
    std::optional<Seam> client;
    ASSERT_NO_FATAL_FAILURE(serveOverTls(tls, client, backend.apiBase()));
    storeToken(QStringLiteral("tok"));
    EXPECT_EQ(waitFor(RemoteShopApi::balance()), ApiAnswers::connectionError());
    EXPECT_EQ(waitFor(RemoteShopApi::getExchangeRate()), ApiAnswers::connectionError());
}

}  // namespace
