#include "wallet/merchant_texts.h"

#include <QTextBoundaryFinder>
#include <QUrl>
#include <cmath>
#include <cstring>

#include "core/answer_read.h"
#include "core/remote_shop_api.h"
#include "core/settings.h"

namespace MerchantTexts {

namespace {

struct Row {
    const char* key;
    const char* en;
    const char* ku;
    const char* ar;
    const char* tr;
};

const Row kFind[] = {
    {"title", "Send to a shop", "ناردن بۆ مێرچنت", "إرسال إلى متجر", "Mağazaya gönder"},
    {"hint", "Shop name, phone or number", "ناوی دوکان، مۆبایل یان ژمارەی دوکان", "اسم المتجر أو الهاتف أو الرقم",
     "Mağaza adı, telefon veya numara"},
    {"recent", "Shops you paid before", "ئەو دوکانانەی پێشتر پارەت پێداون", "متاجر دفعت لها من قبل",
     "Daha önce ödediğin mağazalar"},
    {"results", "Shops", "دوکانەکان", "المتاجر", "Mağazalar"},
    {"noRecent", "Search a shop by its name, phone or number, or scan its QR.",
     "بە ناو، ژمارەی مۆبایل یان ژمارەی دوکان بەدوای دوکانێکدا بگەڕێ، یان QRـەکەی سکان بکە.",
     "ابحث عن متجر باسمه أو هاتفه أو رقمه، أو امسح رمز QR الخاص به.",
     "Bir mağazayı adı, telefonu veya numarasıyla ara ya da QR kodunu tara."},
    {"typeMore", "Type at least 2 letters.", "لانیکەم ٢ پیت بنووسە.", "اكتب حرفين على الأقل.",
     "En az 2 harf yaz."},
    {"none", "No shop found. Check the name or ask the shop for its number.",
     "هیچ دوکانێک نەدۆزرایەوە. ناوەکە بپشکنە یان ژمارەکەی لە دوکانەکە وەربگرە.",
     "لم يُعثر على متجر. تحقق من الاسم أو اطلب رقم المتجر.",
     "Mağaza bulunamadı. Adı kontrol et veya mağazadan numarasını iste."},
    {"send", "Send", "ناردن", "إرسال", "Gönder"},
    {"error", "Something went wrong.", "هەڵەیەک ڕوویدا.", "حدث خطأ.", "Bir hata oluştu."},
    {"cat_shop", "Shop", "دوکان", "متجر", "Mağaza"},
    {"cat_market", "Market", "مارکێت", "ماركت", "Market"},
    {"cat_restaurant", "Restaurant", "چێشتخانە", "مطعم", "Restoran"},
    {"cat_cafe", "Café", "کافێ", "مقهى", "Kafe"},
    {"cat_clothes", "Clothes", "جلوبەرگ", "ملابس", "Giyim"},
    {"cat_electronics", "Electronics", "ئەلیکترۆنیات", "إلكترونيات", "Elektronik"},
    {"cat_mobile", "Mobiles", "مۆبایل", "هواتف", "Telefon"},
    {"cat_pharmacy", "Pharmacy", "دەرمانخانە", "صيدلية", "Eczane"},
    {"cat_beauty", "Beauty", "جوانکاری", "تجميل", "Güzellik"},
    {"cat_services", "Services", "خزمەتگوزاری", "خدمات", "Hizmetler"},
    {"cat_transport", "Transport", "گواستنەوە", "نقل", "Ulaşım"},
    {"cat_online", "Online shop", "فرۆشگای ئۆنلاین", "متجر إلكتروني", "Online mağaza"},
    {"cat_other", "Other", "تر", "أخرى", "Diğer"},
};

const Row kPay[] = {
    {"title", "Pay a shop", "پارەدان بە دوکان", "الدفع لمتجر", "Mağazaya öde"},
    {"verified", "Tovira verified shop", "دوکانی پەسەندکراوی Tovira", "متجر معتمد في Tovira",
     "Tovira onaylı mağaza"},
    {"toPay", "Amount to pay", "بڕی پارەدان", "المبلغ المطلوب", "Ödenecek tutar"},
    {"iqd", "IQD", "دینار", "دينار", "IQD"},
    {"typeLabel", "Amount", "بڕی پارە", "المبلغ", "Tutar"},
    {"note", "Note (optional)", "تێبینی (ئارەزوومەندانە)", "ملاحظة (اختياري)", "Not (isteğe bağlı)"},
    {"wallet", "Your wallet", "جزدانەکەت", "محفظتك", "Cüzdanın"},
    {"pay", "Pay", "پارە بدە", "ادفع", "Öde"},
    {"sure", "Pay this shop?", "پارە بەم دوکانە دەدەیت؟", "الدفع لهذا المتجر؟", "Bu mağazaya ödensin mi?"},
    {"sureText", "Pay {a} to {s}?", "{a} دەدەیت بە {s}؟", "هل تريد دفع {a} إلى {s}؟",
     "{s} mağazasına {a} ödensin mi?"},
    {"cancel", "Cancel", "پاشگەزبوونەوە", "إلغاء", "İptal"},
    {"paid", "Paid!", "پارەکە درا!", "تم الدفع!", "Ödendi!"},
    {"done", "Done", "تەواو", "تم", "Tamam"},
    {"back", "Back", "گەڕانەوە", "رجوع", "Geri"},
    {"type", "Type the amount.", "بڕی پارە بنووسە.", "اكتب المبلغ.", "Tutarı yaz."},
    {"bad", "This code is not right.", "ئەم کۆدە دروست نییە.", "هذا الرمز غير صحيح.", "Bu kod doğru değil."},
    {"pickItems", "Pick what you buy", "ئەوەی دەیکڕیت هەڵبژێرە", "اختر ما تشتريه", "Aldıklarını seç"},
    {"total", "Total", "کۆی گشتی", "المجموع", "Toplam"},
    {"orType", "Or type the amount below.", "یان لە خوارەوە بڕی پارە بنووسە.", "أو اكتب المبلغ في الأسفل.",
     "Ya da tutarı aşağıya yaz."},
    {"expired", "This QR ran out of time. Ask the shop for a new one.",
     "کاتی ئەم QRـە تەواو بووە. داوای QRـێکی نوێ لە دوکانەکە بکە.",
     "انتهت صلاحية هذا الرمز. اطلب رمزاً جديداً من المتجر.", "Bu QR'ın süresi doldu. Mağazadan yenisini iste."},
    {"cancelled", "The shop cancelled this payment.", "دوکانەکە ئەم پارەدانەی هەڵوەشاندەوە.",
     "ألغى المتجر هذه الدفعة.", "Mağaza bu ödemeyi iptal etti."},
    {"already", "This payment is already paid.", "ئەم پارەدانە پێشتر دراوە.", "تم دفع هذه الدفعة مسبقاً.",
     "Bu ödeme zaten yapıldı."},
};

template <size_t N>
QString lookUp(const Row (&table)[N], const char* key) {
    const QString lang = Settings::get(Setting::Locale);
    for (const Row& row : table) {
        if (std::strcmp(row.key, key) != 0) continue;
        const char* text = row.en;
        if (lang == QLatin1String("ku")) text = row.ku;
        else if (lang == QLatin1String("ar")) text = row.ar;
        else if (lang == QLatin1String("tr")) text = row.tr;
        return QString::fromUtf8(text);
    }
    return QString::fromUtf8(key);
}

}  // namespace

QString find(const char* key) { return lookUp(kFind, key); }
QString pay(const char* key) { return lookUp(kPay, key); }

QString logoUrl(const QString& key) {
    if (key.isEmpty()) return QString();
    // Every character but the unreserved ones escaped, so a key holding "&",
    // "#" or "%" stays one value.
    const QByteArray query = "action=merchant_logo&k=" + QUrl::toPercentEncoding(key);
    QUrl url(RemoteShopApi::actionsUrl());
    url.setQuery(QString::fromLatin1(query), QUrl::StrictMode);
    return url.toString(QUrl::FullyEncoded);
}

QString initial(const QString& name, const QString& fallback) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, name);
    const qsizetype end = finder.toNextBoundary();
    if (name.isEmpty() || end <= 0) return fallback;
    return name.left(end).toUpper();
}

QString number(double value) {
    const QString digits = QString::number(AnswerRead::rounded(value));
    const bool negative = digits.startsWith(u'-');
    QString body = negative ? digits.mid(1) : digits;
    for (qsizetype at = body.size() - 3; at > 0; at -= 3) body.insert(at, u',');
    return negative ? QStringLiteral("-") + body : body;
}

QString iqd(double value) { return number(value) + u' ' + pay("iqd"); }

}  // namespace MerchantTexts
