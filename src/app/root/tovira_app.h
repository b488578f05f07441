#pragma once

#include <qcoro/qcorotask.h>

#include <QImage>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

#include "root/offline_banner.h"
#include "root/update_screens.h"
#include "toolkit/navigator.h"
#include "toolkit/view.h"

class ModeOverlay;
class QTranslator;
enum class AppLifecycleState;

// Which of the toolkit's locales serves the app's locale: Kurdish takes the
// Arabic texts, a supported language is used as it is, anything else English.
QString resolveToolkitLocale(const QString& requested);

// Centres a 480-pixel column on the backdrop once the window is wider than
// 520 pixels; narrower windows show the child edge to edge.
class DesktopFrame : public View {
    Q_OBJECT
public:
    static constexpr int kMaxEdgeToEdge = 520;
    static constexpr int kColumnWidth = 480;

    explicit DesktopFrame(QWidget* child, QWidget* parent = nullptr);
    // The colour of the bands beside the column.
    static QColor backdrop();
    QWidget* child() const { return m_child; }
    QRect columnRect() const;

protected:
    void resizeEvent(QResizeEvent*) override;
    void paintEvent(QPaintEvent*) override;

private:
    QPointer<QWidget> m_child;
    QImage m_shadow;
    QSize m_shadowFor;
    int m_shadowPad = 0;
};

// The root view: the theme, the locale and the outer chain around the one
// root navigator (text direction, mode overlays, desktop frame, the update
// gate and the offline banner). A change of the palette, theme mode, platform
// brightness or a mode flag asks for one styling pass, which runs once however
// many of them change together; a change of the locale sets the direction and
// Qt's own texts, then redraws every view once, and restyles nothing. The
// navigator and its routes stay.
class ToviraApp : public View {
    Q_OBJECT
public:
    explicit ToviraApp(QWidget* parent = nullptr);
    ~ToviraApp() override;

    // Null once a required update has replaced it.
    Navigator* navigator() const { return m_navigator; }
    DesktopFrame* desktopFrame() const { return m_frame; }
    OfflineBanner* offlineBanner() const { return m_banner; }
    UpdateRequiredScreen* updateRequiredScreen() const { return m_required; }
    // Outermost first: sand, spores, pixels, snow.
    ModeOverlay* overlay(int index) const;
    // The toolkit locale now in force ("en", "ar", "tr").
    QString toolkitLocale() const { return m_toolkitLocale; }

    // What the backend client calls on an HTTP 401 to an authenticated
    // request; it never runs twice at once.
    static std::function<void()> sessionExpiredHook();

private:
    void restyle();
    void applyLocale();
    ModeOverlay* modeOverlay(QWidget* frame);
    void applyModeFlags();
    void followRequiredUpdate();
    void onLifecycle(AppLifecycleState state);
    void onBrightness();
    static QCoro::Task<> sessionExpired();

    ModeOverlay* m_overlays[4] = {};
    DesktopFrame* m_frame = nullptr;
    QWidget* m_gate = nullptr;
    QPointer<OfflineBanner> m_banner;
    QPointer<Navigator> m_navigator;
    QPointer<UpdateRequiredScreen> m_required;
    QTranslator* m_translator = nullptr;
    QString m_toolkitLocale;
    // When the app left the front, on both clocks; empty while in front.
    std::optional<qint64> m_backgroundWall;
    std::optional<qint64> m_backgroundMono;
};
