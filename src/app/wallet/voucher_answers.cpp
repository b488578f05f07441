#include "wallet/voucher_answers.h"

#include "core/json.h"

using JsonRead::number;

VoucherAnswer::Status VoucherAnswer::kind() const {
    static const std::pair<const char*, Status> words[] = {
        {"valid", Status::Valid},     {"used", Status::Used},          {"disabled", Status::Disabled},
        {"expired", Status::Expired}, {"not_found", Status::NotFound}, {"not_yours", Status::NotYours},
    };
    for (const auto& [word, s] : words)
        if (status == QLatin1String(word)) return s;
    return Status::Other;
}

bool VoucherAnswer::knownRefusal() const {
    const Status s = kind();
    return s != Status::Valid && s != Status::Other;
}

qint64 VoucherAnswer::valueIqd(double iqdPerUsd) const {
    return AnswerRead::rounded(amountIqd > 0 ? amountIqd : amount * iqdPerUsd);
}

qint64 VoucherAnswer::feeIqd(double iqdPerUsd) const { return AnswerRead::rounded(fee * iqdPerUsd); }

VoucherAnswer readVoucher(const ApiResult& r) {
    return {AnswerRead::outcome(r), JsonRead::textOr(r, "status"), number(r, "amount_iqd"), number(r, "amount"),
            number(r, "fee")};
}
