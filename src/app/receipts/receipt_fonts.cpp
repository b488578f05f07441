/*
 * Registers the embedded font files with Qt on first use and keeps the family names Qt reports;
 * naskh() and sans() then build fonts from those names. The order of the names in a font is the
 * order in which Qt looks for a glyph. The first call needs a QGuiApplication, as QFontDatabase
 * does.
 */
#include "receipts/receipt_fonts.h"

#include <QFile>
#include <QFontDatabase>

namespace {

QString loadFace(const char* name) {
    QFile file(QStringLiteral(":/google_fonts/%1.ttf").arg(QLatin1String(name)));
    // An unreadable file gives an empty name, as does data Qt rejects below; orHelvetica() turns
    // that into the fallback.
    if (!file.open(QIODevice::ReadOnly)) return {};
    const int id = QFontDatabase::addApplicationFontFromData(file.readAll());
    const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    return families.isEmpty() ? QString() : families.constFirst();
}

QString orHelvetica(const QString& family) { return family.isEmpty() ? QStringLiteral("Helvetica") : family; }

QFont withFamilies(QStringList families, double pointSize) {
    QFont font;
    font.setFamilies(families);
    font.setPointSizeF(pointSize);
    font.setStyleStrategy(QFont::PreferOutline);
    return font;
}

}  // namespace

namespace ReceiptFonts {

const Families& families() {
    // The values must follow the order of the fields in Families.
    static const Families f{orHelvetica(loadFace("NotoNaskhArabic-Regular")),
                            orHelvetica(loadFace("NotoSans-Regular")), orHelvetica(loadFace("NotoSans-Bold")),
                            orHelvetica(loadFace("NotoSansMath-Regular"))};
    return f;
}

QFont naskh(double pointSize, bool bold) {
    const Families& f = families();
    QFont font = withFamilies({f.naskh, bold ? f.sansBold : f.sans, f.math}, pointSize);
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    return font;
}

QFont sans(double pointSize, bool bold) {
    const Families& f = families();
    QFont font = withFamilies({bold ? f.sansBold : f.sans, f.naskh, f.math}, pointSize);
    // Where both Noto Sans files are one family (whole files), the weight
    // picks the face.
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    return font;
}

}  // namespace ReceiptFonts
