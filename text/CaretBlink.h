#pragma once

// How a caret drawn with the text blinks, as GtkTextView's does: shown at once after a key for a
// whole period, after the focus comes for a third of one, then off for a third and on for two
// thirds of each period, and on for good once the desktop's timeout has passed without either.
// Other moves of the caret leave the rhythm as it runs.

#include <cstdint>
#include <optional>

class CaretBlink
{
public:
    struct Settings
    {
        bool blinks = false;
        int periodMilliseconds = 0;
        int timeoutSeconds = 0;
    };
    // What shows the caret anew.
    enum class Cause
    {
        Key,
        Focus,
    };

    // The caret shown; the wait until it turns, or none where it stays on. now counts
    // microseconds.
    std::optional<int> Restart(const Settings& settings, bool focused, Cause cause,
                               std::int64_t now);
    // The caret turns; the wait until it turns again, or none where it stays on from now.
    std::optional<int> Turn(std::int64_t now);
    bool Shown() const { return shown_; }

    // The shares of a period: the caret shown after a key, after the focus came, and then shown
    // and hidden in turn.
    static constexpr double ShownAfterKey = 1.0;
    static constexpr double ShownAfterFocus = 1.0 / 3;
    static constexpr double ShownInPeriod = 2.0 / 3;
    static constexpr double HiddenInPeriod = 1.0 / 3;

private:
    int Wait(double share) const;

    Settings settings_;
    std::int64_t since_ = 0;
    bool shown_ = true;
};
