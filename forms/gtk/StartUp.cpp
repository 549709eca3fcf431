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

struct sigaction Catch(int signal)
{
    struct sigaction action = {};
    action.sa_handler = Trapped;
    sigemptyset(&action.sa_mask);
    struct sigaction before = {};
    sigaction(signal, &action, &before);
    return before;
}

} // namespace

StartUpFailures::StartUpFailures()
    : handler_(g_log_set_handler("GLib",
                                 static_cast<GLogLevelFlags>(G_LOG_LEVEL_ERROR | G_LOG_FLAG_FATAL),
                                 GLibFailed, nullptr)),
      trappedBefore_(Catch(SIGTRAP)), abortedBefore_(Catch(SIGABRT))
{
}

StartUpFailures::~StartUpFailures()
{
    sigaction(SIGABRT, &abortedBefore_, nullptr);
    sigaction(SIGTRAP, &trappedBefore_, nullptr);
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
