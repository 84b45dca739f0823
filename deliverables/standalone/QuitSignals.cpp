/*
 * Carries a signal out of its handler and into the message loop through a non-blocking pipe, so
 * that the callback runs as ordinary code. The pipe and its watcher are set up before the
 * handlers, and the handlers are replaced before the pipe closes.
 */
#include "QuitSignals.h"

#include <juce_events/juce_events.h>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace standalone
{
namespace
{
volatile sig_atomic_t writeEnd = -1;

void onSignal (int)
{
    // write can change errno, which the interrupted code may be about to read.
    const int saved = errno;
    if (writeEnd >= 0)
    {
        const char byte = 1;
        [[maybe_unused]] const auto written = ::write (writeEnd, &byte, 1);
    }
    errno = saved;
}
} // namespace

QuitSignals::QuitSignals (std::function<void()> onQuitSignal)
    : callback (std::move (onQuitSignal))
{
    jassert (writeEnd < 0); // one object at a time

    int fds[2];
    if (::pipe2 (fds, O_CLOEXEC | O_NONBLOCK) != 0)
        return;

    readEnd = fds[0];
    writeEnd = fds[1];

    juce::LinuxEventLoop::registerFdCallback (readEnd, [this] (int fd)
    {
        char bytes[16];
        // Drains the pipe, so signals that pile up make one call; the non-blocking read ends the
        // loop once nothing is left.
        while (::read (fd, bytes, sizeof (bytes)) > 0) {}
        if (callback)
            callback();
    });

    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset (&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction (SIGTERM, &action, &previousTerm);
    sigaction (SIGINT, &action, &previousInt);
}

QuitSignals::~QuitSignals()
{
    // Without a pipe no handler was installed, so there is nothing to put back.
    if (readEnd < 0)
        return;

    sigaction (SIGTERM, &previousTerm, nullptr);
    sigaction (SIGINT, &previousInt, nullptr);
    juce::LinuxEventLoop::unregisterFdCallback (readEnd);
    const int w = writeEnd;
    writeEnd = -1;
    ::close (w);
    ::close (readEnd);
    readEnd = -1;
}
} // namespace standalone
