#pragma once

#include <chrono>

// GTK connects its accessibility bridge as it starts, asking the session bus where the
// accessibility bus is, and libdbus waits for the session bus's answer without end: one that
// accepts and never answers would keep the window from ever appearing. The same connection is
// made first, in a thread of its own, waited for at most bound: the bridge then finds it made,
// or, when no answer came, GTK starts without the bridge, as the user is told in one line.
void ConnectSessionBusWithin(std::chrono::milliseconds bound);
