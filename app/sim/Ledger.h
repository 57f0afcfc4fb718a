#pragma once
// The bot's own account of the wallet: the opening amount, plus the rewards taken, less the
// prices paid. While the tutorial runs, the game replaces the wallet with the tutorial's
// starting money; the account then starts over from that amount, and the totals go on.

#include <cstdint>
#include <string>

namespace drill {

class Ledger {
public:
    void open(double money) {
        opening_ = money;
        rewards_ = paid_ = 0;
    }
    void credit(std::int64_t amount) {
        rewards_ += amount;
        totalRewards_ += amount;
    }
    void pay(std::int64_t price) {
        paid_ += price;
        totalPaid_ += price;
    }

    double expected() const { return opening_ + static_cast<double>(rewards_ - paid_); }
    // Over the whole run, across restarts of the account.
    std::int64_t rewardsTaken() const { return totalRewards_; }
    std::int64_t pricesPaid() const { return totalPaid_; }

    // Empty when the wallet holds what the account says, else the difference in words.
    std::string check(double wallet) const;

private:
    double opening_ = 0;
    std::int64_t rewards_ = 0, paid_ = 0;
    std::int64_t totalRewards_ = 0, totalPaid_ = 0;
};

}  // namespace drill
