#pragma once

#include <qcoro/qcorotask.h>

#include <QMargins>
#include <QPointer>
#include <QString>
#include <functional>

#include "core/text_key.h"
#include "theme/flow_frame.h"

class FlowNotice;
class QHBoxLayout;
class PullToRefresh;
class QAbstractButton;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

// A page frame: a back arrow while the navigator can go back to something
// beneath the page, the title in large type, the frame's error box under it,
// then a scrolling column of the page's own views. Enter presses the focused
// button of the page, else its main action; Escape and the arrow back out
// through willPop(). While busy a spinner covers the page and takes every
// click and key, and back waits.
class TitledPage : public FlowFrame {
    Q_OBJECT
public:
    // How a kind of page sets the frame out.
    struct Look {
        QString prefix =
            QStringLiteral("page");  // object names <prefix>_back, _title, _error, _busy, _scroll, _content
        double titlePx = 26;
        QMargins bar{12, 12, 20, 8};
        QMargins body{20, 8, 20, 24};
        bool stretchBelow = true;       // the views sit at the top of a tall page
        int barSpacing = -1;            // the style's own when negative
        bool scrollTakesFocus = false;  // reading pages scroll by the arrow and page keys
        int titleWeight = 900;
        bool titleElides = false;    // one line, cut at the end; else it wraps
        bool headerScrolls = false;  // the back arrow, title and error box scroll with the views
    };

    explicit TitledPage(TextKey title, QWidget* parent = nullptr);
    TitledPage(TextKey title, const Look& look, QWidget* parent = nullptr);
    // A title that is data (a brand's name), shown as it is.
    TitledPage(QString title, const Look& look, QWidget* parent = nullptr);
    void addBody(QWidget* w);
    QVBoxLayout* body() const { return m_body; }
    QWidget* content() const { return m_content; }
    QScrollArea* scrollArea() const { return m_scroll; }
    QLabel* titleLabel() const { return m_title; }
    QPushButton* backButton() const { return m_back; }
    // The bar's row: the back arrow and the title, for a page's own buttons.
    QHBoxLayout* barLayout() const { return m_bar; }
    // A pull down at the top of the column (or F5) runs `onRefresh`.
    void setOnRefresh(std::function<QCoro::Task<>()> onRefresh);

    // What Enter presses where focus is on no button (a radio or check box
    // counts as none); only while it is enabled and shown. Null: Enter
    // presses nothing.
    void setMainAction(QAbstractButton* button);
    void setBusy(bool busy);

    void refresh() override;

protected:
    void showEvent(QShowEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    class BusyCover;

    void updateBack();
    void showTitle();

    QString m_titleKey;
    QString m_titleText;
    Look m_look;
    QPushButton* m_back;
    QHBoxLayout* m_bar;
    QLabel* m_title;
    QScrollArea* m_scroll;
    QWidget* m_content;
    QVBoxLayout* m_body;
    PullToRefresh* m_pull = nullptr;
    BusyCover* m_cover = nullptr;
    QPointer<QAbstractButton> m_main;
    QPointer<QWidget> m_focusBeforeBusy;
    bool m_watchingRoutes = false;
};
