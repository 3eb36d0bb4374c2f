#include <initializer_list>

#include "stop_signals.h"

namespace {

volatile std::sig_atomic_t stopSignal = 0;

// The C runtime puts the default handling back before calling this.
void NoteStopSignal(int number) {
    if (stopSignal == 0) stopSignal = number;
}

}  // namespace

void CatchStopSignals() {
    for (int number : {SIGINT, SIGTERM, SIGBREAK}) {
        if (std::signal(number, NoteStopSignal) == SIG_IGN) std::signal(number, SIG_IGN);
    }
}

const volatile std::sig_atomic_t* StopSignal() { return &stopSignal; }
