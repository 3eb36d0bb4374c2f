#include <iterator>

#include "stop_signals.h"

namespace {

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGBREAK};

// The C runtime puts the default handling back before calling the handler.
using Handler = void (*)(int);

}  // namespace

struct CaughtStopSignals::Before {
    Handler handlers[std::size(kStopSignals)] = {};
    bool caught[std::size(kStopSignals)] = {};
};

CaughtStopSignals::CaughtStopSignals() : before_(std::make_unique<Before>()) {
    for (std::size_t i = 0; i < std::size(kStopSignals); ++i) {
        Handler was = std::signal(kStopSignals[i], NoteStopSignal);
        if (was == SIG_IGN || was == SIG_ERR) {
            if (was == SIG_IGN) std::signal(kStopSignals[i], SIG_IGN);
            continue;
        }
        before_->handlers[i] = was;
        before_->caught[i] = true;
    }
}

CaughtStopSignals::~CaughtStopSignals() {
    for (std::size_t i = 0; i < std::size(kStopSignals); ++i) {
        if (before_->caught[i]) std::signal(kStopSignals[i], before_->handlers[i]);
    }
}
