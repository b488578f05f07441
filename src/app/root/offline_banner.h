#pragma once

#include <QPointer>

#include "toolkit/view.h"

class Animation;
class QLabel;

// The red "no internet" bar over the top of its child, sliding in while the
// app is offline and out of sight while it is online. It takes no input.
class OfflineBanner : public View {
    Q_OBJECT
public:
    explicit OfflineBanner(QWidget* child, QWidget* parent = nullptr);

    QWidget* child() const { return m_child; }
    QWidget* bar() const { return m_bar; }
    // 0 out of sight, 1 fully in.
    double shownFraction() const;

    void refresh() override;

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    void follow();
    void place();

    QPointer<QWidget> m_child;
    QWidget* m_bar;
    QLabel* m_text;
    Animation* m_slide;
};
