/*
 * Answers UI Automation for a text box window: one COM object serves as the element, its value and
 * its text, and free functions hand that object over or raise events on it. The object keeps only
 * the window handle, so the methods that read or change the text first turn it into a view through
 * LiveView and answer ElementNotAvailable when that gives null. Text positions leave as ranges
 * built by NewTextRange, either singly or wrapped in a one-element array. Requests and events both
 * get their provider from AutomationProviderOfView, which yields null when UI Automation cannot be
 * loaded.
 */
#include "TextBoxWinAutomation.h"

#include "AutomationCore.h"
#include "ComObject.h"
#include "TextBoxWin.h"
#include "TextBoxWinAccessible.h"
#include "TextBoxWinTextRange.h"

#include <cmath>
#include <new>

using Microsoft::WRL::ComPtr;

namespace
{

VARIANT BooleanVariant(bool value)
{
    VARIANT variant{};
    variant.vt = VT_BOOL;
    // VARIANT_TRUE is -1, not 1, so a C++ bool must be mapped and not simply assigned.
    variant.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
    return variant;
}

// One range in the array UI Automation takes ranges in.
HRESULT RangeArray(const ComPtr<Automation::ITextRangeProvider>& range, SAFEARRAY** ranges)
{
    *ranges = nullptr;
    // A null range is taken as a failed allocation, so callers can pass the result of NewTextRange
    // straight in without checking it.
    if (range == nullptr)
        return E_OUTOFMEMORY;
    SAFEARRAY* array = SafeArrayCreateVector(VT_UNKNOWN, 0, 1);
    if (array == nullptr)
        return E_OUTOFMEMORY;
    LONG index = 0;
    // It takes a reference of its own.
    const HRESULT result = SafeArrayPutElement(array, &index, range.Get());
    if (FAILED(result))
    {
        // Until it is stored in the out parameter the array belongs to this function, so a failed
        // put must destroy it here. The caller then sees null along with the error.
        SafeArrayDestroy(array);
        return result;
    }
    *ranges = array;
    return S_OK;
}

// Hands a range to a COM caller. CopyTo adds a reference for the caller, which outlives the one
// the passed pointer drops when it goes out of scope.
HRESULT ReturnRange(const ComPtr<Automation::ITextRangeProvider>& range,
                    Automation::ITextRangeProvider** out)
{
    *out = nullptr;
    if (range == nullptr)
        return E_OUTOFMEMORY;
    return range.CopyTo(out);
}

// The element of one box. Made afresh for each request, it holds only the window, so that a
// client keeping it after the window is gone gets an error, not a dangling view.
class ViewAutomation final : public ComObject<ViewAutomation, IRawElementProviderSimple,
                                              Automation::IValueProvider, Automation::ITextProvider>
{
public:
    explicit ViewAutomation(HWND window) : window_(window) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override
    {
        if (object == nullptr)
            return E_POINTER;
        *object = nullptr;
        // IUnknown must give the same pointer on each request, since COM compares those pointers
        // to tell whether two interfaces belong to one object. That is why it is tied to one base
        // here.
        if (id == __uuidof(IUnknown) || id == __uuidof(IRawElementProviderSimple))
            return Give<IRawElementProviderSimple>(object);
        if (id == __uuidof(Automation::IValueProvider))
            return Give<Automation::IValueProvider>(object);
        if (id == __uuidof(Automation::ITextProvider))
            return Give<Automation::ITextProvider>(object);
        return E_NOINTERFACE;
    }

    // IRawElementProviderSimple: an edit control. Where, which window, enabled and the rest
    // come from the window's own provider.
    HRESULT STDMETHODCALLTYPE get_ProviderOptions(ProviderOptions* options) override
    {
        *options = ProviderOptions_ServerSideProvider;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetPatternProvider(PATTERNID pattern, IUnknown** provider) override
    {
        *provider = nullptr;
        // Each base interface has its own IUnknown part, so the cast picks the one whose methods
        // the client will call. An unknown pattern is no error: it answers S_OK with null, meaning
        // not supported.
        if (pattern == UIA_ValuePatternId)
            *provider = static_cast<Automation::IValueProvider*>(this);
        else if (pattern == UIA_TextPatternId)
            *provider = static_cast<Automation::ITextProvider*>(this);
        else
            return S_OK;
        // The caller receives a reference of its own and will release it. The branch that hands
        // out nothing has already returned, so the count stays balanced.
        AddRef();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetPropertyValue(PROPERTYID property, VARIANT* value) override
    {
        // Starts as VT_EMPTY, which is also what an unhandled property returns. UI Automation
        // takes that as no answer here and turns to the host provider for the window.
        VariantInit(value);
        if (LiveView(window_) == nullptr)
            return Automation::ElementNotAvailable;
        switch (property)
        {
        case UIA_ControlTypePropertyId:
            value->vt = VT_I4;
            value->lVal = Automation::EditControlType;
            break;
        case UIA_NamePropertyId:
            // As the edit control: no name of its own, least of all its text, which a reader
            // would speak as the name and again as the value. Empty rather than none, so that
            // the window's provider does not give the text as the window's name.
            value->vt = VT_BSTR;
            value->bstrVal = SysAllocString(L"");
            return value->bstrVal != nullptr ? S_OK : E_OUTOFMEMORY;
        case UIA_IsKeyboardFocusablePropertyId:
            *value = BooleanVariant(IsWindowEnabled(window_) != FALSE);
            break;
        case UIA_HasKeyboardFocusPropertyId:
            *value = BooleanVariant(GetFocus() == window_);
            break;
        case UIA_IsPasswordPropertyId:
            *value = BooleanVariant(false);
            break;
        default:
            break;
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_HostRawElementProvider(IRawElementProviderSimple** host) override
    {
        return AutomationCore::HostProviderFromHwnd(window_, host);
    }

    // IValueProvider: the whole text, written as WM_SETTEXT writes it.
    HRESULT STDMETHODCALLTYPE SetValue(LPCWSTR text) override
    {
        TextBoxWin* view = LiveView(window_);
        if (view == nullptr)
            return Automation::ElementNotAvailable;
        // Checked before the text itself, so a read-only or disabled box answers ElementNotEnabled
        // even when the text passed is null.
        if (!view->Editable() || !IsWindowEnabled(window_))
            return Automation::ElementNotEnabled;
        if (text == nullptr)
            return E_INVALIDARG;
        // wchar_t has 16 bits on Windows, so the units can be read as char16_t. The length comes
        // from the terminating null.
        view->Box().SetText(reinterpret_cast<const char16_t*>(text));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Value(BSTR* value) override
    {
        *value = nullptr;
        const TextBoxWin* view = LiveView(window_);
        if (view == nullptr)
            return Automation::ElementNotAvailable;
        const std::u16string& text = view->Text();
        *value = SysAllocStringLen(reinterpret_cast<const OLECHAR*>(text.data()),
                                   static_cast<UINT>(text.size()));
        // An empty text still gives a non-null, zero-length BSTR, so null here means only that the
        // allocation failed.
        return *value != nullptr ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT STDMETHODCALLTYPE get_IsReadOnly(BOOL* readOnly) override
    {
        const TextBoxWin* view = LiveView(window_);
        if (view == nullptr)
            return Automation::ElementNotAvailable;
        *readOnly = view->Editable() ? FALSE : TRUE;
        return S_OK;
    }

    // ITextProvider: one selection, the caret alone when nothing is selected.
    HRESULT STDMETHODCALLTYPE GetSelection(SAFEARRAY** ranges) override
    {
        *ranges = nullptr;
        const TextBoxWin* view = LiveView(window_);
        if (view == nullptr)
            return Automation::ElementNotAvailable;
        // With nothing selected, start and end are equal, and the array holds one empty range at
        // the caret.
        return RangeArray(
            NewTextRange(window_, {view->Box().Selection().Start(), view->Box().Selection().End()}),
            ranges);
    }
    HRESULT STDMETHODCALLTYPE GetVisibleRanges(SAFEARRAY** ranges) override
    {
        *ranges = nullptr;
        const TextBoxWin* view = LiveView(window_);
        if (view == nullptr)
            return Automation::ElementNotAvailable;
        const TextLayout& layout = view->Box().Layout();
        const std::size_t first = view->Box().View().FirstRow();
        // The row just past the last one in sight; its start closes the range. With first 3 and 5
        // rows in sight this is 8: of 20 rows, the range ends where row 8 starts. If there are
        // only 8 rows, row 8 does not exist and must not be asked for, so the end of the text
        // serves instead.
        const std::size_t after = first + view->Box().View().RowsInSight();
        return RangeArray(NewTextRange(window_, {layout.Row(first).start,
                                                 after < layout.RowCount() ? layout.Row(after).start
                                                                           : view->Text().size()}),
                          ranges);
    }
    // The text holds no embedded objects.
    HRESULT STDMETHODCALLTYPE RangeFromChild(IRawElementProviderSimple*,
                                             Automation::ITextRangeProvider** range) override
    {
        *range = nullptr;
        return E_INVALIDARG;
    }
    HRESULT STDMETHODCALLTYPE RangeFromPoint(Automation::UiaPoint point,
                                             Automation::ITextRangeProvider** range) override
    {
        *range = nullptr;
        const TextBoxWin* view = LiveView(window_);
        if (view == nullptr)
            return Automation::ElementNotAvailable;
        // UI Automation gives screen coordinates as doubles, while POINT holds whole pixels.
        // Rounding goes to the nearest, halves away from zero: 10.5 becomes 11 and -10.5 becomes
        // -11.
        POINT client{std::lround(point.x), std::lround(point.y)};
        ScreenToClient(window_, &client);
        // The client point is first converted by the view, then matched to a place in the text.
        // The range returned is empty, with its start and end both at that index.
        const std::size_t index = view->Box().PlaceAt(view->PointOf(client)).index;
        return ReturnRange(NewTextRange(window_, {index, index}), range);
    }
    HRESULT STDMETHODCALLTYPE get_DocumentRange(Automation::ITextRangeProvider** range) override
    {
        *range = nullptr;
        const TextBoxWin* view = LiveView(window_);
        if (view == nullptr)
            return Automation::ElementNotAvailable;
        return ReturnRange(NewTextRange(window_, {0, view->Text().size()}), range);
    }
    HRESULT STDMETHODCALLTYPE
    get_SupportedTextSelection(Automation::SupportedTextSelection* selection) override
    {
        *selection = Automation::SupportedTextSelection_Single;
        return S_OK;
    }

private:
    friend class ComObject<ViewAutomation, IRawElementProviderSimple, Automation::IValueProvider,
                           Automation::ITextProvider>;
    // Private, so that outside code can neither delete the object nor place it on the stack while
    // clients hold references. The base is a friend so that it can reach it.
    ~ViewAutomation() = default;

    HWND window_;
};

void Raise(HWND window, EVENTID event)
{
    // Asked first, so that text and selection changes create no provider while nobody listens. If
    // one cannot be made, the event is dropped without an error.
    if (!AutomationCore::ClientsListening())
        return;
    if (const ComPtr<IRawElementProviderSimple> provider = AutomationProviderOfView(window))
        AutomationCore::RaiseAutomationEvent(provider.Get(), event);
}

} // namespace

ComPtr<IRawElementProviderSimple> AutomationProviderOfView(HWND window)
{
    ComPtr<IRawElementProviderSimple> provider;
    // Attach adds no reference: the one the new object starts with passes to this pointer. A
    // failed allocation leaves it null, which callers must check for just as for a failed load.
    if (AutomationCore::Load())
        provider.Attach(new (std::nothrow) ViewAutomation(window));
    return provider;
}

LRESULT AutomationObjectOfView(HWND window, WPARAM wParam, LPARAM lParam)
{
    const ComPtr<IRawElementProviderSimple> provider = AutomationProviderOfView(window);
    if (provider == nullptr)
        return 0;
    return AutomationCore::ReturnRawElementProvider(window, wParam, lParam, provider.Get());
}

void ReleaseAutomationClients(HWND window)
{
    // Asks whether the library is loaded rather than loading it, since without it no element can
    // have been handed out. A null provider with both parameters zero is how UI Automation is told
    // to drop what it holds for the window.
    if (AutomationCore::Loaded())
        AutomationCore::ReturnRawElementProvider(window, 0, 0, nullptr);
}

void TellAutomationOfTextChange(HWND window)
{
    Raise(window, Automation::TextChangedEvent);
}

void TellAutomationOfSelectionChange(HWND window)
{
    Raise(window, Automation::TextSelectionChangedEvent);
}
