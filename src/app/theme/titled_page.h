#pragma once

#include <QString>

#include "core/text_key.h"
#include "toolkit/view.h"

class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

// A page frame: a back arrow while the navigator can go back, the title in
// large type, then a scrolling column of the page's own views.
class TitledPage : public View {
    Q_OBJECT
public:
    explicit TitledPage(TextKey title, QWidget* parent = nullptr);
    void addBody(QWidget* w);
    QVBoxLayout* body() const { return m_body; }
    QScrollArea* scrollArea() const { return m_scroll; }
    void refresh() override;

protected:
    void showEvent(QShowEvent*) override;

private:
    QString m_titleKey;
    QPushButton* m_back;
    QLabel* m_title;
    QScrollArea* m_scroll;
    QVBoxLayout* m_body;
};
