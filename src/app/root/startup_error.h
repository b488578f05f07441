#pragma once

#include <QString>
#include <QWidget>

class QLabel;

// Why a box could not be opened at start, in words a user can act on. A
// lock held by another process means another copy of the app is running.
QString startupErrorMessage(const QString& boxName, const QString& error);

// Whether another process holds the lock file at `lockPath` now.
bool lockHeldElsewhere(const QString& lockPath);

// The plain page shown instead of the app when start-up cannot go on. It is
// English only: the language choice lives in the box that did not open.
class StartupErrorView : public QWidget {
    Q_OBJECT
public:
    explicit StartupErrorView(const QString& message, QWidget* parent = nullptr);
    QString message() const;

private:
    QLabel* m_message;
};
