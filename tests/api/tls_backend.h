#pragma once

#include <gtest/gtest.h>

#include <QSslCertificate>
#include <QSslKey>
#include <optional>

#include "backend/fake_backend.h"
#include "core/remote_shop_api.h"
#include "support/seams.h"

// Self-signed for 127.0.0.1: a valid certificate that no authority vouches for.
inline constexpr char kTestCertificatePem[] =
    "-----BEGIN CERTIFICATE-----\n"
    "MIIBkTCCATagAwIBAgIUBrFsvhOoYUeLi6lEioFalWqJe/UwCgYIKoZIzj0EAwIw\n"
    "FDESMBAGA1UEAwwJMTI3LjAuMC4xMCAXDTI2MTIxNTE4NTAzMloYDzIxMjYxMTIx\n"
    "MTg1MDMyWjAUMRIwEAYDVQQDDAkxMjcuMC4wLjEwWTATBgcqhkjOPQIBBggqhkjO\n"
    "PQMBBwNCAATmYQbDNkxmX6RFQ+g47lBcoaqfX9V+r2NUmsSOnG9WAyAqOuy7FxQy\n"
    "Ee50+TYdonWH3gKDiXkEA/iRrBR+VScSo2QwYjAdBgNVHQ4EFgQUnfpb/6ocu99p\n"
    "V/qaAZjfluatPf0wHwYDVR0jBBgwFoAUnfpb/6ocu99pV/qaAZjfluatPf0wDwYD\n"
    "VR0TAQH/BAUwAwEB/zAPBgNVHREECDAGhwR/AAABMAoGCCqGSM49BAMCA0kAMEYC\n"
    "IQC5+GRvKKNry1LMH0uJ1ogo1mYrBsnEsBaBhZaXV5o8+AIhALIuhIMQ+L3yCbCM\n"
    "T4+sdF6MNvlawnS1i8xU7emaRfEg\n"
    "-----END CERTIFICATE-----\n";
inline constexpr char kTestKeyPem[] =
    "-----BEGIN PRIVATE KEY-----\n"
    "MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQg86LyaSEHzcFMwZRe\n"
    "ww98UEC6Xa1JMCE9BocFJThBvrChRANCAATmYQbDNkxmX6RFQ+g47lBcoaqfX9V+\n"
    "r2NUmsSOnG9WAyAqOuy7FxQyEe50+TYdonWH3gKDiXkEA/iRrBR+VScS\n"
    "-----END PRIVATE KEY-----\n";

inline QSslCertificate testCertificate() { return QSslCertificate(QByteArray(kTestCertificatePem)); }

// Serves `backend` over TLS on 127.0.0.1 with the test certificate and, for
// as long as `client` lives, points the client at it; then back at `before`.
// Call it under ASSERT_NO_FATAL_FAILURE.
inline void serveOverTls(fake::FakeBackend& backend, std::optional<Seam>& client, const QString& before) {
    backend.sslSetup(testCertificate(), QSslKey(QByteArray(kTestKeyPem), QSsl::Ec));
    ASSERT_TRUE(backend.start());
    client.emplace(&RemoteShopApi::setBaseUrlForTesting,
                   QStringLiteral("https://127.0.0.1:%1/quenza_api").arg(backend.port()), before);
}
