#pragma once

#include <chrono>

// GTK connects its accessibility bridge once it has opened the display, asking the session bus
// where the accessibility bus is, and libdbus waits for the session bus's answer without end:
// one that accepts and never answers would keep the window from ever appearing. The same
// connection is made first, in a thread of its own, while GTK starts, and waited for at most
// bound as the display opens: the bridge then finds it made, or, when no answer came, GTK goes
// on without the bridge, as the user is told in one line. Called before GTK starts.
void ConnectSessionBusWithin(std::chrono::milliseconds bound);
