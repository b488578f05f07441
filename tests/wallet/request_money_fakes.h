#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "support/fake_calls.h"
#include "toolkit/completion.h"
#include "wallet/request_money_model.h"
#include "wallet/savings_model.h"

// Fakes of the request-money and savings sources: every call is recorded
// and waits until the test answers it; the canned answers go through the
// readers the remote sources use. Arguments are named before the co_await:
// g++ 12 fails on a braced list inside one.
namespace wallet_fakes {

template <class T>
QCoro::Task<T> wait(std::vector<Pending<T>>& all) {
    all.push_back(std::make_shared<Toolkit::Completion<T>>());
    return Toolkit::awaitCompletion(all.back());
}

// The requests, and the connectivity checks and rate loads the models waited on.
struct Calls : FakeCalls<> {
    FakeCalls<bool> online;
    FakeCalls<bool> rates;  // answered with anything

    void answerOnline(bool up) { online.answerNext(up); }
    // Whatever is still open ends, so no coroutine is left waiting.
    void finishAll() {
        FakeCalls::finishAll(Json::object());
        online.finishAll(false);
        rates.finishAll(true);
    }
};

inline QCoro::Task<> ignoreValue(QCoro::Task<bool> t) { co_await std::move(t); }

class FakeRequests : public RequestMoneySource {
public:
    explicit FakeRequests(Calls* calls) : m_calls(calls) {}
    QCoro::Task<MoneyRequestsAnswer> listMoneyRequests() override {
        co_return readMoneyRequests(co_await m_calls->ask("list_money_requests", Json()));
    }
    QCoro::Task<RequestMoneyAnswer> requestMoney(double amountUsd, QString recipient, QString note) override {
        Json args = {{"amount", amountUsd}, {"recipient", recipient.toStdString()}, {"note", note.toStdString()}};
        co_return readRequestMoney(co_await m_calls->ask("request_money", std::move(args)));
    }
    QCoro::Task<AnswerRead::Outcome> act(RequestAction action, qint64 id) override {
        const char* op = action == RequestAction::Pay       ? "pay_money_request"
                         : action == RequestAction::Decline ? "decline_money_request"
                                                            : "cancel_money_request";
        Json args = {{"id", id}};
        co_return AnswerRead::outcome(co_await m_calls->ask(op, std::move(args)));
    }
    QCoro::Task<bool> online() override { return m_calls->online.ask(QStringLiteral("online")); }
    QCoro::Task<> loadRate() override { return ignoreValue(m_calls->rates.ask(QStringLiteral("rate"))); }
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
    QCoro::Task<SavingsAnswer> savings() override {
        co_return readSavings(co_await m_calls->ask("savings", Json()));
    }
    QCoro::Task<AnswerRead::Outcome> setSavingsGoal(QString name, double amountUsd) override {
        Json args = {{"name", name.toStdString()}, {"amount", amountUsd}};
        co_return AnswerRead::outcome(co_await m_calls->ask("savings_goal", std::move(args)));
    }
    QCoro::Task<AnswerRead::Outcome> moveSavings(QString direction, double amountUsd, bool all) override {
        Json args = {{"direction", direction.toStdString()}, {"amount", amountUsd}, {"all", all}};
        co_return AnswerRead::outcome(co_await m_calls->ask("savings_move", std::move(args)));
    }
    QCoro::Task<bool> online() override { return m_calls->online.ask(QStringLiteral("online")); }
    QCoro::Task<> loadRate() override { return ignoreValue(m_calls->rates.ask(QStringLiteral("rate"))); }
    QCoro::Task<> refreshBalance() override { co_await m_calls->ask(u"balance"_qs, Json::object()); }

private:
    Calls* m_calls;
};

inline void settle() {
    for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
}

}  // namespace wallet_fakes
