#pragma once

// How a caret drawn with the text blinks: shown at once after every move, key and change of
// focus, then off and on by the desktop's period, and on for good once the desktop's timeout
// has passed without any of those.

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

    // The caret shown; the wait until it turns, or none where it stays on. now counts
    // microseconds.
    std::optional<int> Restart(const Settings& settings, bool focused, std::int64_t now);
    // The caret turns; the wait until it turns again, or none where it stays on from now.
    std::optional<int> Turn(std::int64_t now);
    bool Shown() const { return shown_; }

private:
    // The share of a period that the caret is shown.
    static constexpr double ShownShare = 0.5;

    int Phase() const;

    Settings settings_;
    std::int64_t since_ = 0;
    bool shown_ = true;
};
