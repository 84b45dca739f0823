// Runs the standalone-layer tests with JUCE's message manager on this thread, so that change
// messages, timers and the event loop's file-descriptor callbacks run where the tests pump
// the loop. Listing the tests (as CTest's discovery does) starts nothing.

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    if (GTEST_FLAG_GET (list_tests))
        return RUN_ALL_TESTS();

    const juce::ScopedJuceInitialiser_GUI gui;
    return RUN_ALL_TESTS();
}
