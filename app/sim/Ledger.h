#pragma once
// The bot's own account of the wallet: the opening amount, plus the rewards taken, less the
// prices paid. While the tutorial runs, the game replaces the wallet with the tutorial's
// starting money; the account then starts over from that amount.

#include <cstdint>
#include <string>

namespace drill {

class Ledger {
public:
    void open(double money) {
        opening_ = money;
        rewards_ = paid_ = 0;
    }
    void credit(std::int64_t amount) { rewards_ += amount; }
    void pay(std::int64_t price) { paid_ += price; }

    double expected() const { return opening_ + static_cast<double>(rewards_ - paid_); }
    std::int64_t rewardsTaken() const { return rewards_; }
    std::int64_t pricesPaid() const { return paid_; }

    // Empty when the wallet holds what the account says, else the difference in words.
    std::string check(double wallet) const;

private:
    double opening_ = 0;
    std::int64_t rewards_ = 0, paid_ = 0;
};

}  // namespace drill
