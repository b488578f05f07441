#include "wallet/my_qr_code_screen.h"

#include <QLabel>
#include <QVBoxLayout>

#include "core/app_language.h"
#include "core/text_keys.h"
#include "theme/qr_view.h"
#include "theme/start_styles.h"
#include "theme/surfaces.h"
#include "theme/text_roles.h"

namespace {

TitledPage::Look qrLook() {
    TitledPage::Look l;
    l.prefix = QStringLiteral("my_qr");
    l.titlePx = 22;
    l.titleWeight = 900;
    l.bar = Theme::margins(Space::Page, Space::Row, Space::Section, Space::None);
    l.barSpacing = 4;
    l.body = Theme::margins(Space::Section, Space::Page, Space::Section, Space::Section);
    l.headerScrolls = true;
    return l;
}

QLabel* centred(const QString& name, TextRole role, ColorRole colour, QWidget* parent) {
    QLabel* l = StartStyles::plainLabel(name, parent);
    l->setAlignment(Qt::AlignHCenter);
    l->setWordWrap(true);
    Theme::text(l, role, colour);
    return l;
}

}  // namespace

QString MyQrCodeScreen::payload(qint64 userId) { return QStringLiteral("TOVIRA:USER:") + QString::number(userId); }

MyQrCodeScreen::MyQrCodeScreen(qint64 userId, const QString& name, const QString& email, QWidget* parent)
    : TitledPage(Tk::my_qr_code, qrLook(), parent), m_userId(userId), m_name(name), m_email(email) {
    setObjectName(QStringLiteral("my_qr_code_screen"));
    auto* card = new RoundCard(28);
    card->setObjectName(QStringLiteral("my_qr_card"));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(Theme::margins(Space::Section));
    column->setSpacing(0);
    m_code = new QrView(kCodeSide, card);
    m_code->setObjectName(QStringLiteral("my_qr_code"));
    m_code->setAccessibleName(QStringLiteral("qr code"));
    m_code->setInk(QColor::fromRgba(kCodeInk));
    m_code->setData(payload(userId));
    column->addWidget(m_code, 0, Qt::AlignHCenter);
    column->addSpacing(Theme::space(Space::Page));
    QLabel* shownName = centred(QStringLiteral("my_qr_name"), TextRole::ProfileName, ColorRole::Ink, card);
    shownName->setText(name);
    column->addWidget(shownName);
    if (!email.isEmpty()) {
        column->addSpacing(Theme::space(Space::Tight));
        QLabel* mail = centred(QStringLiteral("my_qr_email"), TextRole::BodyPlain, ColorRole::Muted, card);
        // A mail address reads left to right in every language.
        mail->setLayoutDirection(Qt::LeftToRight);
        mail->setText(email);
        column->addWidget(mail);
    }
    addBody(card);
    m_hint = centred(QStringLiteral("my_qr_hint"), TextRole::Small, ColorRole::Muted, this);
    body()->insertSpacing(body()->indexOf(card) + 1, 18 - body()->spacing());
    addBody(m_hint);
    refresh();
}

void MyQrCodeScreen::refresh() {
    if (m_hint) m_hint->setText(AppLanguage::translate(Tk::my_qr_code_hint));
    TitledPage::refresh();
}
