#pragma once

#include <qcoro/qcorotask.h>

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

#include "theme/flow_frame.h"

class FlowButton;
class KycModel;
class IconTile;
class InfoCard;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

namespace KycParts {
class Progress;
class TypeCard;
class PhotoFrame;
class Thumb;
}  // namespace KycParts

// The identity check: intro, document type, the pictures (the back only for
// an ID card), the selfie, the details and a review, sent as one multipart
// post; while a check is under review a waiting page instead. Pushed as a
// page; it returns nothing and changes no app-wide state. It draws a
// `KycModel` (made on the backend when none is given), which it owns.
class KycScreen : public FlowFrame {
    Q_OBJECT
public:
    explicit KycScreen(QWidget* parent = nullptr);
    explicit KycScreen(KycModel* model, QWidget* parent = nullptr);

    static constexpr int kQuality = 85;
    static constexpr int kMaxSide = 1600;

    // "intro", "type", "front", then "back" for an ID card, "selfie",
    // "details", "review".
    static QStringList stepsFor(const QString& docType);

    struct DateRange {
        QDate first;
        QDate initial;
        QDate last;
    };
    // The date of birth: from 100 years back, starting 20 years back, up to
    // today's date ten years back (1 March when that is 29 February of a
    // year without one).
    static DateRange dobRange(QDate today);
    // An issue or expiry date: 40 years either way, starting at the field's
    // date when it reads, else today.
    static DateRange otherDateRange(QDate today, const QString& fieldText);
    // "1990-03-07".
    static QString fmt(QDate date);

    KycModel* model() const { return m_model; }
    QStringList steps() const;
    int stepIndex() const;
    QString step() const;
    const QString& docType() const;
    const QString& status() const;
    bool isLoading() const;
    bool isSubmitting() const;
    const QString& stepMessage() const;

    void refresh() override;
    // The step body scrolls inside the page, so the bars and the bottom bar
    // stay in the window; only a very small window scrolls the whole page.
    QSize minimumSizeHint() const override { return {320, 460}; }
    bool hasHeightForWidth() const override { return false; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    struct Heading {
        QLabel* title;
        QLabel* subtitle;
    };
    struct ReviewRow {
        QWidget* row;
        QLabel* label;
        QLabel* value;
    };
    struct Point {
        IconTile* tile;
        QLabel* text;
    };

    QCoro::Task<> pick(QString kind);
    QCoro::Task<> pickDob();
    QCoro::Task<> pickRangeDate(QLineEdit* field);
    void close();
    void redraw();
    void showFields();
    void focusStep();

    QWidget* buildWizard();
    QWidget* buildPending();
    QWidget* stepIntro();
    QWidget* stepType();
    QWidget* stepPhoto(const QString& kind);
    QWidget* stepDetails();
    QWidget* stepReview();
    Heading stepHeading(QWidget* parent, QVBoxLayout* into);
    QLineEdit* dateField(const QString& name, QWidget* parent);
    QLabel* fieldLabel(const QString& name, QWidget* parent);

    KycModel* m_model;
    bool m_watchingRoutes = false;
    // The step whose first control was last given the focus.
    QString m_focusedStep;

    // Views
    QStackedWidget* m_pages;
    QWidget* m_loadingPage;
    QWidget* m_pendingPage;
    QWidget* m_wizardPage;

    QPushButton* m_close;
    QPushButton* m_backArrow;
    QLabel* m_title;
    IconTile* m_lock;
    KycParts::Progress* m_progress;
    QLabel* m_progressText;
    QWidget* m_progressBox;
    QScrollArea* m_scroll;
    QStackedWidget* m_bodies;
    QMap<QString, QWidget*> m_stepViews;
    QMap<QString, Heading> m_headings;
    QPushButton* m_backButton;
    FlowButton* m_main;

    // intro
    IconTile* m_introBadge;
    QLabel* m_introTitle;
    QLabel* m_introText;
    InfoCard* m_rejected;
    IconTile* m_rejectedIcon;
    QLabel* m_rejectedTitle;
    QLabel* m_rejectedReason;
    QList<Point> m_points;
    // type
    KycParts::TypeCard* m_typeId;
    KycParts::TypeCard* m_typePassport;
    // photos
    QMap<QString, KycParts::PhotoFrame*> m_frames;
    QMap<QString, Point> m_tips;
    // details
    QLineEdit* m_name;
    QLineEdit* m_number;
    QLineEdit* m_dob;
    QLineEdit* m_issue;
    QLineEdit* m_expiry;
    QList<QLabel*> m_fieldLabels;
    // review
    KycParts::Thumb* m_thumbFront;
    KycParts::Thumb* m_thumbBack;
    KycParts::Thumb* m_thumbSelfie;
    QList<ReviewRow> m_rows;
    Point m_privacy;
    // pending
    IconTile* m_pendingBadge;
    QLabel* m_pendingTitle;
    QLabel* m_pendingBody;
    QPushButton* m_checkAgain;
    QPushButton* m_browse;
};
