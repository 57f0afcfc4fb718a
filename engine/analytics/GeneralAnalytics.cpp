/*
 * Starts a service once: a flag lets the first call log and turns repeats away.
 */
#include "engine/analytics/GeneralAnalytics.h"

namespace engine {

void GeneralAnalytics::initialize() {
    if (initialized_) return;
    initialized_ = true;
    log_->info("General analytics service started");
}

}  // namespace engine
