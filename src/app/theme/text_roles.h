#pragma once

#include <QColor>
#include <QFont>

class QWidget;

// The app's type, text colours, spacing, radii and durations, each named once.
// A view states a role; the table in text_roles.cpp says what it looks like.

enum class TextRole {
    // Figures
    Countdown,    // 34/900: a game's countdown
    Balance,      // 34/900, drawn a little tighter
    BalanceMask,  // 34/900, the bullets that hide the balance, spaced out
    AmountEntry,  // 32/900: the amount being typed
    HeroAmount,   // 30/900: the amount of a finished payment
    SplashName,   // 30/900
    BrandName,    // 26/900: the app's name over the sign-in pages
    // Titles
    AuthTitle,         // 22/900
    BackGlyph,         // 22/700: a title bar's drawn back arrow
    PageTitle,         // 20/900
    DialogTitle,       // 19/900: step pages, success and delivery sheets
    SheetTitle,        // 18/900: sheets, dialogs, overlays
    ProfileName,       // 18/900: the signed-in user's name
    DrawerName,        // 18/800
    TotalValue,        // 18/900: the total of a summary
    StepTitle,         // 17/900
    SectionTitle,      // 16/900
    AmountSuffix,      // 16/700: the currency beside an amount
    ReceiptHeadline,   // 16/800
    PrimaryButton,     // 16/900: a full-width main button on a picture
    CardTitle,         // 15.5/900
    FlowButton,        // 15.5/800: a step page's main button
    ListHeading,       // 15/800: a card's or section's heading
    MainButton,        // 15/800: a page's main action
    ItemName,          // 15/900: a product or code's name, a price
    ItemTitle,         // 15/700
    SecondaryButton,   // 15/700
    FieldText,         // 15/500: typed text
    Lead,              // 15/500: a page's opening paragraph
    RowTitle,          // 14.5/800
    SummaryValue,      // 14.5/900
    RowLabel,          // 14.5/700
    Heading,           // 14/900: a small card's heading
    Action,            // 14/800: a link or button in a row
    Link,              // 14/700: a text button
    Toggle,            // 14/600
    Subtitle,          // 14/500: under a page's title
    Value,             // 13.5/800
    Banner,            // 13.5/700: a notice's line
    Notice,            // 13.5/600
    Caption,           // 13.5/500: a summary's label, a dialog's body
    LabelStrong,       // 13/800
    Label,             // 13/700: a field's label, an error box
    LabelSoft,         // 13/600: a field's error, a tagline
    Body,              // 13/500
    BodyPlain,         // 13/400
    Badge,             // 12.5/800
    SmallStrong,       // 12.5/700
    Small,             // 12.5/600
    Detail,            // 12.5/500: the line under a row's title
    Chip,              // 12/800
    ActionLabel,       // 12/700: the text under an icon, a chip
    Error,             // 12/600: a field's error
    Hint,              // 12/500
    Pill,              // 11.5/800
    Tab,               // 11.5/700
    Tag,               // 11.5/600
    Meta,              // 11.5/500: dates, notes
    Micro,             // 11/800
    Stamp,             // 10/900: a tiny painted tag
    PillSmall,         // 10.5/700
    Initial,           // /900: a picture's letter, sized to its box
    Code,              // 15/900 in the system's fixed font: a code to copy
    BarTitle,          // 18/700: the catalog's title bar
    Category,          // 10/700: a catalog card's category and pills
    TypeBadge,         // 9/900: a catalog card's type badge
    CountBadge,        // 9/700: the count on a catalog card's variants sign
    Emphasis,          // the app's own size at 800: a settings row's title
    Fine,              // 12/400: a settings row's explanation
    OldPrice,          // 12/700 struck through: the price before an offer
    CountBubble,       // 11/900: a badge's count
    CountBubbleSmall,  // 9.5/900
    CardCode,          // 18/900, spaced: a code to type in
    HeaderName,        // 17/800: a brand's name over its tiles
    TileName,          // 13/900: a product's name on a tile
    ScreenTitle,       // 24/900: a full page's title without a bar
    KeyDigit,          // 26/700: a keypad's digit
    SlideText,         // 15.5/500: a welcome slide's text
    CodeEntry,         // 24/800, spaced: a mailed code being typed
    CardBrand,         // 19/700: the name on a payment card's face
    CardCaption,       // 9.5/500, spaced: a card face's column captions
    CardNumber,        // 21/900, spaced: a card's number line
    CardCountdown,     // 28/900, spaced: the time until a new card is ready
    WalletHint,        // 12.5/600, 1.4 lines: the line that explains a wallet block
    CardEntry,         // 17/900, spaced: a card's details being typed
    // The New Year views
    CountdownTitle,    // 18/700: the line over the New Year countdown
    CountdownNumber,   // 112/900, 1.0 lines: the seconds left
    CelebrationYear,   // 96/900, 1.0 lines: the year that began
    CelebrationWish,   // 22/900, 1.45 lines
    LuckButton,        // 18/900: the lucky gift's button
    LuckStatus,        // 17/800: the gift while it spins
    LuckHeading,       // 16/700: over the gift won
    LuckText,          // 15/700, 1.5 lines: why the gift waits or did not open
    GiftAmount,        // 40/900: the gift won
    GiftNote,          // 14/500, 1.45 lines: how to use the gift
    YearWatermark,     // 84/900, 1.0 lines: the year behind the banner
    BannerWish,        // 12/500, 1.35 lines
    GiftLine,          // 14/800: the gift card's line
    VoucherCode,       // 15/900, spaced by 1: a code in a row
    VoucherCodeLarge,  // 22/900, spaced by 2: a code won
    SantaGreeting,     // 15/900
    SantaNote,         // 17/800, 1.5 lines
    SantaButton,       // 15/900
    GameTitle,         // 17/900, spaced 1.2: a game card's title
    GamePrize,         // 28/900: a game's prize pool
    GamePitch,         // 12.5/700, 1.4 lines: what a game card offers
    GameBadge,         // 11.5/900, spaced 0.5: a game's status
    GameClock,         // 20/900: a game's countdown figures
    GameButton,        // 15/900, spaced 0.5: a game card's main button
    BannerLine,        // 12.5/400, 1.4 lines: the line under a mode banner's title
    GameHint,          // 12/600: how a game is played
};

// Text colours. Inherit leaves the widget's palette as its parent gives it.
enum class ColorRole {
    Inherit,
    Ink,           // text on surfaces
    Muted,         // secondary text
    Deep,          // the palette's deep colour: coloured text on surfaces
    Primary,       // the palette's primary
    OnBrand,       // white on the brand gradient and on filled buttons
    OnBrandSoft,   // white at 90 %
    OnBrandDim,    // white at 85 %
    OnBrandFaint,  // white at 70 %
    Error,         // #EF4444
    ErrorSoft,     // #EF4444 at 80 %: a quieter destructive action
    Danger,        // #DC2626: a blocked or rejected state
    Pink,          // #DB2777: gift texts
    Success,       // #059669: a saved change
    Caution,       // #92400E: a warning on amber
    FormError,     // a form's error: #DC2626, lighter on dark
};

// Spacing steps, in logical pixels.
enum class Space {
    None = 0,
    Hair = 2,
    Tight = 4,
    Small = 6,
    Gap = 8,
    Medium = 10,
    Row = 12,
    Wide = 14,
    Large = 16,
    Page = 20,
    Section = 24
};
// Corner radii.
enum class Radius { Chip = 8, Field = 12, Tile = 14, Card = 16, Panel = 20, Dialog = 24, Sheet = 28 };
// Motion durations, in milliseconds.
enum class Duration { Quick = 150, Standard = 250, Slow = 400 };

struct TextStyle {
    qreal px = 14;  // 0: the application font's own size
    int weight = 400;
    qreal lineHeight = 0;     // a multiple of px; 0 is the font's own
    qreal letterSpacing = 0;  // in pixels
    bool fixed = false;       // the system's fixed-pitch font instead of the app's
    bool struck = false;
};

namespace Theme {

constexpr int space(Space s) { return int(s); }
constexpr int radius(Radius r) { return int(r); }
constexpr int duration(Duration d) { return int(d); }

const TextStyle& textStyle(TextRole role);
// The role's font on the application's family, for painters and metrics.
QFont font(TextRole role);
// The role's colour in the active palette and brightness (invalid for Inherit).
QColor color(ColorRole role);
// `font` scaled down by `factor` (text fitted into a box), never below `minPx`.
QFont scaled(const QFont& font, qreal factor, int minPx = 1);
// The role's weight at `px`, for text sized to a picture.
QFont fitted(TextRole role, qreal px);

// Gives `w` the role's font and text colour now and after every change of
// colours or fonts. Stating a role again replaces the earlier one.
void text(QWidget* w, TextRole role, ColorRole color = ColorRole::Inherit);
// Only the colour; the font stays as it is.
void textColor(QWidget* w, ColorRole color);
// A colour that belongs to the record shown (an amount's sign, a line's
// colour): applied now; the view states it again when the record changes.
void text(QWidget* w, TextRole role, const QColor& color);

// Puts every stated role into its widget again.
void restyle();
// The theme's palette, font and toolkit style into the application, then
// every stated role after them: what the styling pass runs.
void applyTheme();

}  // namespace Theme
