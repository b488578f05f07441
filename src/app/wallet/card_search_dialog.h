#pragma once

#include <qcoro/qcorotask.h>

#include <memory>
#include <utility>

#include "toolkit/completion.h"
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

namespace CardSearch {

// Shows the dialog until `answered` completes and for at least five seconds,
// then closes that dialog (and only it). When `context` is gone by then,
// nothing else is touched.
QCoro::Task<> showUntil(QWidget* context, std::shared_ptr<Toolkit::Completion<bool>> answered);

template <class Answer>
QCoro::Task<> run(QCoro::Task<Answer> request, std::shared_ptr<Answer> result,
                  std::shared_ptr<Toolkit::Completion<bool>> done) {
    try {
        Answer answer = co_await std::move(request);
        *result = std::move(answer);
    } catch (...) {
        // A failed request keeps the refusal.
    }
    done->complete(true);
}

}  // namespace CardSearch

// Shows the dialog while `request` runs and for at least five seconds, then
// closes that dialog (and only it) and answers the request's answer: a
// request that fails answers a default-made one, which reads as a refusal.
// When `context` is gone by then, nothing else is touched and the answer
// still comes.
template <class Answer>
QCoro::Task<Answer> showCardSearch(QWidget* context, QCoro::Task<Answer> request) {
    auto result = std::make_shared<Answer>();
    auto answered = std::make_shared<Toolkit::Completion<bool>>();
    CardSearch::run(std::move(request), result, answered);
    QCoro::Task<> shown = CardSearch::showUntil(context, std::move(answered));
    co_await std::move(shown);
    co_return std::move(*result);
}
