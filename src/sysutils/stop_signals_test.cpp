// The stop signals are caught only while the object lives: the first one
// sets the flag, and afterwards each signal does what it did before.
#include "stop_signals.h"

#include <gtest/gtest.h>

#include <csignal>

namespace {

volatile std::sig_atomic_t earlierHandlerRan = 0;
void EarlierHandler(int) { earlierHandlerRan = 1; }

TEST(CaughtStopSignals, NoteTheFirstSignalAndPutBackWhatWasThere) {
    ASSERT_NE(std::signal(SIGINT, EarlierHandler), SIG_ERR);
    ASSERT_NE(std::signal(SIGTERM, SIG_IGN), SIG_ERR);
    {
        const CaughtStopSignals caught;
        EXPECT_EQ(*StopSignal(), 0);
        std::raise(SIGTERM);  // ignored before, so still ignored
        EXPECT_EQ(*StopSignal(), 0);
        std::raise(SIGINT);
        EXPECT_EQ(*StopSignal(), SIGINT);
        EXPECT_EQ(earlierHandlerRan, 0);
    }
    std::raise(SIGINT);
    EXPECT_EQ(earlierHandlerRan, 1);
    EXPECT_EQ(std::signal(SIGTERM, SIG_DFL), SIG_IGN);
    std::signal(SIGINT, SIG_DFL);
}

}  // namespace
