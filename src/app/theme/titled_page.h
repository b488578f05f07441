#pragma once

#include <QMargins>
#include <QString>

#include "core/text_key.h"
#include "toolkit/view.h"

class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

// A page frame: a back arrow while the navigator can go back to something
// beneath the page, the title in large type, then a scrolling column of the
// page's own views.
class TitledPage : public View {
    Q_OBJECT
public:
    // How a kind of page sets the frame out.
    struct Look {
        QString prefix = QStringLiteral("page");  // object names <prefix>_back, _title, _scroll, _content
        double titlePx = 26;
        QMargins bar{12, 12, 20, 8};
        QMargins body{20, 8, 20, 24};
        bool stretchBelow = true;       // the views sit at the top of a tall page
        int barSpacing = -1;            // the style's own when negative
        bool scrollTakesFocus = false;  // reading pages scroll by the arrow and page keys
    };

    explicit TitledPage(TextKey title, QWidget* parent = nullptr);
    TitledPage(TextKey title, const Look& look, QWidget* parent = nullptr);
    void addBody(QWidget* w);
    QVBoxLayout* body() const { return m_body; }
    QWidget* content() const { return m_content; }
    QScrollArea* scrollArea() const { return m_scroll; }
    void refresh() override;

protected:
    void showEvent(QShowEvent*) override;

private:
    void updateBack();

    QString m_titleKey;
    Look m_look;
    QPushButton* m_back;
    QLabel* m_title;
    QScrollArea* m_scroll;
    QWidget* m_content;
    QVBoxLayout* m_body;
    bool m_watchingRoutes = false;
};
