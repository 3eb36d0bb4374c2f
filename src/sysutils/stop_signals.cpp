#include "stop_signals.h"

namespace {

volatile std::sig_atomic_t stopSignal = 0;

}  // namespace

// Async-signal-safe: it stores one value and nothing else.
void NoteStopSignal(int number) {
    if (stopSignal == 0) stopSignal = number;
}

const volatile std::sig_atomic_t* StopSignal() { return &stopSignal; }
