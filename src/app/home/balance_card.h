#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QList>
#include <functional>

#include "home/home_icons.h"
#include "toolkit/face_cache.h"
#include "toolkit/view.h"

class CardDecorView;
class CountBadge;
class CountUp;
class CrossFade;
class HomeState;
class QLabel;
class QVBoxLayout;
class SnowCap;

// A painted square button with hover, pressed and focus states.
class HomeSquareButton : public QAbstractButton {
    Q_OBJECT
public:
    enum class Look { Round, Game, Action };
    HomeSquareButton(Look look, HomeIcon icon, int side, QWidget* parent = nullptr);
    void setColor(const QColor& c);
    void setIndex(int i) { m_index = i; }
    QSize sizeHint() const override { return {m_side, m_side}; }

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;

private:
    void paintFace(QPainter& p);

    Look m_look;
    HomeIcon m_icon;
    int m_side;
    int m_index = 0;
    QColor m_color;
    // The gaming card's backdrop moves beneath it every frame.
    FaceCache m_face;
};

// The dashboard's balance card: the hidden or counted-up amount, the three
// circle buttons, the four quick actions, dressed by the mode.
class BalanceCard : public View {
    Q_OBJECT
public:
    explicit BalanceCard(HomeState* home, QWidget* parent = nullptr);
    void sync();
    void refresh() override;

    QWidget* frame() const { return m_frame; }
    CardDecorView* decor() const { return m_decor; }
    CountBadge* cardsBadge() const { return m_cardsBadge; }

    // Neon colours of the quick actions while Gaming mode is on.
    static QColor neon(int index);

private:
    QWidget* buildContent();
    void applyMode();

    HomeState* m_home;
    QWidget* m_content;
    QWidget* m_frame = nullptr;
    SnowCap* m_cap = nullptr;
    CardDecorView* m_decor = nullptr;
    QVBoxLayout* m_lay;
    QAbstractButton* m_toggle;
    CrossFade* m_amount;
    CountUp* m_count;
    CountBadge* m_cardsBadge;
    QList<HomeSquareButton*> m_circles;
    QList<HomeSquareButton*> m_actions;
    QList<QLabel*> m_actionLabels;
    int m_gaming = -1;
};
