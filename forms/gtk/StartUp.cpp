#include "StartUp.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <glib.h>
#include <unistd.h>

namespace
{

// GLib's own fatal errors (no pipe for a main context's wake-up, no thread, no memory) come
// through its log handler before it traps.
void GLibFailed(const gchar*, GLogLevelFlags, const gchar* message, gpointer)
{
    CannotStart(message);
}

// Written a piece at a time, with nothing allocated: memory may be what is lacking.
void Tell(const char* text)
{
    (void)!write(STDERR_FILENO, text, std::strlen(text));
}

// What the toolkit's own libraries end with when they give up: the trap after a fatal error
// of theirs, or an abort.
void Trapped(int)
{
    CannotStart("the toolkit failed");
}

void Catch(int signal, void (*handler)(int))
{
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
}

} // namespace

StartUpFailures::StartUpFailures()
    : handler_(g_log_set_handler("GLib",
                                 static_cast<GLogLevelFlags>(G_LOG_LEVEL_ERROR | G_LOG_FLAG_FATAL),
                                 GLibFailed, nullptr))
{
    Catch(SIGTRAP, Trapped);
    Catch(SIGABRT, Trapped);
}

StartUpFailures::~StartUpFailures()
{
    Catch(SIGTRAP, SIG_DFL);
    Catch(SIGABRT, SIG_DFL);
    g_log_remove_handler("GLib", handler_);
}

void CannotStart(const char* reason)
{
    Tell(g_get_prgname());
    Tell(": cannot start: ");
    Tell(reason);
    Tell("\n");
    _exit(EXIT_FAILURE);
}
