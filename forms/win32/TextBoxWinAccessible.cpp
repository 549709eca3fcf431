#include "TextBoxWinAccessible.h"

#include "ComObject.h"
#include "TextBoxWin.h"

#include <cwchar>
#include <iterator>
#include <new>
#include <oleacc.h>
#include <servprov.h>
#include <utility>
#include <wrl/client.h>

using Microsoft::WRL::ComPtr;

namespace
{

bool IsSelf(const VARIANT& child)
{
    return child.vt == VT_I4 && child.lVal == CHILDID_SELF;
}

// The system's proxy for a plain window answers where, focus, parent and the rest; this adds
// what makes it a text box. It is made afresh for each request and holds only the window, so
// that a client keeping it after the window is gone gets an error, not a dangling view. The
// proxy's other interfaces (its children, its window, its services) are offered as the
// proxy offers them, so that a client finds on it all it finds on the edit control's.
class ViewAccessible final
    : public ComObject<ViewAccessible, IAccessible, IEnumVARIANT, IOleWindow, IServiceProvider>
{
public:
    ViewAccessible(HWND window, ComPtr<IAccessible> proxy)
        : window_(window), proxy_(std::move(proxy))
    {
        proxy_.As(&proxyChildren_);
        proxy_.As(&proxyWindow_);
        proxy_.As(&proxyServices_);
    }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override
    {
        if (object == nullptr)
            return E_POINTER;
        *object = nullptr;
        if (id == __uuidof(IUnknown) || id == __uuidof(IDispatch) || id == __uuidof(IAccessible))
            return Give<IAccessible>(object);
        if (id == __uuidof(IEnumVARIANT) && proxyChildren_ != nullptr)
            return Give<IEnumVARIANT>(object);
        if (id == __uuidof(IOleWindow) && proxyWindow_ != nullptr)
            return Give<IOleWindow>(object);
        if (id == __uuidof(IServiceProvider) && proxyServices_ != nullptr)
            return Give<IServiceProvider>(object);
        return E_NOINTERFACE;
    }

    // IDispatch: clients call IAccessible directly.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override
    {
        *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                     UINT*) override
    {
        return E_NOTIMPL;
    }

    // What makes it a text box.
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override
    {
        if (!IsSelf(child))
            return E_INVALIDARG;
        role->vt = VT_I4;
        role->lVal = ROLE_SYSTEM_TEXT;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override
    {
        const HRESULT result = proxy_->get_accState(child, state);
        const TextBoxWin* view = LiveView(window_);
        if (SUCCEEDED(result) && state->vt == VT_I4 && view != nullptr && !view->Editable())
            state->lVal |= STATE_SYSTEM_READONLY;
        return result;
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override
    {
        *value = nullptr;
        if (!IsSelf(child))
            return E_INVALIDARG;
        const TextBoxWin* view = LiveView(window_);
        if (view == nullptr)
            return CO_E_OBJNOTCONNECTED;
        const std::u16string& text = view->Text();
        *value = SysAllocStringLen(reinterpret_cast<const OLECHAR*>(text.data()),
                                   static_cast<UINT>(text.size()));
        return *value != nullptr ? S_OK : E_OUTOFMEMORY;
    }
    // An assistive tool writes the whole text, as WM_SETTEXT does.
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override
    {
        if (!IsSelf(child))
            return E_INVALIDARG;
        TextBoxWin* view = LiveView(window_);
        if (view == nullptr)
            return CO_E_OBJNOTCONNECTED;
        if (!view->Editable())
            return E_ACCESSDENIED;
        const auto* units = reinterpret_cast<const char16_t*>(value);
        view->Box().SetText(std::u16string(units, units + SysStringLen(value)));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override
    {
        *count = 0;
        return S_OK;
    }

    // The rest as the proxy has it.
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override
    {
        return proxy_->get_accParent(parent);
    }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override
    {
        return proxy_->get_accChild(child, object);
    }
    // As the edit control's: a text box has no name of its own, least of all its text, which a
    // reader would speak as the name and again as the value.
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override
    {
        if (!IsSelf(child))
            return proxy_->get_accName(child, name);
        if (name == nullptr)
            return E_POINTER;
        *name = nullptr;
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override
    {
        return proxy_->put_accName(child, name);
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override
    {
        return proxy_->get_accDescription(child, description);
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override
    {
        return proxy_->get_accHelp(child, help);
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, long* topic) override
    {
        return proxy_->get_accHelpTopic(file, child, topic);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override
    {
        return proxy_->get_accKeyboardShortcut(child, shortcut);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override
    {
        return proxy_->get_accFocus(focus);
    }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override
    {
        return proxy_->get_accSelection(selection);
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override
    {
        return proxy_->get_accDefaultAction(child, action);
    }
    HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override
    {
        return proxy_->accSelect(flags, child);
    }
    HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height,
                                          VARIANT child) override
    {
        return proxy_->accLocation(left, top, width, height, child);
    }
    HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) override
    {
        return proxy_->accNavigate(direction, start, end);
    }
    HRESULT STDMETHODCALLTYPE accHitTest(long left, long top, VARIANT* child) override
    {
        return proxy_->accHitTest(left, top, child);
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override
    {
        return proxy_->accDoDefaultAction(child);
    }

    // IEnumVARIANT: the children, of which a text box has none, as the proxy counts them.
    HRESULT STDMETHODCALLTYPE Next(ULONG count, VARIANT* children, ULONG* fetched) override
    {
        return proxyChildren_->Next(count, children, fetched);
    }
    HRESULT STDMETHODCALLTYPE Skip(ULONG count) override { return proxyChildren_->Skip(count); }
    HRESULT STDMETHODCALLTYPE Reset() override { return proxyChildren_->Reset(); }
    HRESULT STDMETHODCALLTYPE Clone(IEnumVARIANT** copy) override
    {
        return proxyChildren_->Clone(copy);
    }

    // IOleWindow: the box's own window.
    HRESULT STDMETHODCALLTYPE GetWindow(HWND* window) override
    {
        if (window == nullptr)
            return E_POINTER;
        *window = window_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL enter) override
    {
        return proxyWindow_->ContextSensitiveHelp(enter);
    }

    // IServiceProvider: the proxy's services; where it would hand out itself, this object.
    HRESULT STDMETHODCALLTYPE QueryService(REFGUID service, REFIID id, void** object) override
    {
        if (object == nullptr)
            return E_POINTER;
        ComPtr<IUnknown> given;
        const HRESULT result = proxyServices_->QueryService(
            service, id, reinterpret_cast<void**>(given.GetAddressOf()));
        *object = given.Detach();
        if (FAILED(result) || *object == nullptr)
            return result;
        ComPtr<IUnknown> identity;
        ComPtr<IUnknown> proxyIdentity;
        static_cast<IUnknown*>(*object)->QueryInterface(IID_PPV_ARGS(&identity));
        proxy_.As(&proxyIdentity);
        if (identity != proxyIdentity)
            return result;
        static_cast<IUnknown*>(*object)->Release();
        *object = nullptr;
        return QueryInterface(id, object);
    }

private:
    friend class ComObject<ViewAccessible, IAccessible, IEnumVARIANT, IOleWindow, IServiceProvider>;
    ~ViewAccessible() = default;

    HWND window_;
    ComPtr<IAccessible> proxy_;
    ComPtr<IEnumVARIANT> proxyChildren_;
    ComPtr<IOleWindow> proxyWindow_;
    ComPtr<IServiceProvider> proxyServices_;
};

} // namespace

TextBoxWin* LiveView(HWND window)
{
    DWORD process = 0;
    wchar_t name[64] = {};
    if (GetWindowThreadProcessId(window, &process) == 0 || process != GetCurrentProcessId() ||
        GetClassNameW(window, name, static_cast<int>(std::size(name))) == 0 ||
        std::wcscmp(name, TextBoxWin::ClassName()) != 0)
        return nullptr;
    return TextBoxWin::Of(window);
}

LRESULT AccessibleObjectOfView(HWND window, WPARAM flags)
{
    ComPtr<IAccessible> proxy;
    if (FAILED(CreateStdAccessibleObject(window, OBJID_CLIENT, __uuidof(IAccessible),
                                         reinterpret_cast<void**>(proxy.GetAddressOf()))))
        return 0;
    // LresultFromObject takes a reference of its own; ours goes when this returns.
    ComPtr<IAccessible> accessible;
    accessible.Attach(new (std::nothrow) ViewAccessible(window, std::move(proxy)));
    if (accessible == nullptr)
        return 0;
    return LresultFromObject(__uuidof(IAccessible), flags, accessible.Get());
}
