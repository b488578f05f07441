#pragma once

#include <QString>

#include "config/build_config.h"

// Addresses and constants fixed at build time. Hosts are examples until the
// release build sets real ones; none is read from a file or the environment.
namespace ApiConfig {

// The backend's API base (scheme, host and the "quenza_api" segment).
inline QString apiBase() { return QString::fromLatin1(BuildConfig::apiBase); }
// The single endpoint: every operation goes here with its `action` parameter.
inline QString actionsUrl() { return apiBase() + QStringLiteral("/index.php"); }

inline constexpr int clientBuild = 72;
inline constexpr const char* versionText = "1.0.71";
// The build a required update names when the server gives no release.
inline constexpr int fallbackBuild = 73;

// The maker's web host and the shop's pages.
inline constexpr const char* makerHost = "tovira.example";
inline QString shopPage() { return QStringLiteral("https://tovira.example"); }
inline QString shopDomain() { return QStringLiteral("tovira.example"); }
// Where the update panel sends the user.
inline QString downloadPage() { return shopPage() + QStringLiteral("#desktop"); }
// The package link of a required update that names no release of its own.
inline QString fallbackPackageUrl() {
    return QStringLiteral("https://") + QString::fromLatin1(makerHost) +
           QStringLiteral("/downloads/tovira-latest.apk");
}

// The maker's mail service.
inline QString mailDomain() { return QStringLiteral("sendaro.example"); }
inline QString mailSignupPage() { return QStringLiteral("https://sendaro.example/signup"); }

// The maker and its support contacts, named in the terms and help texts.
inline QString makerName() { return QStringLiteral("Quenza"); }
inline constexpr int termsYear = 2026;
inline QString supportMail() { return QStringLiteral("support@tovira.example"); }
inline QString supportPhone1() { return QStringLiteral("0770 000 0001"); }
inline QString supportPhone2() { return QStringLiteral("0750 000 0002"); }
// The help page's call and chat buttons: the first support number.
inline QString supportCallLink() { return QStringLiteral("tel:+9647700000001"); }
inline QString supportChatLink() { return QStringLiteral("https://wa.me/9647700000001"); }
// The support lines as shown, with their operators, and as dialled.
inline QString supportPhone1Display() { return supportPhone1() + QStringLiteral(" (Northline)"); }
inline QString supportPhone2Display() { return supportPhone2() + QStringLiteral(" (Riverline)"); }
inline QString supportPhone1Link() { return QStringLiteral("+9647700000001"); }
inline QString supportPhone2Link() { return QStringLiteral("+9647500000002"); }

// Outside services.
inline QString exchangeRateBase() { return QString::fromLatin1(BuildConfig::ratesBase); }
inline QString probeHost() { return QString::fromLatin1(BuildConfig::probeHost); }
inline QString webFontBase() { return QStringLiteral("https://fonts.example"); }

}  // namespace ApiConfig
