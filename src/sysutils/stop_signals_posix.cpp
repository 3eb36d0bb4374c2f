#include <signal.h>

#include <iterator>

#include "stop_signals.h"

namespace {

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

}  // namespace

struct CaughtStopSignals::Before {
    struct sigaction actions[std::size(kStopSignals)];
    bool caught[std::size(kStopSignals)] = {};
};

CaughtStopSignals::CaughtStopSignals() : before_(std::make_unique<Before>()) {
    for (std::size_t i = 0; i < std::size(kStopSignals); ++i) {
        struct sigaction& was = before_->actions[i];
        if (sigaction(kStopSignals[i], nullptr, &was) != 0 || was.sa_handler == SIG_IGN) continue;
        struct sigaction caught {};
        caught.sa_handler = NoteStopSignal;
        sigemptyset(&caught.sa_mask);
        // No restart: a read that waits on a pipe returns, so the run can stop.
        caught.sa_flags = SA_RESETHAND;
        before_->caught[i] = sigaction(kStopSignals[i], &caught, nullptr) == 0;
    }
}

CaughtStopSignals::~CaughtStopSignals() {
    for (std::size_t i = 0; i < std::size(kStopSignals); ++i) {
        if (before_->caught[i]) sigaction(kStopSignals[i], &before_->actions[i], nullptr);
    }
}
