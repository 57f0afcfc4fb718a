#pragma once
// Ctrl-C or a SIGTERM during a simulation: noted instead of ending the process at once, so the
// run stops at its next frame, removes its temporary record folder and, with --jobs, stops the
// processes it started.

namespace drill {

// Installs the handlers for SIGINT and SIGTERM (once; a no-op where there are no signals).
void catchStopSignals();
// 0 while no stop was asked, else the signal's number.
int stopSignal();

}  // namespace drill
