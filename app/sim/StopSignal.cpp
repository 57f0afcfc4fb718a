/*
 * The handler only stores the signal's number in a flag, which ordinary code polls through
 * stopSignal() when it suits.
 */
#include "app/sim/StopSignal.h"

#include <csignal>

namespace drill {

namespace {
volatile std::sig_atomic_t received = 0;
extern "C" void noteStop(int signal) {
    received = signal;
}
}  // namespace

void catchStopSignals() {
    std::signal(SIGINT, noteStop);
    std::signal(SIGTERM, noteStop);
}

int stopSignal() {
    return received;
}

}  // namespace drill
