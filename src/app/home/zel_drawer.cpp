#include "home/zel_drawer.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "core/local_auth_store.h"
#include "home/peek_balance.h"
#include "theme/start_styles.h"
#include "theme/text_roles.h"
#include "theme/tovira_theme.h"

namespace {

class Header : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), ToviraTheme::brandGradient(QRectF(rect())));
    }
};

}  // namespace

ZelDrawer::ZelDrawer(QWidget* parent) : View(parent) {
    setObjectName(QStringLiteral("zel_drawer"));
    setFocusPolicy(Qt::StrongFocus);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    m_header = new Header(this);
    auto* head = new QVBoxLayout(m_header);
    head->setContentsMargins(20, 36, 20, 20);
    head->setSpacing(4);
    m_name = StartStyles::plainLabel(QStringLiteral("drawer_name"), m_header);
    m_email = StartStyles::plainLabel(QStringLiteral("drawer_email"), m_header);
    Theme::text(m_name, TextRole::DrawerName, ColorRole::OnBrand);
    Theme::text(m_email, TextRole::Body, ColorRole::OnBrandDim);
    m_peek = new PeekBalance(m_header);
    head->addWidget(m_name);
    head->addWidget(m_email);
    head->addSpacing(8);
    head->addWidget(m_peek, 0, Qt::AlignLeading);
    col->addWidget(m_header);
    col->addStretch(1);
    refresh();
}

void ZelDrawer::refresh() {
    m_name->setText(LocalAuthStore::getCurrentUserName());
    m_email->setText(LocalAuthStore::getCurrentUserEmail());
    m_peek->updateGeometry();
    View::refresh();
}

void ZelDrawer::paintEvent(QPaintEvent*) { QPainter(this).fillRect(rect(), ToviraTheme::page()); }
