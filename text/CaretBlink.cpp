/*
 * Keeps no timer of its own: Restart stores the settings and start time, and each Turn flips the
 * caret and returns the next wait.
 */
#include "CaretBlink.h"

#include <algorithm>
#include <cmath>

std::optional<int> CaretBlink::Restart(const Settings& settings, bool focused, Cause cause,
                                       std::int64_t now)
{
    settings_ = settings;
    shown_ = true;
    since_ = now;
    if (!settings.blinks || settings.periodMilliseconds <= 0 || !focused)
        return std::nullopt;
    return Wait(cause == Cause::Key ? ShownAfterKey : ShownAfterFocus);
}

std::optional<int> CaretBlink::Turn(std::int64_t now)
{
    // Turn leaves since_ alone, so the timeout runs from the last Restart.
    if (now - since_ > std::int64_t{settings_.timeoutSeconds} * 1'000'000)
    {
        shown_ = true;
        return std::nullopt;
    }
    shown_ = !shown_;
    return Wait(shown_ ? ShownInPeriod : HiddenInPeriod);
}

int CaretBlink::Wait(double share) const
{
    // A 1 ms period's third rounds to 0, hence the minimum.
    return std::max(1, static_cast<int>(std::lround(settings_.periodMilliseconds * share)));
}
