#include "ClipboardText.h"

#include "GObjectPtr.h"
#include "PasteRoom.h"
#include "X11SelectionTransfer.h"
#include "forms/Forms.h"

#include <memory>
#include <optional>

namespace
{

// Best first: the UTF-8 targets carry any text byte for byte, compound text most of it, the
// 8-bit ones only Latin-1.
constexpr const char* TextTargets[] = {
    "UTF8_STRING", "text/plain;charset=utf-8", "COMPOUND_TEXT", "TEXT", "STRING", "text/plain",
};

constexpr std::string_view ReplacementCharacter = "\xEF\xBF\xBD";

bool IsUtf8Type(std::string_view type)
{
    return type == "UTF8_STRING" || type == "text/plain;charset=utf-8";
}

bool IsUtf8(std::string_view bytes)
{
    return g_utf8_validate(bytes.data(), static_cast<gssize>(bytes.size()), nullptr);
}

// A bare text/plain names no character set: X programs mean Latin-1 by it, Wayland programs
// UTF-8. Bytes that are valid UTF-8 are almost never Latin-1 text, so they are read as UTF-8.
bool IsUtf8Text(std::string_view type, std::string_view bytes)
{
    return (IsUtf8Type(type) || type == "text/plain") && IsUtf8(bytes);
}

std::string FromUtf8(std::string_view bytes)
{
    if (IsUtf8(bytes))
        return std::string(bytes);
    const GMemoryPtr<gchar> valid(
        g_utf8_make_valid(bytes.data(), static_cast<gssize>(bytes.size())));
    return valid.get();
}

// A text box holds no NUL: it stands for a character that could not be read.
std::string FromLatin1(std::string_view bytes)
{
    std::string utf8;
    utf8.reserve(bytes.size() * 2);
    for (const char c : bytes)
    {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == 0)
            utf8 += ReplacementCharacter;
        else if (byte < 0x80)
            utf8 += c;
        else
        {
            utf8 += static_cast<char>(0xC0 | byte >> 6);
            utf8 += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return utf8;
}

// Compound text switches between character sets; only the X library knows them all. It hands
// back one piece per run between NULs.
std::string FromCompoundText(GdkDisplay* display, std::string_view type, int format,
                             std::string_view bytes)
{
    gchar** pieces = nullptr;
    const int count = gdk_text_property_to_utf8_list_for_display(
        display, gdk_atom_intern(std::string(type).c_str(), FALSE), format,
        reinterpret_cast<const guchar*>(bytes.data()), static_cast<gint>(bytes.size()), &pieces);
    std::string utf8;
    for (int i = 0; i < count; ++i)
    {
        if (i > 0)
            utf8 += ReplacementCharacter;
        utf8 += pieces[i];
    }
    g_strfreev(pieces);
    return utf8;
}

struct Request
{
    GObjectPtr<GtkWidget> widget;
    GdkAtom selection;
    TextReceived received;
    std::size_t target = 0;
};

void Ask(std::unique_ptr<Request> request);

// An owner refuses a target it does not offer; the next one is asked for then. Asking
// directly, rather than for the list of targets first, is what owners expect of a paste.
void Refused(std::unique_ptr<Request> request)
{
    if (++request->target < std::size(TextTargets))
        Ask(std::move(request));
}

// A text as large as memory allows must not be copied on its way in when it is already what
// the box takes; a copy that cannot be made is reported, not thrown into GTK.
void Received(const Request& request, std::string_view type, int format, std::string_view bytes)
{
    Application->Dispatch(
        [&](TObject*)
        {
            if (IsUtf8Text(type, bytes))
                return request.received(request.widget.get(), bytes);
            // Latin-1 takes two bytes for one, what cannot be read three.
            EnsureRoomForTransfer(3 * bytes.size());
            request.received(request.widget.get(),
                             SelectionTextAsUtf8(gdk_display_get_default(), type, format, bytes));
        },
        nullptr);
}

void ContentsReceived(GtkClipboard*, GtkSelectionData* selection, gpointer data)
{
    std::unique_ptr<Request> request(static_cast<Request*>(data));
    const gint length = gtk_selection_data_get_length(selection);
    if (length < 0)
        return Refused(std::move(request));
    const GMemoryPtr<gchar> type(gdk_atom_name(gtk_selection_data_get_data_type(selection)));
    Received(*request, type.get(), gtk_selection_data_get_format(selection),
             {reinterpret_cast<const char*>(gtk_selection_data_get_data(selection)),
              static_cast<std::size_t>(length)});
}

// Another client's selection is read by the program itself, every size it is given checked
// (see X11SelectionTransfer.h); a paste for which there is no room is reported at once.
void Transferred(std::unique_ptr<Request> request, std::optional<SelectionContents> contents,
                 std::exception_ptr failure)
{
    if (failure)
        return Application->Dispatch([&](TObject*) { std::rethrow_exception(failure); }, nullptr);
    if (!contents)
        return Refused(std::move(request));
    Received(*request, contents->type, contents->format, contents->bytes);
}

void Ask(std::unique_ptr<Request> request)
{
    GtkWidget* widget = request->widget.get();
    const GdkAtom target = gdk_atom_intern_static_string(TextTargets[request->target]);
    if (OtherXClientHolds(widget, request->selection))
    {
        const GdkAtom selection = request->selection;
        auto shared = std::make_shared<std::unique_ptr<Request>>(std::move(request));
        return TransferSelection(
            widget, selection, target, EnsureRoomForTransfer,
            [shared](std::optional<SelectionContents> contents, std::exception_ptr failure)
            { Transferred(std::move(*shared), std::move(contents), failure); });
    }
    GtkClipboard* clipboard = gtk_widget_get_clipboard(widget, request->selection);
    gtk_clipboard_request_contents(clipboard, target, ContentsReceived, request.release());
}

} // namespace

std::string SelectionTextAsUtf8(GdkDisplay* display, std::string_view type, int format,
                                std::string_view bytes)
{
    if (IsUtf8Type(type))
        return FromUtf8(bytes);
    if (type == "text/plain" && IsUtf8(bytes))
        return std::string(bytes);
    if (type == "STRING" || type == "text/plain")
        return FromLatin1(bytes);
    return FromCompoundText(display, type, format, bytes);
}

bool IsTextType(std::string_view type)
{
    for (const char* target : TextTargets)
        if (type == target)
            return true;
    return false;
}

void RequestSelectionText(GtkWidget* widget, GdkAtom selection, TextReceived received)
{
    Ask(std::make_unique<Request>(Request{GObjectPtr<GtkWidget>(GTK_WIDGET(g_object_ref(widget))),
                                          selection, std::move(received)}));
}
