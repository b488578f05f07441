#include "core/recent_people.h"

#include "core/json.h"
#include "core/phone_only.h"
#include "core/session.h"

namespace {
const QString kPrefix = QStringLiteral("recent_people_");
}  // namespace

Json RecentPerson::toJson() const {
    Json j = Json::object();
    j["contact"] = JsonRead::utf8(contact);
    j["name"] = JsonRead::utf8(name);
    return j;
}

QList<RecentPerson> RecentPeople::all() {
    const Json list = JsonRead::parse(Session::perUserText(kPrefix).toUtf8());
    QList<RecentPerson> out;
    if (!list.is_array()) return out;
    for (const Json& item : list) {
        if (!item.is_object()) continue;
        RecentPerson p{JsonRead::textOr(item, "contact"), JsonRead::textOr(item, "name")};
        if (p.contact.isEmpty()) continue;
        out.append(std::move(p));
    }
    return out;
}

QCoro::Task<> RecentPeople::remember(const QString& contact, const QString& name) {
    const QString key = contact.trimmed().toLower();
    if (key.isEmpty()) co_return;
    QList<RecentPerson> people = all();
    people.removeIf([&](const RecentPerson& p) { return p.contact.toLower() == key; });
    people.prepend({contact.trimmed(), name.trimmed()});
    if (people.size() > kMax) people.resize(kMax);
    co_await save(people);
}

QCoro::Task<> RecentPeople::forget(const QString& contact) {
    QList<RecentPerson> people = all();
    people.removeIf([&](const RecentPerson& p) { return p.contact == contact; });
    co_await save(people);
}

QCoro::Task<> RecentPeople::save(QList<RecentPerson> people) {
    Json list = Json::array();
    for (const RecentPerson& p : people) list.push_back(p.toJson());
    // The store reports nothing this list could act on.
    co_await Session::savePerUserText(kPrefix, JsonRead::dumpText(list));
}

QCoro::Task<std::optional<QString>> pickPhoneContact(QWidget* context) {
    phoneOnly(context);
    co_return std::nullopt;
}
