#include "theme/scrolling_sheet.h"

#include <QScrollArea>
#include <QVBoxLayout>

ScrollingSheet::ScrollingSheet(QWidget* parent) : View(parent) {
    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setAutoFillBackground(false);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_body = new QWidget;
    m_body->setAutoFillBackground(false);
    m_column = new QVBoxLayout(m_body);
    m_column->setSpacing(0);
    m_scroll->setWidget(m_body);
}

void ScrollingSheet::resizeEvent(QResizeEvent*) { m_scroll->setGeometry(rect()); }

QSize ScrollingSheet::sizeHint() const { return m_body->sizeHint(); }

int ScrollingSheet::heightForWidth(int w) const { return m_column->totalHeightForWidth(w); }
