#pragma once

#include <qcoro/qcorotask.h>

#include <QString>
#include <QStringList>
#include <optional>

#include "toolkit/view.h"

class Navigator;
class QLabel;
class QPushButton;
class ZelBankCard;

// The sheet in which a card's design is chosen: a preview of the face, one
// swatch per design, the wait and the request button, which closes the sheet
// with the selected design.
class DesignPicker : public View {
    Q_OBJECT
public:
    // `designs` must hold at least one name; the first starts selected.
    DesignPicker(QStringList designs, int waitHours, QWidget* parent = nullptr);

    const QString& selected() const { return m_selected; }
    void choose(const QString& design);
    ZelBankCard* preview() const { return m_preview; }

    void refresh() override;

    // Shows the picker as a modal sheet; the chosen design, or none when it
    // was dismissed.
    static QCoro::Task<std::optional<QString>> pick(Navigator* nav, QStringList designs, int waitHours);

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void make();

    QStringList m_designs;
    int m_waitHours;
    QString m_selected;
    QLabel* m_title;
    ZelBankCard* m_preview;
    QList<QWidget*> m_swatches;
    QLabel* m_clock;
    QLabel* m_readyIn;
    QPushButton* m_make;
};
