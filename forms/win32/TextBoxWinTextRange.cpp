/*
 * Offers stretches of the box's text to UI Automation clients as text ranges that can be compared,
 * moved, searched, read and scrolled to. A range holds a window handle and a span, and no text.
 * Nearly every method first looks the view up from the handle, answers ElementNotAvailable when
 * there is none, then cuts the span to the present text before using it. Moving and expanding go
 * to the box's own units and change just the range's span, while Select and ScrollIntoView act on
 * the box. New ranges, whether cloned or found, come from NewTextRange, which other code calls
 * too.
 */
#include "TextBoxWinTextRange.h"

#include "AutomationCore.h"
#include "ComObject.h"
#include "TextBoxWin.h"
#include "TextBoxWinAccessible.h"
#include "TextBoxWinAutomation.h"

#include <algorithm>
#include <new>
#include <optional>
#include <string>
#include <vector>

using Microsoft::WRL::ComPtr;

namespace
{

// Asked of a range a client hands back, to know it for one of ours: UI Automation gives a
// provider the ranges it made, but nothing stops a client passing another's.
constexpr GUID OurRange = {
    0x6b1f3f0e, 0x52a4, 0x4d57, {0x9c, 0x1e, 0x3a, 0x0d, 0x8e, 0x52, 0x71, 0xc4}};

// UI Automation's units in the box's terms, Line becoming a row as shown. A number outside the
// enumeration gives nullopt, which the callers turn into E_INVALIDARG before the span is touched.
std::optional<TextUnit> UnitOf(Automation::TextUnit unit)
{
    switch (unit)
    {
    case Automation::TextUnit_Character:
        return TextUnit::Character;
    case Automation::TextUnit_Word:
        return TextUnit::Word;
    case Automation::TextUnit_Line:
        return TextUnit::Row;
    case Automation::TextUnit_Paragraph:
        return TextUnit::Paragraph;
    case Automation::TextUnit_Page:
        return TextUnit::Page;
    // The text has one format throughout.
    case Automation::TextUnit_Format:
    case Automation::TextUnit_Document:
        return TextUnit::Text;
    }
    return std::nullopt;
}

TextUnits UnitsOf(const TextBoxWin& view)
{
    return view.Box().Units();
}

// The object is reference counted and may outlive the window it speaks for, so no method may keep
// a view pointer from one call to the next.
class ViewTextRange final : public ComObject<ViewTextRange, Automation::ITextRangeProvider>
{
public:
    ViewTextRange(HWND window, TextSpan span) : window_(window), span_(span) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override
    {
        if (object == nullptr)
            return E_POINTER;
        *object = nullptr;
        // OurRange is accepted beside the two real interfaces and yields the same
        // ITextRangeProvider pointer. Ours depends on that: its static_cast is right because
        // whatever answers to OurRange is a ViewTextRange.
        if (id != __uuidof(IUnknown) && id != __uuidof(Automation::ITextRangeProvider) &&
            id != OurRange)
            return E_NOINTERFACE;
        return Give<Automation::ITextRangeProvider>(object);
    }

    HRESULT STDMETHODCALLTYPE Clone(ITextRangeProvider** clone) override
    {
        // The span goes over as it is stored, not clamped; the copy cuts it to the text when it is
        // used, as this range does.
        return Return(span_, clone);
    }
    // Both spans are clamped to the same text first, so ranges that differ only beyond its end are
    // equal: with 8 units of text, 3 to 10 and 3 to 12 both count as 3 to 8. A range of another
    // window is simply not the same, whereas CompareEndpoints refuses it, as positions in two
    // texts have no order.
    HRESULT STDMETHODCALLTYPE Compare(ITextRangeProvider* range, BOOL* same) override
    {
        *same = FALSE;
        const TextBoxWin* view = LiveView(window_);
        const ViewTextRange* other = Ours(range);
        if (view == nullptr)
            return Automation::ElementNotAvailable;
        if (other == nullptr)
            return E_INVALIDARG;
        *same = other->window_ == window_ && Clamped(*view) == other->Clamped(*view);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE CompareEndpoints(Automation::TextPatternRangeEndpoint endpoint,
                                               ITextRangeProvider* target,
                                               Automation::TextPatternRangeEndpoint targetEndpoint,
                                               int* order) override
    {
        *order = 0;
        const TextBoxWin* view = LiveView(window_);
        const ViewTextRange* other = Ours(target);
        if (view == nullptr)
            return Automation::ElementNotAvailable;
        if (other == nullptr || other->window_ != window_)
            return E_INVALIDARG;
        const std::size_t ours = EndOf(Clamped(*view), endpoint);
        const std::size_t theirs = EndOf(other->Clamped(*view), targetEndpoint);
        *order = ours < theirs ? -1 : ours > theirs ? 1 : 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE ExpandToEnclosingUnit(Automation::TextUnit unit) override
    {
        const TextBoxWin* view = LiveView(window_);
        const std::optional<TextUnit> ours = UnitOf(unit);
        if (view == nullptr)
            return Automation::ElementNotAvailable;
        if (!ours)
            return E_INVALIDARG;
        // The units are given the clamped span, so they never start from a position past the end
        // of a text that has shrunk.
        span_ = UnitsOf(*view).Enclosing(*ours, Clamped(*view));
        return S_OK;
    }
    // Every character is alike: read-only as the box is, and nothing else is told.
    HRESULT STDMETHODCALLTYPE FindAttribute(TEXTATTRIBUTEID attribute, VARIANT value, BOOL,
                                            ITextRangeProvider** found) override
    {
        *found = nullptr;
        const TextBoxWin* view = LiveView(window_);
        if (view == nullptr)
            return Automation::ElementNotAvailable;
        const bool readOnly = !view->Editable();
        // As the attribute is the same throughout, a match is the whole clamped range, and the
        // direction of the search makes no difference. No match, another attribute or a value that
        // is not a VT_BOOL succeeds with a null range.
        if (attribute == Automation::IsReadOnlyAttribute && value.vt == VT_BOOL &&
            (value.boolVal != VARIANT_FALSE) == readOnly)
            return Return(Clamped(*view), found);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE FindText(BSTR text, BOOL backward, BOOL ignoreCase,
                                       ITextRangeProvider** found) override
    {
        *found = nullptr;
        const TextBoxWin* view = LiveView(window_);
        if (view == nullptr)
            return Automation::ElementNotAvailable;
        if (text == nullptr || SysStringLen(text) == 0)
            return E_INVALIDARG;
        const TextSpan span = Clamped(*view);
        // A copy, because ignoring case rewrites the characters in place and the box's own text
        // must stay as it is.
        std::wstring within(view->Text().begin() + static_cast<std::ptrdiff_t>(span.start),
                            view->Text().begin() + static_cast<std::ptrdiff_t>(span.end));
        std::wstring sought(text, SysStringLen(text));
        if (ignoreCase)
        {
            // Lowering in place keeps the length, so a position found in the lowered copy is the
            // same position in the text.
            CharLowerBuffW(within.data(), static_cast<DWORD>(within.size()));
            CharLowerBuffW(sought.data(), static_cast<DWORD>(sought.size()));
        }
        // Backward finds the last occurrence in the range, forward the first. Finding none is a
        // success with a null range, not an error.
        const std::size_t at = backward ? within.rfind(sought) : within.find(sought);
        if (at == std::wstring::npos)
            return S_OK;
        // The position found counts from the range's start, so that start is added back: in a
        // range from 10, three units found at 4 give 14 to 17.
        return Return({span.start + at, span.start + at + sought.size()}, found);
    }
    HRESULT STDMETHODCALLTYPE GetAttributeValue(TEXTATTRIBUTEID attribute, VARIANT* value) override
    {
        VariantInit(value);
        const TextBoxWin* view = LiveView(window_);
        if (view == nullptr)
            return Automation::ElementNotAvailable;
        if (attribute == Automation::IsReadOnlyAttribute)
        {
            value->vt = VT_BOOL;
            value->boolVal = view->Editable() ? VARIANT_FALSE : VARIANT_TRUE;
            return S_OK;
        }
        // For other attributes the value is UI Automation's own "not supported" object, and the
        // type must say VT_UNKNOWN for the client to read and release it as one.
        value->vt = VT_UNKNOWN;
        return AutomationCore::NotSupportedValue(&value->punkVal);
    }
    // One rectangle for the part of each row in sight that the range covers, on the screen.
    HRESULT STDMETHODCALLTYPE GetBoundingRectangles(SAFEARRAY** rectangles) override
    {
        *rectangles = nullptr;
        const TextBoxWin* view = LiveView(window_);
        if (view == nullptr)
            return Automation::ElementNotAvailable;
        std::vector<double> numbers;
        for (const TextBox::Box& part : view->Box().VisibleParts(Clamped(*view)))
        {
            RECT shown = view->Rectangle(part);
            MapWindowPoints(window_, nullptr, reinterpret_cast<POINT*>(&shown), 2);
            // UI Automation wants left, top, width and height, not the right and bottom edges a
            // RECT has: 100, 200, 180, 216 goes in as 100, 200, 80, 16.
            numbers.insert(numbers.end(),
                           {static_cast<double>(shown.left), static_cast<double>(shown.top),
                            static_cast<double>(shown.right - shown.left),
                            static_cast<double>(shown.bottom - shown.top)});
        }
        // Four numbers to a rectangle. With no part in sight the array is empty rather than null,
        // and the call succeeds.
        SAFEARRAY* array = SafeArrayCreateVector(VT_R8, 0, static_cast<ULONG>(numbers.size()));
        if (array == nullptr)
            return E_OUTOFMEMORY;
        for (LONG index = 0; index < static_cast<LONG>(numbers.size()); ++index)
            SafeArrayPutElement(array, &index, &numbers[static_cast<std::size_t>(index)]);
        *rectangles = array;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetEnclosingElement(IRawElementProviderSimple** element) override
    {
        *element = nullptr;
        if (LiveView(window_) == nullptr)
            return Automation::ElementNotAvailable;
        const ComPtr<IRawElementProviderSimple> provider = AutomationProviderOfView(window_);
        if (provider == nullptr)
            return E_OUTOFMEMORY;
        return provider.CopyTo(element);
    }
    HRESULT STDMETHODCALLTYPE GetText(int maxLength, BSTR* text) override
    {
        *text = nullptr;
        const TextBoxWin* view = LiveView(window_);
        if (view == nullptr)
            return Automation::ElementNotAvailable;
        // -1 asks for the whole range; zero or more is a limit in UTF-16 units. For 5 to 12, a
        // limit of 3 gives the units at 5, 6 and 7, and a limit of 20 gives all seven.
        if (maxLength < -1)
            return E_INVALIDARG;
        const TextSpan span = Clamped(*view);
        std::size_t length = span.end - span.start;
        if (maxLength >= 0)
            length = std::min(length, static_cast<std::size_t>(maxLength));
        *text =
            SysAllocStringLen(reinterpret_cast<const OLECHAR*>(view->Text().data() + span.start),
                              static_cast<UINT>(length));
        // An empty range still gets an allocated empty string, so null here means that memory ran
        // out.
        return *text != nullptr ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT STDMETHODCALLTYPE Move(Automation::TextUnit unit, int count, int* moved) override
    {
        *moved = 0;
        const TextBoxWin* view = LiveView(window_);
        const std::optional<TextUnit> ours = UnitOf(unit);
        if (view == nullptr)
            return Automation::ElementNotAvailable;
        if (!ours)
            return E_INVALIDARG;
        // The units move this clamped copy and tell how far it went; the range takes it over
        // afterwards.
        TextSpan span = Clamped(*view);
        *moved = UnitsOf(*view).Move(*ours, span, count);
        span_ = span;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE MoveEndpointByUnit(Automation::TextPatternRangeEndpoint endpoint,
                                                 Automation::TextUnit unit, int count,
                                                 int* moved) override
    {
        *moved = 0;
        const TextBoxWin* view = LiveView(window_);
        const std::optional<TextUnit> ours = UnitOf(unit);
        if (view == nullptr)
            return Automation::ElementNotAvailable;
        if (!ours)
            return E_INVALIDARG;
        TextSpan span = Clamped(*view);
        *moved = UnitsOf(*view).MoveEndpoint(
            *ours, span, endpoint == Automation::TextPatternRangeEndpoint_Start, count);
        span_ = span;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE
    MoveEndpointByRange(Automation::TextPatternRangeEndpoint endpoint, ITextRangeProvider* target,
                        Automation::TextPatternRangeEndpoint targetEndpoint) override
    {
        const TextBoxWin* view = LiveView(window_);
        const ViewTextRange* other = Ours(target);
        if (view == nullptr)
            return Automation::ElementNotAvailable;
        if (other == nullptr || other->window_ != window_)
            return E_INVALIDARG;
        const std::size_t at = EndOf(other->Clamped(*view), targetEndpoint);
        // For a range 5 to 9, Start put at 12 gives 12 to 12, and End put at 3 gives 3 to 3, so
        // start never passes end.
        const TextSpan span = Clamped(*view);
        // The other end follows where it would be passed.
        span_ = endpoint == Automation::TextPatternRangeEndpoint_Start
                    ? TextSpan{at, std::max(at, span.end)}
                    : TextSpan{std::min(at, span.start), at};
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Select() override
    {
        TextBoxWin* view = LiveView(window_);
        if (view == nullptr)
            return Automation::ElementNotAvailable;
        const TextSpan span = Clamped(*view);
        view->Box().Select(span.start, span.end);
        return S_OK;
    }
    // The box has one selection: Select replaces it.
    HRESULT STDMETHODCALLTYPE AddToSelection() override { return Automation::InvalidOperation; }
    HRESULT STDMETHODCALLTYPE RemoveFromSelection() override
    {
        return Automation::InvalidOperation;
    }
    HRESULT STDMETHODCALLTYPE ScrollIntoView(BOOL alignToTop) override
    {
        TextBoxWin* view = LiveView(window_);
        if (view == nullptr)
            return Automation::ElementNotAvailable;
        const TextSpan span = Clamped(*view);
        // Aligned to the top, the row of the range's start is brought in sight; otherwise the row
        // of its end, looked up with the position's flag set.
        view->Box().PutRowInSight(
            view->Box().Layout().RowOf({alignToTop ? span.start : span.end, alignToTop == FALSE}),
            alignToTop != FALSE);
        return S_OK;
    }
    // Nothing is embedded in the text.
    HRESULT STDMETHODCALLTYPE GetChildren(SAFEARRAY** children) override
    {
        *children = SafeArrayCreateVector(VT_UNKNOWN, 0, 0);
        return *children != nullptr ? S_OK : E_OUTOFMEMORY;
    }

private:
    friend class ComObject<ViewTextRange, Automation::ITextRangeProvider>;
    // Private, with ComObject as a friend, so that a range is destroyed through its reference
    // count and cannot be deleted directly or put on the stack.
    ~ViewTextRange() = default;

    static const ViewTextRange* Ours(ITextRangeProvider* range)
    {
        ComPtr<ITextRangeProvider> ours;
        if (range == nullptr ||
            FAILED(range->QueryInterface(OurRange, reinterpret_cast<void**>(ours.GetAddressOf()))))
            return nullptr;
        // The caller holds a reference for as long as it is used.
        return static_cast<const ViewTextRange*>(ours.Get());
    }
    static std::size_t EndOf(TextSpan span, Automation::TextPatternRangeEndpoint endpoint)
    {
        return endpoint == Automation::TextPatternRangeEndpoint_Start ? span.start : span.end;
    }
    // The span within the text as it is now, which may have shrunk since.
    TextSpan Clamped(const TextBoxWin& view) const
    {
        // Both ends are cut, which keeps them in order: in 10 units, 4 to 20 becomes 4 to 10, and
        // 15 to 20 becomes the empty 10 to 10. The stored span is left alone.
        const std::size_t size = view.Text().size();
        return {std::min(span_.start, size), std::min(span_.end, size)};
    }
    HRESULT Return(TextSpan span, ITextRangeProvider** out) const
    {
        *out = nullptr;
        const ComPtr<ITextRangeProvider> range = NewTextRange(window_, span);
        if (range == nullptr)
            return E_OUTOFMEMORY;
        // CopyTo adds the caller's reference, and the local pointer drops its own on return.
        return range.CopyTo(out);
    }

    HWND window_;
    // The end is one past the last unit, so end less start is the length. Start must not exceed
    // end: GetText and FindText rely on it, and the constructor does not check.
    TextSpan span_;
};

} // namespace

ComPtr<Automation::ITextRangeProvider> NewTextRange(HWND window, TextSpan span)
{
    ComPtr<Automation::ITextRangeProvider> range;
    // Attach takes over the reference the new object starts with, without adding another. If the
    // allocation fails the pointer is null, which Return reports as E_OUTOFMEMORY.
    range.Attach(new (std::nothrow) ViewTextRange(window, span));
    return range;
}
