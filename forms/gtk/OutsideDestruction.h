#pragma once

// X lets any client destroy any window, as `xdotool windowclose` does. GTK would then destroy
// the top-level widget under the object that owns it, and GDK warn of a window destroyed
// unexpectedly. Instead, a top-level window that another program destroys is taken as closed:
// it is hidden and unrealized, its widgets left whole for their owner to destroy as after any
// close.
void TakeOutsideDestructionAsClose();
