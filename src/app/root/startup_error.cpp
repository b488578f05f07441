#include "root/startup_error.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <cerrno>

#include "core/box_store.h"
#include "theme/text_roles.h"

bool lockHeldElsewhere(const QString& lockPath) {
    const QByteArray path = QFile::encodeName(lockPath);
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    int rc;
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc < 0 && errno == EINTR);
    const bool held = rc < 0 && errno == EWOULDBLOCK;
    // Closing drops the probe's own lock, if it got one.
    ::close(fd);
    return held;
}

QString startupErrorMessage(const QString& boxName, const QString& error) {
    if (lockHeldElsewhere(BoxStore::lockPath(boxName)))
        return QStringLiteral("Tovira is already running. Close the other Tovira window, then start it again.");
    return QStringLiteral("Tovira cannot open its data file %1: %2").arg(boxName, error);
}

StartupErrorView::StartupErrorView(const QString& message, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("startup_error"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::WindowText, QColor(0x1F, 0x1B, 0x2E));
    setPalette(pal);

    auto* title = new QLabel(QStringLiteral("Tovira cannot start"));
    QFont tf = title->font();
    tf.setPixelSize(20);
    tf.setBold(true);
    title->setFont(tf);

    m_message = new QLabel(message);
    m_message->setObjectName(QStringLiteral("startup_error_message"));
    m_message->setTextFormat(Qt::PlainText);
    m_message->setWordWrap(true);
    m_message->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* close = new QPushButton(QStringLiteral("Close"));
    close->setObjectName(QStringLiteral("startup_error_close"));
    connect(close, &QPushButton::clicked, this, [this] { window()->close(); });

    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(Theme::margins(Space::Spread));
    col->setSpacing(Theme::space(Space::Wide));
    col->addStretch(1);
    col->addWidget(title);
    col->addWidget(m_message);
    col->addSpacing(Theme::space(Space::Gap));
    col->addWidget(close, 0, Qt::AlignLeft);
    col->addStretch(2);
}

QString StartupErrorView::message() const { return m_message->text(); }
