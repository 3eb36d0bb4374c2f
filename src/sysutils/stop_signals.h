// The signals that ask the program to stop (an interrupt from the terminal,
// a termination, a hang-up), caught while a run is under way so that it can
// stop cleanly. Both programs catch them this way.
#pragma once

#include <csignal>
#include <memory>

class CaughtStopSignals {
public:
    // From now on each of these signals only sets the flag, once: a second
    // one has its usual effect, so a stuck program can still be stopped. A
    // signal that was ignored stays ignored. A blocking system call that a
    // signal interrupts is not restarted: it fails with EINTR.
    CaughtStopSignals();
    // Each signal does again what it did before.
    ~CaughtStopSignals();
    CaughtStopSignals(const CaughtStopSignals&) = delete;
    CaughtStopSignals& operator=(const CaughtStopSignals&) = delete;

private:
    struct Before;
    std::unique_ptr<Before> before_;
};

// The number of the first stop signal that came while they were caught; 0
// until one does.
const volatile std::sig_atomic_t* StopSignal();

// What each platform's handler does: notes the first signal's number.
void NoteStopSignal(int number);
