// The demo backend's account actions: the identity check (sent, under
// review for a while, then passed), the profile picture and deleting the
// account.
#include <QDateTime>
#include <QUuid>

#include "backend/demo_state.h"
#include "backend/fake_backend.h"

namespace fake {

namespace {

Json refusal(const char* message) { return {{"success", false}, {"message", message}}; }

bool isImage(const QByteArray& b) { return b.startsWith("\xFF\xD8\xFF") || b.startsWith("\x89PNG\r\n\x1A\n"); }

QByteArray textPart(const QList<MultipartPart>& parts, const char* name) {
    for (const MultipartPart& p : parts)
        if (p.name == name && !p.hasFileName) return p.data.trimmed();
    return {};
}

QByteArray filePart(const QList<MultipartPart>& parts, const char* name) {
    for (const MultipartPart& p : parts)
        if (p.name == name && p.hasFileName) return p.data;
    return {};
}

}  // namespace

void FakeBackend::enableDemoAccount() {
    Demo& d = *m_demo;
    // The seeded people are checked already, so buying works at once.
    for (const auto& [email, account] : d.accounts) d.kyc[email].status = "approved";
    auto guarded = d.guarded;

    on(QStringLiteral("kyc_status"), guarded([this](const RecordedRequest&) {
           m_demo->kycOf(m_demo->current);
           Demo::Kyc& kyc = m_demo->kyc[m_demo->current];
           Json answer = {{"success", true}, {"status", kyc.status}, {"full_name", m_demo->me().user["name"]}};
           if (kyc.status == "rejected") answer["reason"] = kyc.reason;
           return answer;
       }));
    on(QStringLiteral("submit_kyc"), guarded([this](const RecordedRequest& r) {
           m_demo->kycOf(m_demo->current);
           Demo::Kyc& kyc = m_demo->kyc[m_demo->current];
           if (kyc.status == "approved") return refusal("Your identity is checked already.");
           if (kyc.status == "pending") return refusal("Your documents are under review.");
           const QList<MultipartPart> parts = r.parts();
           const QByteArray type = textPart(parts, "doc_type");
           if (QString::fromUtf8(textPart(parts, "full_name")).size() < 3) return refusal("Write your full name.");
           if (type != "id" && type != "passport") return refusal("Choose an ID card or a passport.");
           if (textPart(parts, "doc_number").size() < 3) return refusal("Write the document's number.");
           if (!QDate::fromString(QString::fromLatin1(textPart(parts, "dob")), Qt::ISODate).isValid())
               return refusal("Choose your date of birth.");
           if (!isImage(filePart(parts, "id_image")) || !isImage(filePart(parts, "selfie_image")))
               return refusal("Add the document's picture and a selfie.");
           if (type == "id" && !isImage(filePart(parts, "id_back_image")))
               return refusal("Add the back of the ID card.");
           kyc.status = "pending";
           kyc.reason.clear();
           kyc.sentAtMs = m_demo->nowMs();
           return Json{{"success", true}, {"message", "Sent for review."}};
       }));

    on(QStringLiteral("set_avatar"), guarded([this](const RecordedRequest& r) {
           const QByteArray picture = filePart(r.parts(), "avatar");
           if (!isImage(picture)) return refusal("Choose a JPEG or PNG picture.");
           Json& user = m_demo->me().user;
           m_demo->avatars.erase(user.value("avatar", ""));
           const std::string key = "a" + std::to_string(m_demo->nextAvatar++);
           m_demo->avatars[key] = picture;
           user["avatar"] = key;
           return Json{{"success", true}, {"avatar", key}};
       }));
    on(QStringLiteral("remove_avatar"), guarded([this](const RecordedRequest&) {
           Json& user = m_demo->me().user;
           m_demo->avatars.erase(user.value("avatar", ""));
           user["avatar"] = "";
           return Json{{"success", true}, {"avatar", ""}};
       }));
    // Like every picture, served without a token; an unknown key is the
    // small default picture.
    on(QStringLiteral("tovira_avatar"), [this](const RecordedRequest& r) {
        auto found = m_demo->avatars.find(r.query(QStringLiteral("k")).toStdString());
        if (found == m_demo->avatars.end()) return Reply::raw(200, smallPng(), "image/png");
        const bool png = found->second.startsWith("\x89PNG");
        return Reply::raw(200, found->second, png ? "image/png" : "image/jpeg");
    });

    // The account stays as a closed one: its token and password no longer
    // sign in, and its address may sign up afresh.
    on(QStringLiteral("delete_account"), guarded([this](const RecordedRequest&) {
           const std::string gone = m_demo->current;
           Demo::Account& account = m_demo->accounts[gone];
           account.closed = true;
           account.password.clear();
           account.token = QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
           m_demo->kyc.erase(gone);
           return Json{{"success", true}, {"message", "Your account was deleted."}};
       }));
}

}  // namespace fake
