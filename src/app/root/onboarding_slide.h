#pragma once

#include <QString>
#include <QWidget>

class Animation;
class CircleGroup;
class QLabel;
class SpacedText;

// One page of the introduction: the icon in its circles, the title and the text.
class Slide : public QWidget {
    Q_OBJECT
public:
    enum class Icon { Bolt, Wallet, ShieldTick };

    Slide(Icon icon, QString title, QString body, bool active, QWidget* parent = nullptr);

    Icon icon() const { return m_icon; }
    void setTexts(const QString& title, const QString& body);
    QString title() const;
    QString body() const;
    bool active() const { return m_active; }
    void setActive(bool active);
    // The circles' scale now: 1 for the current page, 0.8 for the others.
    double circleScale() const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    Icon m_icon;
    bool m_active;
    CircleGroup* m_circles;
    Animation* m_scale;
    QLabel* m_title;
    SpacedText* m_body;
};
