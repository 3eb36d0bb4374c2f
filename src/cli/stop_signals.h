// The signals that ask the program to stop (an interrupt from the terminal,
// a termination, a hang-up), caught so that a run can stop cleanly.
#pragma once

#include <csignal>

// From now on each of these signals only sets the flag, once: a second one
// has its usual effect, so a stuck program can still be stopped. A signal
// that was ignored when the program started (nohup, a background job) stays
// ignored.
void CatchStopSignals();

// The number of the first stop signal that came; 0 until one does.
const volatile std::sig_atomic_t* StopSignal();
