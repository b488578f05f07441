#pragma once

#include <QColor>
#include <QFont>
#include <QMargins>

class QWidget;

// The app's type, text colours, spacing, radii and durations, each named once.
// A view states a role; the table in text_roles.cpp says what it looks like:
// a step of the type scale at one of its weights, or, for the few roles whose
// screen is given a size or weight the scale lacks, that size as given.

// The type scale: the sizes and weights the shared roles are made of.
enum class TypeSize {
    Micro,     // 11.5
    Small,     // 12
    Note,      // 12.5
    Body,      // 13
    Text,      // 14
    Lead,      // 15
    Heading,   // 16
    Title,     // 18
    Headline,  // 20
    Hero,      // 22
};
enum class TypeWeight { Medium = 500, Bold = 700, Heavy = 800, Black = 900 };

enum class TextRole {
    // On the scale: size/weight
    AuthTitle,         // Hero/Black
    BackGlyph,         // Hero/Bold: a title bar's drawn back arrow
    CelebrationWish,   // Hero/Black, 1.45 lines
    VoucherCodeLarge,  // Hero/Black, spaced by 2: a code won
    PageTitle,         // Headline/Black
    GameClock,         // Headline/Black: a game's countdown figures
    SheetTitle,        // Title/Black: sheets, dialogs, overlays
    ProfileName,       // Title/Black: the signed-in user's name
    DrawerName,        // Title/Heavy
    TotalValue,        // Title/Black: the total of a summary
    BarTitle,          // Title/Bold: the catalog's title bar
    CardCode,          // Title/Black, spaced: a code to type in
    CountdownTitle,    // Title/Bold: the line over the New Year countdown
    LuckButton,        // Title/Black: the lucky gift's button
    SectionTitle,      // Heading/Black
    AmountSuffix,      // Heading/Bold: the currency beside an amount
    ReceiptHeadline,   // Heading/Heavy
    PrimaryButton,     // Heading/Black: a full-width main button on a picture
    HeaderName,        // Heading/Heavy: a brand's name over its tiles
    LuckStatus,        // Heading/Heavy: the gift while it spins
    LuckHeading,       // Heading/Bold: over the gift won
    Initial,           // Heading/Black: a picture's letter, sized to its box
    FlowButton,        // Lead/Heavy: a step page's main button
    ListHeading,       // Lead/Heavy: a card's or section's heading
    MainButton,        // Lead/Heavy: a page's main action
    ItemName,          // Lead/Black: a product or code's name, a price
    ItemTitle,         // Lead/Bold
    SecondaryButton,   // Lead/Bold
    FieldText,         // Lead/Medium: typed text
    Lead,              // Lead/Medium: a page's opening paragraph
    Code,              // Lead/Black in the system's fixed font: a code to copy
    LuckText,          // Lead/Bold, 1.5 lines: why the gift waits or did not open
    VoucherCode,       // Lead/Black, spaced by 1: a code in a row
    SantaGreeting,     // Lead/Black
    SantaButton,       // Lead/Black
    GameButton,        // Lead/Black, spaced 0.5: a game card's main button
    RowTitle,          // Text/Heavy
    SummaryValue,      // Text/Black
    RowLabel,          // Text/Bold
    Heading,           // Text/Black: a small card's heading
    Action,            // Text/Heavy: a link or button in a row
    Link,              // Text/Bold: a text button
    Toggle,            // Text/Bold
    Subtitle,          // Text/Medium: under a page's title
    GiftNote,          // Text/Medium, 1.45 lines: how to use the gift
    GiftLine,          // Text/Heavy: the gift card's line
    Value,             // Body/Heavy
    Notice,            // Body/Bold
    Caption,           // Body/Medium: a summary's label, a dialog's body
    LabelStrong,       // Body/Heavy
    Label,             // Body/Bold: a field's label, an error box
    Body,              // Body/Medium
    BodyPlain,         // Body/Medium
    TileName,          // Body/Black: a product's name on a tile
    Badge,             // Note/Heavy
    SmallStrong,       // Note/Bold
    Detail,            // Note/Medium: the line under a row's title
    GamePitch,         // Note/Bold, 1.4 lines: what a game card offers
    BannerLine,        // Note/Medium, 1.4 lines: the line under a mode banner's title
    Chip,              // Small/Heavy
    ActionLabel,       // Small/Bold: the text under an icon, a chip
    Error,             // Small/Bold: a field's error
    Hint,              // Small/Medium
    Fine,              // Small/Medium: a settings row's explanation
    OldPrice,          // Small/Bold struck through: the price before an offer
    BannerWish,        // Small/Medium, 1.35 lines
    GameHint,          // Small/Bold: how a game is played
    Pill,              // Micro/Heavy
    Tab,               // Micro/Bold
    Tag,               // Micro/Bold
    Meta,              // Micro/Medium: dates, notes
    GameBadge,         // Micro/Black, spaced 0.5: a game's status
    Micro,             // Micro/Heavy
    CountBubble,       // Micro/Black: a badge's count
    Emphasis,          // the app's own size, Heavy: a settings row's title
    // Kept off the scale as their screens give them: px/weight
    // The balance card
    Balance,      // 34/900, drawn a little tighter
    BalanceMask,  // 34/900, the bullets that hide the balance, spaced out
    // Amounts, codes and titles sized to their page
    Countdown,    // 34/900: a game's countdown
    AmountEntry,  // 32/900: the amount being typed
    HeroAmount,   // 30/900: the amount of a finished payment
    SplashName,   // 30/900
    BrandName,    // 26/900: the app's name over the sign-in pages
    KeyDigit,     // 26/700: a keypad's digit
    ScreenTitle,  // 24/900: a full page's title without a bar
    CodeEntry,    // 24/800, spaced: a mailed code being typed
    // Dialogs and step pages
    DialogTitle,  // 19/900: step pages, success and delivery sheets
    // The service tiles' and a card's step titles
    StepTitle,  // 17/900
    // People rows, the sound switch
    CardTitle,  // 15.5/900
    // The welcome slides
    SlideText,  // 15.5/500: a welcome slide's text
    LabelSoft,  // 13/600: a field's error, a tagline
    // The offline bar and notices
    Banner,  // 13.5/700: a notice's line
    // The wallet's notes and hints
    Small,       // 12.5/600
    WalletHint,  // 12.5/600, 1.4 lines: the line that explains a wallet block
    // Games' and activity's small pills
    PillSmall,  // 10.5/700
    // The catalog card
    Category,          // 10/700: a catalog card's category and pills
    TypeBadge,         // 9/900: a catalog card's type badge
    CountBadge,        // 9/700: the count on a catalog card's variants sign
    CountBubbleSmall,  // 9.5/900: a small badge's count
    Stamp,             // 10/900: a tiny painted tag
    // The payment card's face
    CardBrand,      // 19/700: the name on a payment card's face
    CardCaption,    // 9.5/500, spaced: a card face's column captions
    CardNumber,     // 21/900, spaced: a card's number line
    CardCountdown,  // 28/900, spaced: the time until a new card is ready
    CardEntry,      // 17/900, spaced: a card's details being typed
    // The New Year views and the games
    CountdownNumber,  // 112/900, 1.0 lines: the seconds left
    CelebrationYear,  // 96/900, 1.0 lines: the year that began
    GiftAmount,       // 40/900: the gift won
    YearWatermark,    // 84/900, 1.0 lines: the year behind the banner
    SantaNote,        // 17/800, 1.5 lines
    GameTitle,        // 17/900, spaced 1.2: a game card's title
    GamePrize,        // 28/900: a game's prize pool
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

// Spacing steps, in logical pixels: every gap, margin and padding a layout
// sets. The odd ones under 12 are the hairline nudges screens are given.
enum class Space {
    None = 0,
    Line = 1,
    Hair = 2,
    Nudge = 3,
    Tight = 4,
    Snug = 5,
    Small = 6,
    Close = 7,
    Gap = 8,
    Near = 9,
    Medium = 10,
    Inner = 11,
    Row = 12,
    Wide = 14,
    Large = 16,
    Roomy = 18,
    Page = 20,
    Broad = 22,
    Section = 24,
    Open = 26,
    Spread = 28,
    Hero = 32,
    Vast = 40
};
// Corner radii, in logical pixels.
enum class Radius {
    Hair = 2,
    Nudge = 3,
    Mark = 4,
    Close = 7,
    Chip = 8,
    Near = 9,
    Badge = 10,
    Inner = 11,
    Field = 12,
    Edge = 13,
    Tile = 14,
    Soft = 15,
    Card = 16,
    Block = 18,
    Panel = 20,
    Frame = 22,
    Dialog = 24,
    Hero = 26,
    Sheet = 28,
    Round = 32
};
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

// A step of the type scale, in logical pixels.
constexpr double typeSize(TypeSize s) {
    constexpr double kSizes[] = {11.5, 12, 12.5, 13, 14, 15, 16, 18, 20, 22};
    return kSizes[int(s)];
}
constexpr int space(Space s) { return int(s); }
constexpr int radius(Radius r) { return int(r); }
constexpr int duration(Duration d) { return int(d); }
// A layout's margins from the steps: all four; left and right, top and bottom; or each.
constexpr QMargins margins(Space all) { return {space(all), space(all), space(all), space(all)}; }
constexpr QMargins margins(Space sides, Space ends) {
    return {space(sides), space(ends), space(sides), space(ends)};
}
constexpr QMargins margins(Space left, Space top, Space right, Space bottom) {
    return {space(left), space(top), space(right), space(bottom)};
}

// Distances screens are given that no step has.
constexpr int kBackRowHeight = 44;    // a title row's back arrow, kept when the arrow is not shown
constexpr int kMarkIndent = 52;       // a payout's note under its text, past the 40 mark and its gap
constexpr int kRingIndent = 64 + 14;  // a cool-down card's text past its ring
constexpr int kPhoneTopInset = 48;    // the phone number page's top
constexpr int kLoadingTopInset = 60;  // the merchant page's spinner
constexpr int kSantaNoteTop = 62;     // the Santa note's card under its figure
constexpr int kCountdownTop = 56;     // the New Year countdown's column
constexpr int kHistorySpinnerTop = 160;
constexpr int kHistoryEmptyTop = 180;
constexpr int kReviewRowInset = 13;  // a review row's top and bottom
constexpr int kEmptyListInset = 30;  // a money history's "nothing yet", above and below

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
