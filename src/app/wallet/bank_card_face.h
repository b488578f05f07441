#pragma once

#include <QColor>
#include <QImage>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <chrono>
#include <optional>

#include "core/json.h"
#include "toolkit/view.h"

class QPainter;

// The three colours of a card design, first to last.
struct CardColors {
    QColor first, middle, last;
    bool operator==(const CardColors&) const = default;
};

// The colours of a design; any name outside the table draws as "violet".
CardColors cardDesignColors(const QString& design);
// The designs offered when the backend names none, in this order.
const QStringList& defaultCardDesigns();
// The design of a card record ("violet" when it has none).
QString cardDesignOf(const Json& card);

// The time until a pending card is ready: hours (not wrapped at 24, at least
// two digits), minutes and seconds, "05:30:00".
QString cardCountdown(std::chrono::seconds left);
// The time until an expired card is removed, in whole days, else hours,
// else minutes (at least 1), as a translated sentence.
QString cardRemovalText(std::chrono::seconds left);

// The light rings over a card's face.
class CardWavesPainter {
public:
    void paint(QPainter& canvas, QSizeF size) const;
    bool shouldRepaint(const CardWavesPainter&) const { return false; }
};

// The contact lines on the chip.
class ChipLinesPainter {
public:
    void paint(QPainter& canvas, QSizeF size) const;
    bool shouldRepaint(const ChipLinesPainter&) const { return false; }
};

// A dashed outline with round corners (dash 7, gap 5): the empty card place.
class DashedRectPainter {
public:
    explicit DashedRectPainter(QColor color) : m_color(color) {}
    void paint(QPainter& canvas, QSizeF size) const;
    bool shouldRepaint(const DashedRectPainter& old) const { return old.m_color != m_color; }
    QColor color() const { return m_color; }

private:
    QColor m_color;
};

// The gold chip, 42 by 32, with its lines.
void paintCardChip(QPainter& canvas, QPointF topLeft);

// What a card face is built with; only `card` is required.
struct BankCardFace {
    Json card = Json::object();
    // Revealed `number` and `cvv`; none means masked.
    std::optional<Json> details = std::nullopt;
    // The card's width; none fills what the face is given.
    std::optional<double> width = std::nullopt;
    // Given only for a pending card: the time until it is ready.
    std::optional<std::chrono::seconds> pendingLeft = std::nullopt;
    // Given only for an expired card: the time until it is removed.
    std::optional<std::chrono::seconds> removesIn = std::nullopt;
    std::optional<int> revealSecondsLeft = std::nullopt;
    std::optional<QString> status = std::nullopt;
};

// The face of one payment card, always laid out left to right; only the
// texts on its veils follow the page's direction. It keeps nothing of its
// own beyond what it was given.
class ZelBankCard : public View {
    Q_OBJECT
public:
    static constexpr double kAspect = 1.586;
    static constexpr double kRadius = 20;
    // Room under the card for its shadow.
    static constexpr int kShadowRoom = 18;

    enum class Veil { None, Frozen, Blocked, Expired, Pending };

    explicit ZelBankCard(BankCardFace face, QWidget* parent = nullptr);

    void setFace(BankCardFace face);
    const BankCardFace& face() const { return m_face; }

    // What the face shows.
    CardColors colors() const;
    QString numberLine() const;
    QString cvvText() const;
    QString expiryText() const;
    QString holderText() const;
    // The veil drawn over the face: pending over expired over frozen or
    // blocked, so a card never shows two.
    Veil veil() const;
    // The reveal badge shows only with details and seconds left.
    bool showsBadge() const;
    QString badgeText() const;
    // The card's own box inside the view.
    QRectF cardRect() const;

    bool hasHeightForWidth() const override { return !m_face.width; }
    int heightForWidth(int w) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void paintVeil(QPainter& p, const QRectF& card) const;
    void paintShadow(QPainter& p, const QRectF& card);

    BankCardFace m_face;
    QImage m_shadow;
    QSizeF m_shadowFor;
    QColor m_shadowColor;
    QSize m_shadowIn;
    int m_shadowPad = 0;
};
