#pragma once

// Another X client's selection, read by the program itself rather than by GTK. GTK believes
// every size an owner gives: it gathers an incremental (INCR) transfer into one buffer by a
// 32-bit length, which wraps past 2 GiB, and grows it with GLib's allocator, which ends the
// process when it fails. Here no size is believed before it is checked: the total an owner
// announces, each piece it sends, and their sum, so that a paste too large is refused as soon
// as that is known, with the room it would need never taken.

#include <exception>
#include <functional>
#include <gtk/gtk.h>
#include <optional>
#include <string>

struct SelectionContents
{
    std::string type;
    int format = 8;
    std::string bytes;
};

// Whether another X client holds the selection: false on Wayland, when nothing holds it, and
// when this process does (GTK then hands the text over without a transfer).
bool OtherXClientHolds(GtkWidget* widget, GdkAtom selection);

// Called once, later: with the contents; with nothing when the owner refused the target, went
// silent, or sent pieces of another type or format than text's; or with what room threw, which
// ended the transfer.
using TransferDone =
    std::function<void(std::optional<SelectionContents> contents, std::exception_ptr failure)>;
// Asked before each size is believed, with the bytes that would then be held; throws to refuse.
using TransferRoom = void (*)(std::size_t bytes);

// Asks the holder of selection for it in target, for widget, which is kept alive until done.
void TransferSelection(GtkWidget* widget, GdkAtom selection, GdkAtom target, TransferRoom room,
                       TransferDone done);
