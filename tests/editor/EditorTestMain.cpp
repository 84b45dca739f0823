// Runs the widget tests with JUCE's GUI started on this thread, which thereby is the
// message thread. Listing the tests (as CTest's discovery does) needs no display.

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <X11/Xlib.h>

namespace
{
// JUCE installs its own X error handler only inside a JUCEApplication; without one, Xlib's
// default handler ends the process on any asynchronous error (e.g. a window of a virtual
// display going away).
int ignoreXError (Display*, XErrorEvent*) { return 0; }
} // namespace

int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    if (GTEST_FLAG_GET (list_tests))
        return RUN_ALL_TESTS();

    const juce::ScopedJuceInitialiser_GUI gui;
    XSetErrorHandler (ignoreXError);
    return RUN_ALL_TESTS();
}
