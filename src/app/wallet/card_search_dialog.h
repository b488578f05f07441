#pragma once

#include <qcoro/qcorotask.h>

#include "core/api_result.h"
#include "toolkit/view.h"

class Animation;
class QLabel;

// The "checking the card" dialog of the card top-up: a turning ring and a bar
// that fills over the five seconds the search is shown at least.
class CardSearchDialog : public View {
    Q_OBJECT
public:
    static constexpr int kSpinMs = 1400;
    static constexpr int kFillMs = 5000;

    explicit CardSearchDialog(QWidget* parent = nullptr);
    ~CardSearchDialog() override;

    // Nothing closes it but the search that opened it.
    bool willPop() override { return false; }
    void refresh() override;

    double turn() const;    // 0..1 of a full turn of the ring
    double filled() const;  // 0..1 of the bar

private:
    Animation* spin();
    Animation* fill();

    Animation* m_spin = nullptr;
    Animation* m_fill = nullptr;
    QWidget* m_ring;
    QWidget* m_bar;
    QLabel* m_title;
    QLabel* m_sub;
};

// Shows the dialog while `request` runs and for at least five seconds, then
// closes that dialog (and only it) and answers the request's answer: a
// request that fails answers `success` false. When `context` is gone by
// then, nothing else is touched and the answer still comes.
QCoro::Task<ApiResult> showCardSearch(QWidget* context, QCoro::Task<ApiResult> request);
