#pragma once

// SIGTERM and SIGINT as a request to quit: the handler only writes a byte into a pipe, and
// the message thread's event loop, which watches the pipe, makes the call. Make one object,
// once the message manager runs; it puts the previous handlers back when it goes.

#include <functional>
#include <signal.h>

namespace standalone
{
class QuitSignals
{
public:
    explicit QuitSignals (std::function<void()> onQuitSignal);
    ~QuitSignals();

    QuitSignals (const QuitSignals&) = delete;
    QuitSignals& operator= (const QuitSignals&) = delete;

    bool isWatching() const noexcept { return readEnd >= 0; }

private:
    std::function<void()> callback;
    int readEnd = -1;
    struct sigaction previousTerm {}, previousInt {};
};
} // namespace standalone
