#pragma once

#include <QList>
#include <functional>

#include "core/recent_people.h"
#include "toolkit/view.h"

class QHBoxLayout;
class QLabel;
class QScrollArea;

// The strip of recent people above a recipient field. A tap hands the person
// to the screen; a long press (or a right click, or the menu key) offers to
// remove them. With nobody to show it is hidden and takes no space. The list
// is read once; a screen that wants it read again makes a new row.
class RecentPeopleRow : public View {
    Q_OBJECT
public:
    using OnPick = std::function<void(const RecentPerson&)>;
    static constexpr int kLongPressMs = 500;

    explicit RecentPeopleRow(OnPick onPick, QWidget* parent = nullptr);

    const QList<RecentPerson>& people() const { return m_people; }
    // Opens the remove sheet for the person at `index`.
    void askRemove(int index);

    void refresh() override;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    class RemoveSheet;

    void build();
    QCoro::Task<> removeAt(int index);

    OnPick m_onPick;
    QList<RecentPerson> m_people;
    QLabel* m_label;
    QScrollArea* m_scroll;
    QWidget* m_strip = nullptr;
    QList<QLabel*> m_names;
};
