#pragma once

#include <csignal>

// While the program starts, the toolkit may find too few file descriptors, threads or memory
// to start at all, and GLib then ends the process with a trap after a message meant for a
// developer. While an instance lives, such an end is told to the user in one line on standard
// error instead, and the process exits with a code of failure.
class StartUpFailures
{
public:
    StartUpFailures();
    ~StartUpFailures();
    StartUpFailures(const StartUpFailures&) = delete;
    StartUpFailures& operator=(const StartUpFailures&) = delete;

private:
    unsigned handler_;
    struct sigaction trappedBefore_;
    struct sigaction abortedBefore_;
};

// Tells the user in one line that the program cannot start, and why, and exits with a code of
// failure.
[[noreturn]] void CannotStart(const char* reason);
