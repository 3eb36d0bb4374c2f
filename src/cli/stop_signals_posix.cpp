#include <signal.h>

#include <initializer_list>

#include "stop_signals.h"

namespace {

volatile std::sig_atomic_t stopSignal = 0;

// Async-signal-safe: it stores one value and nothing else.
void NoteStopSignal(int number) {
    if (stopSignal == 0) stopSignal = number;
}

}  // namespace

void CatchStopSignals() {
    for (int number : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction was {};
        if (sigaction(number, nullptr, &was) != 0 || was.sa_handler == SIG_IGN) continue;
        struct sigaction caught {};
        caught.sa_handler = NoteStopSignal;
        sigemptyset(&caught.sa_mask);
        // No restart: a read that waits on a pipe returns, so the run can stop.
        caught.sa_flags = SA_RESETHAND;
        sigaction(number, &caught, nullptr);
    }
}

const volatile std::sig_atomic_t* StopSignal() { return &stopSignal; }
