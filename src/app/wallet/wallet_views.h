#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>
#include <QToolButton>
#include <QValidator>
#include <functional>

#include "theme/decorations.h"
#include "theme/flow_parts.h"
#include "theme/glyphs.h"
#include "theme/snow_cap.h"
#include "theme/titled_page.h"
#include "toolkit/view.h"

class QLabel;
class QLineEdit;
class RoundCard;

// The small views every wallet page shares. The main action of a wallet page
// is the flows' gradient button, FlowButton (label, action, icon, a spinner
// and no click while busy): there is one such button in the theme.

// The frame of the list-style wallet pages: the titled, scrolling page with
// the back arrow only while there is something to go back to, and a pull to
// refresh only once setOnRefresh is given.
class WalletPage : public TitledPage {
    Q_OBJECT
public:
    explicit WalletPage(TextKey title, QWidget* parent = nullptr);
    WalletPage(TextKey title, const Look& look, QWidget* parent = nullptr);
    // Object names wallet_back, wallet_title, wallet_scroll, ...; the bar
    // is the column's first row unless the page keeps it above (a page with
    // a top bar of its own: the history, the merchant pages).
    static Look look(bool headerScrolls = true);
};

// A wallet page's rounded card, under a cap of snow in the New Year mode.
class WalletCard : public SnowCap {
    Q_OBJECT
public:
    static constexpr double kRadius = 24;
    static constexpr double kSnowDepth = 8;

    explicit WalletCard(QWidget* content, int padding = 20, qint64 seed = 11, QWidget* parent = nullptr);
    QWidget* content() const { return m_content; }
    RoundCard* card() const;

private:
    QWidget* m_content;
};

// The green success box or the red error box, 12 px below what precedes it.
class WalletNotice : public View {
    Q_OBJECT
public:
    WalletNotice(QString text, bool ok, QWidget* parent = nullptr);
    void set(QString text, bool ok);
    QString text() const { return m_text; }
    bool ok() const { return m_ok; }
    QColor colour() const;
    void refresh() override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void stateColour();

    QString m_text;
    bool m_ok;
    QLabel* m_label;
};

// The small muted line that explains a block.
class WalletHint : public View {
    Q_OBJECT
public:
    explicit WalletHint(QString text, QWidget* parent = nullptr);
    void setText(QString text);
    QString text() const { return m_text; }
    void refresh() override;

private:
    QString m_text;
    QLabel* m_label;
};

// The heading between the blocks of a page.
class SectionTitle : public View {
    Q_OBJECT
public:
    explicit SectionTitle(QString text, QWidget* parent = nullptr);
    void setText(QString text);
    QString text() const { return m_text; }
    void refresh() override;

private:
    QString m_text;
    QLabel* m_label;
};

// The add or take tile of the savings page. Without an action it is faded
// to 45 % and takes neither clicks nor focus.
class SavingsAction : public PressableScale {
    Q_OBJECT
public:
    static constexpr double kUnavailableOpacity = 0.45;

    SavingsAction(Glyph icon, QString label, QColor colour, std::function<void()> onTap = {},
                  QWidget* parent = nullptr);
    void setOnTap(std::function<void()> onTap);
    bool available() const { return m_available; }
    double opacity() const;

private:
    class Tile;
    Tile* m_tile;
    bool m_available = false;
};

// The round badge of a bank, wallet or deposit method: the logo inside a
// white ring when there is a logo key, the coloured circle with the sign
// while the logo loads, when it fails, and when there is none.
class BankMark : public View {
    Q_OBJECT
public:
    BankMark(QString logo, QColor colour, QString sign, double size, QWidget* parent = nullptr);

    QString logoUrl() const { return m_url; }
    QColor colour() const { return m_colour; }
    QString sign() const { return m_sign; }
    double diameter() const { return m_size; }
    // The white ring around a logo (also while its picture is missing).
    bool ringed() const { return !m_url.isEmpty(); }
    bool hasPicture() const { return !m_picture.isNull(); }
    QFont signFont() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    void refresh() override { update(); }

Q_SIGNALS:
    // The picture came, or will not come.
    void pictureSettled();

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void paintSign(QPainter& p, const QRectF& circle) const;

    QString m_url;
    QColor m_colour;
    QString m_sign;
    double m_size;
    QImage m_picture;
};

// A bank's or method's badge from its name, as the payout pages show it.
class PayMethodMark : public BankMark {
    Q_OBJECT
public:
    PayMethodMark(const QString& name, const QString& logo, double size, QWidget* parent = nullptr);
};

// A round icon button beside a field, with hover, pressed and focus. Its
// colours are asked at each paint, so they follow a palette change.
class FieldGlyphButton : public QToolButton {
public:
    using Colour = QColor (*)();
    FieldGlyphButton(Glyph glyph, const QString& name, Colour accent, Colour ring, QWidget* parent);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    Glyph m_glyph;
    Colour m_accent;
    Colour m_ring;
};

// The money-in and money-out totals of the transfer history, in dollars.
class TransferSummary : public View {
    Q_OBJECT
public:
    TransferSummary(double moneyIn, double moneyOut, QWidget* parent = nullptr);
    void set(double moneyIn, double moneyOut);
    void refresh() override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    struct Half {
        QLabel* label;
        QLabel* amount;
    };
    Half half(bool in, QLayout* row);

    double m_in, m_out;
    Half m_inHalf{}, m_outHalf{};
};

// Digits in groups, for the card fields: every other character goes, a
// separator goes before each group after the first (or only before the
// second with `once`), the caret stays at the end. `maxDigits` (0: none) is
// the length limit, counted in digits, so the separators never count.
class GroupFormatter : public QValidator {
    Q_OBJECT
public:
    GroupFormatter(int groupSize, QString separator, bool once, int maxDigits = 0, QObject* parent = nullptr);

    QString format(const QString& typed) const;
    State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override { input = format(input); }

    // A formatter owned by the field; the field stays left to right.
    static GroupFormatter* attach(QLineEdit* field, int groupSize, QString separator, bool once, int maxDigits);
    // The card number: four-digit groups, single spaces, sixteen digits.
    static GroupFormatter* cardNumber(QLineEdit* field);
    // The expiry: "12/27".
    static GroupFormatter* expiry(QLineEdit* field);

private:
    int m_groupSize;
    QString m_separator;
    bool m_once;
    int m_maxDigits;
};
