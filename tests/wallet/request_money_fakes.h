#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "toolkit/completion.h"
#include "wallet/request_money_model.h"
#include "wallet/savings_model.h"

// Fakes of the request-money and savings sources: every call is recorded
// and waits until the test answers it.
namespace wallet_fakes {

template <class T>
using Pending = std::shared_ptr<Toolkit::Completion<T>>;

template <class T>
QCoro::Task<T> wait(std::vector<Pending<T>>& all) {
    all.push_back(std::make_shared<Toolkit::Completion<T>>());
    return Toolkit::awaitCompletion(all.back());
}

struct Calls {
    struct Call {
        QString op;
        Json args;
        Pending<ApiResult> answer;
    };
    std::vector<Call> list;
    std::vector<Pending<bool>> online;
    std::vector<Pending<bool>> rates;  // answered with anything

    int count(const QString& op) const {
        return int(std::count_if(list.begin(), list.end(), [&](const Call& c) { return c.op == op; }));
    }
    const Call* last(const QString& op) const {
        for (auto it = list.rbegin(); it != list.rend(); ++it)
            if (it->op == op) return &*it;
        return nullptr;
    }
    // Answers the oldest open call of `op`.
    void answer(const QString& op, const Json& body) {
        for (Call& c : list)
            if (c.op == op && !c.answer->isDone()) return c.answer->complete(body);
        ADD_FAILURE() << "no open " << op.toStdString();
    }
    void answerOnline(bool up) {
        for (auto& o : online)
            if (!o->isDone()) return o->complete(up);
        ADD_FAILURE() << "no open connectivity check";
    }
    QCoro::Task<ApiResult> ask(const char* op, Json args) {
        auto answer = std::make_shared<Toolkit::Completion<ApiResult>>();
        list.push_back({QString::fromLatin1(op), std::move(args), answer});
        return Toolkit::awaitCompletion(answer);
    }
    // Whatever is still open ends, so no coroutine is left waiting.
    void finishAll() {
        for (auto& c : list) c.answer->complete(Json::object());
        for (auto& o : online) o->complete(false);
        for (auto& r : rates) r->complete(true);
    }
};

inline QCoro::Task<> ignoreValue(QCoro::Task<bool> t) { co_await std::move(t); }

class FakeRequests : public RequestMoneySource {
public:
    explicit FakeRequests(Calls* calls) : m_calls(calls) {}
    QCoro::Task<ApiResult> listMoneyRequests() override { return m_calls->ask("list_money_requests", {}); }
    QCoro::Task<ApiResult> requestMoney(double amountUsd, QString recipient, QString note) override {
        return m_calls->ask(
            "request_money",
            {{"amount", amountUsd}, {"recipient", recipient.toStdString()}, {"note", note.toStdString()}});
    }
    QCoro::Task<ApiResult> act(RequestAction action, qint64 id) override {
        const char* op = action == RequestAction::Pay       ? "pay_money_request"
                         : action == RequestAction::Decline ? "decline_money_request"
                                                            : "cancel_money_request";
        return m_calls->ask(op, {{"id", id}});
    }
    QCoro::Task<bool> online() override { return wait(m_calls->online); }
    QCoro::Task<> loadRate() override { return ignoreValue(wait(m_calls->rates)); }
    QCoro::Task<> rememberPerson(QString contact, QString name) override {
        remembered.push_back({contact, name});
        co_return;
    }
    std::vector<std::pair<QString, QString>> remembered;

private:
    Calls* m_calls;
};

class FakeSavings : public SavingsSource {
public:
    explicit FakeSavings(Calls* calls) : m_calls(calls) {}
    QCoro::Task<ApiResult> savings() override { return m_calls->ask("savings", {}); }
    QCoro::Task<ApiResult> setSavingsGoal(QString name, double amountUsd) override {
        return m_calls->ask("savings_goal", {{"name", name.toStdString()}, {"amount", amountUsd}});
    }
    QCoro::Task<ApiResult> moveSavings(QString direction, double amountUsd, bool all) override {
        return m_calls->ask("savings_move",
                            {{"direction", direction.toStdString()}, {"amount", amountUsd}, {"all", all}});
    }
    QCoro::Task<bool> online() override { return wait(m_calls->online); }
    QCoro::Task<> loadRate() override { return ignoreValue(wait(m_calls->rates)); }

private:
    Calls* m_calls;
};

inline void settle() {
    for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
}

}  // namespace wallet_fakes
