// SIGTERM and SIGINT reach the message thread as one call each, and the handlers that were
// there before come back when the watcher goes.

#include "QuitSignals.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <signal.h>

namespace
{
volatile sig_atomic_t previousHandlerRuns = 0;
void previousHandler (int) { previousHandlerRuns = previousHandlerRuns + 1; }

// Pumps the message loop until the count reaches `target` or a second has passed.
void pumpUntil (const int& count, int target)
{
    for (int i = 0; i < 100 && count < target; ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
}

TEST (QuitSignals, EachSignalCallsOnceOnTheMessageThreadAndPreviousHandlersComeBack)
{
    struct sigaction mine {}, saved[2] {};
    mine.sa_handler = previousHandler;
    sigemptyset (&mine.sa_mask);
    sigaction (SIGTERM, &mine, &saved[0]);
    sigaction (SIGINT, &mine, &saved[1]);

    {
        int calls = 0;
        bool onMessageThread = true;
        standalone::QuitSignals signals ([&]
        {
            ++calls;
            onMessageThread = onMessageThread && juce::MessageManager::getInstance()->isThisTheMessageThread();
        });
        ASSERT_TRUE (signals.isWatching());

        for (const int sig : { SIGTERM, SIGINT })
        {
            const int before = calls;
            raise (sig);
            pumpUntil (calls, before + 1);
            EXPECT_EQ (calls, before + 1) << "signal " << sig;
        }
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
        EXPECT_EQ (calls, 2);
        EXPECT_TRUE (onMessageThread);
        EXPECT_EQ (previousHandlerRuns, 0) << "the watcher replaces the handlers while it lives";
    }

    raise (SIGTERM);
    raise (SIGINT);
    EXPECT_EQ (previousHandlerRuns, 2);

    sigaction (SIGTERM, &saved[0], nullptr);
    sigaction (SIGINT, &saved[1], nullptr);
}
} // namespace
