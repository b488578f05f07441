#pragma once

#include "toolkit/view.h"

class QLabel;
class PeekBalance;

// The shell's side drawer: the signed-in user's header with the peek
// balance. Its entries and pickers come later.
class ZelDrawer : public View {
    Q_OBJECT
public:
    explicit ZelDrawer(QWidget* parent = nullptr);
    void refresh() override;
    PeekBalance* peekBalance() const { return m_peek; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QWidget* m_header;
    QLabel* m_name;
    QLabel* m_email;
    PeekBalance* m_peek;
};
