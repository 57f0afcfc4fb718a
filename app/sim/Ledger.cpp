/*
 * Compares the wallet with the account's expected amount exactly, without tolerance, and spells
 * out a mismatch term by term.
 */
#include "app/sim/Ledger.h"

#include <fmt/format.h>

namespace drill {

std::string Ledger::check(double wallet) const {
    if (wallet == expected()) return {};
    return fmt::format(
        "the wallet holds {} but the ledger says {} (opening {} + rewards taken {} - prices "
        "paid {})",
        wallet, expected(), opening_, rewards_, paid_);
}

}  // namespace drill
