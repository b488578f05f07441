// The demo backend's shops: a dozen to find by name (in Arabic or Latin
// letters), phone or code, a few with logos painted here, and three kinds of
// payment: a fixed charge, a shop with a menu and open amounts. The café's tea
// costs more after the first look, so the first cart with tea meets a price
// change.
#include <QBuffer>
#include <QDateTime>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "backend/demo_state.h"
#include "backend/fake_backend.h"

namespace fake {

namespace {

struct Shop {
    const char* code;
    const char* name;
    const char* alias;  // the name in the other script, also searched
    const char* phone;
    const char* category;
    const char* city;
    const char* logo;  // painted below; empty: the page shows the initial
    QRgb colour;
};

const Shop kShops[] = {
    {"M1001", "مقهى بغداد", "Cafe Baghdad", "07701110001", "cafe", "بغداد", "cafe_baghdad", 0x8B5E3C},
    {"M1002", "Zain Iraq", "زين العراق", "07801110002", "mobile", "Baghdad", "zain", 0x6E2C91},
    {"M1003", "صيدلية أربيل", "Erbil Pharmacy", "07501110003", "pharmacy", "أربيل", "", 0},
    {"M1004", "Lulu Market", "لولو ماركت", "07701110004", "market", "Erbil", "lulu", 0x0B6E4F},
    {"M1005", "مطعم الشام", "Al Sham Restaurant", "07701110005", "restaurant", "البصرة", "", 0},
    {"M1006", "Nova Electronics", "نوفا للإلكترونيات", "07701110006", "electronics", "Sulaymaniyah", "nova",
     0x1E88E5},
    {"M1007", "أزياء النخيل", "Nakheel Fashion", "07701110007", "clothes", "", "", 0},
    {"M1008", "Taxi Dijla", "تكسي دجلة", "07701110008", "transport", "Mosul", "", 0},
    {"M1009", "صالون ليلى", "Layla Salon", "07701110009", "beauty", "النجف", "layla", 0xDB2777},
    {"M1010", "Kurd Online", "كورد أونلاين", "07701110010", "online", "", "", 0},
    {"M1011", "خدمات الرافدين", "Rafidain Services", "07701110011", "services", "كربلاء", "", 0},
    {"M1012", "Karwan Shop", "دكان كاروان", "07701110012", "unknown", "Duhok", "", 0},
};

const Shop* shopOf(const std::string& code) {
    for (const Shop& s : kShops)
        if (code == s.code) return &s;
    return nullptr;
}

struct MenuItem {
    qint64 id;
    const char* name;
    qint64 priceIqd;
};

struct State {
    std::vector<MenuItem> menu = {
        {11, "شاي", 1000}, {12, "Cappuccino", 3500}, {13, "كيك", 2500}, {14, "Water", 500}};
    int menuLooks = 0;
    // Each account's own: whether it paid its fixed charge, and the shops
    // it paid, newest first.
    std::map<std::string, std::string> chargeStatus;
    std::map<std::string, std::vector<std::string>> paid;
    qint64 nextPayment = 61001;
};

constexpr double kChargeIqd = 12500;

QString lowered(const char* s) { return QString::fromUtf8(s).toLower(); }

Json shopJson(const Shop& s) {
    return {{"code", s.code}, {"name", s.name}, {"category", s.category}, {"city", s.city}, {"logo", s.logo}};
}

QByteArray paintLogo(const Shop& s) {
    constexpr int kSide = 120;
    QImage image(kSide, kSide, QImage::Format_ARGB32);
    image.fill(QColor::fromRgb(s.colour));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 220));
    // A ring and a dot whose places follow the code, so each logo is its own.
    const int n = int(QString::fromLatin1(s.code).right(2).toInt());
    p.drawEllipse(QPointF(40 + (n % 3) * 20, 48), 26, 26);
    p.setBrush(QColor::fromRgb(s.colour));
    p.drawEllipse(QPointF(40 + (n % 3) * 20, 48), 14, 14);
    p.setBrush(QColor(255, 255, 255, 200));
    p.drawRoundedRect(QRectF(24, 88, 72, 12), 6, 6);
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

Json refusal(const char* message) { return {{"success", false}, {"message", message}}; }

}  // namespace

void FakeBackend::Demo::installMerchants(FakeBackend& backend) {
    auto state = std::make_shared<State>();
    state->paid[kDemoEmail] = {"M1004", "M1001"};
    state->paid["sara@sendaro.example"] = {"M1009"};
    FakeBackend* b = &backend;
    auto guarded = b->m_demo->guarded;
    b->m_demo->keep(
        "merchants",
        [state] {
            Json prices = Json::object();
            for (const MenuItem& m : state->menu) prices[std::to_string(m.id)] = m.priceIqd;
            return Json{{"prices", prices},
                        {"menu_looks", state->menuLooks},
                        {"charge_status", Json(state->chargeStatus)},
                        {"paid", Json(state->paid)},
                        {"next_payment", state->nextPayment}};
        },
        [state](const Json& j) {
            if (j.contains("prices"))
                for (MenuItem& m : state->menu)
                    if (j.at("prices").contains(std::to_string(m.id)))
                        m.priceIqd = j.at("prices").at(std::to_string(m.id)).get<qint64>();
            take(j, "menu_looks", state->menuLooks);
            if (j.contains("charge_status")) {
                std::map<std::string, std::string> read;
                for (const auto& [email, status] : j.at("charge_status").items())
                    read[email] = status.get<std::string>();
                state->chargeStatus = std::move(read);
            }
            if (j.contains("paid")) {
                std::map<std::string, std::vector<std::string>> read;
                for (const auto& [email, codes] : j.at("paid").items())
                    read[email] = codes.get<std::vector<std::string>>();
                state->paid = std::move(read);
            }
            take(j, "next_payment", state->nextPayment);
        });

    auto chargeOf = [b, state]() -> std::string& {
        auto [it, fresh] = state->chargeStatus.try_emplace(b->m_demo->current, "pending");
        return it->second;
    };
    backend.on(QStringLiteral("merchant_find"), guarded([b, state](const RecordedRequest& r) {
                   const QString q = r.query(QStringLiteral("q")).trimmed().toLower();
                   Json list = Json::array();
                   if (q.isEmpty()) {
                       for (const std::string& code : state->paid[b->m_demo->current])
                           if (const Shop* s = shopOf(code)) list.push_back(shopJson(*s));
                       return Json{{"success", true}, {"shops", list}};
                   }
                   for (const Shop& s : kShops) {
                       const bool hit = lowered(s.name).contains(q) || lowered(s.alias).contains(q) ||
                                        lowered(s.code).contains(q) ||
                                        (q.size() >= 4 && lowered(s.phone).contains(q));
                       if (hit) list.push_back(shopJson(s));
                   }
                   return Json{{"success", true}, {"shops", list}};
               }));

    backend.on(QStringLiteral("merchant_logo"), [](const RecordedRequest& r) {
        const QString key = r.query(QStringLiteral("k"));
        for (const Shop& s : kShops)
            if (s.logo[0] && key == QLatin1String(s.logo)) return Reply::raw(200, paintLogo(s), "image/png");
        return Reply::raw(404, "no such logo", "text/plain");
    });

    backend.on(QStringLiteral("merchant_pay_info"), guarded([b, state, chargeOf](const RecordedRequest& r) {
                   const Shop* s = shopOf(r.query(QStringLiteral("code")).trimmed().toStdString());
                   if (!s) return refusal("No shop has this code.");
                   Json info = {{"success", true},
                                {"merchant", {{"name", s->name}, {"city", s->city}, {"logo", s->logo}}},
                                {"rate", Demo::kRate},
                                {"balance", b->m_demo->me().user.value("balance", 0.0)}};
                   if (std::string(s->code) == "M1002") {
                       info["kind"] = "dynamic";
                       info["charge"] = {
                           {"amount_iqd", kChargeIqd},
                           {"amount", Demo::usdOf(kChargeIqd)},
                           {"status", chargeOf()},
                           {"note", "Internet, December"},
                           {"items", {{{"qty", 1}, {"name", "Fibre 50 Mbps"}, {"price_iqd", kChargeIqd}}}}};
                       return info;
                   }
                   info["kind"] = "static";
                   if (std::string(s->code) == "M1001") {
                       Json items = Json::array();
                       for (const MenuItem& m : state->menu)
                           items.push_back({{"id", m.id}, {"name", m.name}, {"price_iqd", m.priceIqd}});
                       info["items"] = items;
                       // The tea's price moves once the menu has been seen.
                       if (++state->menuLooks == 1) state->menu[0].priceIqd = 1250;
                   }
                   return info;
               }));

    backend.on(QStringLiteral("merchant_pay"), guarded([b, state, chargeOf](const RecordedRequest& r) {
                   const Json body = r.json();
                   if (!body.is_object()) return refusal("Send the payment as JSON.");
                   const Shop* s = shopOf(body.value("code", ""));
                   if (!s) return refusal("No shop has this code.");
                   const Json amountField = body.value("amount_iqd", Json());
                   if (!amountField.is_number_integer()) return refusal("The amount must be whole dinars.");
                   const qint64 iqd = amountField.get<qint64>();
                   if (iqd < 1) return refusal("Type the amount.");
                   const bool fixed = std::string(s->code) == "M1002";
                   if (fixed) {
                       if (chargeOf() != "pending") return refusal("This payment is already paid.");
                       if (iqd != qint64(std::llround(kChargeIqd)) || body.contains("items"))
                           return refusal("This charge has a fixed amount.");
                   }
                   if (body.contains("items")) {
                       qint64 total = 0;
                       for (const Json& line : body["items"]) {
                           const qint64 id = line.value("item_id", qint64(0));
                           const qint64 qty = line.value("qty", qint64(0));
                           auto it = std::find_if(state->menu.begin(), state->menu.end(),
                                                  [&](const MenuItem& m) { return m.id == id; });
                           if (std::string(s->code) != "M1001" || it == state->menu.end() || qty < 1 || qty > 99)
                               return refusal("An item is not on this shop's list.");
                           total += it->priceIqd * qty;
                       }
                       if (total != iqd)
                           return Json{{"success", false},
                                       {"status", 409},
                                       {"message", "Prices changed. Check the new total and pay again."}};
                   }
                   if (!fixed)
                       if (const auto outside = Demo::outOfRange("merchant", iqd))
                           return refusal(outside->c_str());
                   Demo& demo = *b->m_demo;
                   Json& user = demo.me().user;
                   const double usd = Demo::usdOf(double(iqd));
                   const double fee = Demo::usdOf(double(Demo::feeIqd("merchant", iqd)));
                   const double balance = user.value("balance", 0.0);
                   if (balance + 1e-9 < usd + fee) return refusal("Insufficient balance.");
                   if (fixed) chargeOf() = "paid";
                   std::vector<std::string>& paid = state->paid[demo.current];
                   std::erase(paid, std::string(s->code));
                   paid.insert(paid.begin(), s->code);
                   const qint64 id = state->nextPayment++;
                   Json line = demo.ledger("sent", s->name, usd, fee);
                   if (body.contains("note") && body["note"].is_string()) line["note"] = body["note"];
                   user["balance"] = balance - line["total"].get<double>();
                   demo.record(demo.current, std::move(line));
                   return Json{{"success", true},
                               {"amount_iqd", iqd},
                               {"merchant", {{"name", s->name}}},
                               {"id", id},
                               {"balance", user["balance"]}};
               }));
}

}  // namespace fake
