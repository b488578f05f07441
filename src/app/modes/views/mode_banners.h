#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QImage>
#include <QPointF>
#include <functional>
#include <utility>
#include <vector>

#include "toolkit/face_cache.h"
#include "toolkit/view.h"

class GlowText;
class QBoxLayout;
class QLabel;
class SceneView;

// The tune pill of a mode banner: play while any other tune or none plays,
// stop while the mode's own tune plays, following AppSound::playing
// wherever the tune is started or stopped. Its object name is its play key.
class TunePill : public QAbstractButton {
    Q_OBJECT
public:
    struct Look {
        const char* tune;     // the mode's tune id
        const char* playKey;  // the play face's text key
        QColor fill, border;
        QColor discFrom, discTo;  // the same colour for a solid disc
        bool discGlow;
        QColor icon, label;
    };
    TunePill(const Look& look, QWidget* parent = nullptr);

    bool playingMine() const;
    QString label() const;
    void refresh();
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;

private:
    void renderDisc();
    void paintFace(QPainter& p);

    Look m_look;
    QImage m_disc;
    qreal m_discDpr = 0;
    // The scene beneath repaints the pill with every frame.
    FaceCache m_face;
};

// A dashboard banner of a mode: its moving scene filling a 182 px card with
// rounded corners, the mode's mark, title and line over it, and the tune pill
// at the bottom.
class ModeBanner : public View {
    Q_OBJECT
public:
    static constexpr int kHeight = 182;
    static constexpr double kRadius = 22;

    SceneView* scene() const { return m_scene; }
    TunePill* pill() const { return m_pill; }
    GlowText* title() const { return m_title; }
    GlowText* subtitle() const { return m_subtitle; }
    // The card itself.
    QWidget* card() const { return m_card; }
    void refresh() override;

protected:
    enum class Mark { Eye, ZombieFace, Gamepad };
    struct Look {
        const char* name;
        const char* titleKey;
        const char* subtitleKey;
        Mark mark;
        QColor border;                                         // invalid: none
        int top;                                               // the content's top inset
        std::vector<std::pair<QColor, QPointF>> titleShadows;  // colour and offset, sharp
        QColor titleGlow;
        double titleBlur;
        QColor subtitleColor;
        QColor subtitleShadow;
        TunePill::Look pill;
    };
    // The gaming arena comes inside its rainbow frame.
    enum class SceneKind { Desert, Graveyard, Arena };
    ModeBanner(const Look& look, SceneKind scene, QWidget* parent);
    void changeEvent(QEvent* e) override;

private:
    class Content;
    static constexpr int kMarkPad = 20;
    SceneView* makeScene(SceneKind kind);
    void placeColumn();
    void invalidate();
    void composeOverlay(QImage& image);
    void renderMark(qreal dpr);

    Look m_look;
    std::function<void()> m_invalidate;
    std::function<void(std::function<void(QPainter&, QSizeF)>)> m_setLast;
    QImage m_mark;
    QSize m_markSize;
    SceneView* m_scene;
    QWidget* m_card;
    Content* m_content;
    GlowText* m_title;
    GlowText* m_subtitle;
    TunePill* m_pill;
    QBoxLayout* m_columnLayout = nullptr;
    int m_columnTop = 16;
    QString m_titleKey, m_subtitleKey;
};

class PharaohBanner : public ModeBanner {
    Q_OBJECT
public:
    explicit PharaohBanner(QWidget* parent = nullptr);
};

class ZombieBanner : public ModeBanner {
    Q_OBJECT
public:
    explicit ZombieBanner(QWidget* parent = nullptr);
};

class GamingBanner : public ModeBanner {
    Q_OBJECT
public:
    explicit GamingBanner(QWidget* parent = nullptr);
};
