#include "AutomationCore.h"

#include <string>

namespace
{

using ReturnRawElementProviderFunction = LRESULT(WINAPI*)(HWND, WPARAM, LPARAM,
                                                          IRawElementProviderSimple*);
using HostProviderFromHwndFunction = HRESULT(WINAPI*)(HWND, IRawElementProviderSimple**);
using RaiseAutomationEventFunction = HRESULT(WINAPI*)(IRawElementProviderSimple*, EVENTID);
using ClientsAreListeningFunction = BOOL(WINAPI*)();
using NotSupportedValueFunction = HRESULT(WINAPI*)(IUnknown**);

struct Functions
{
    ReturnRawElementProviderFunction returnRawElementProvider = nullptr;
    HostProviderFromHwndFunction hostProviderFromHwnd = nullptr;
    RaiseAutomationEventFunction raiseAutomationEvent = nullptr;
    ClientsAreListeningFunction clientsAreListening = nullptr;
    NotSupportedValueFunction notSupportedValue = nullptr;

    bool Complete() const
    {
        return returnRawElementProvider != nullptr && hostProviderFromHwnd != nullptr &&
               raiseAutomationEvent != nullptr && clientsAreListening != nullptr &&
               notSupportedValue != nullptr;
    }
};

Functions functions;
bool loaded = false;

template <typename Function> void Find(HMODULE module, const char* name, Function& function)
{
    // Through a pointer to a function of no parameters, which any function pointer converts to
    // and from without a warning.
    function =
        reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

} // namespace

namespace AutomationCore
{

bool Load()
{
    if (loaded)
        return true;
    // From the system folder only: a DLL of that name beside the program is not the system's.
    // By its full path, which every version of the system takes.
    wchar_t folder[MAX_PATH] = {};
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return false;
    const HMODULE module =
        LoadLibraryW((std::wstring(folder, length) + L"\\uiautomationcore.dll").c_str());
    if (module == nullptr)
        return false;
    Functions found;
    Find(module, "UiaReturnRawElementProvider", found.returnRawElementProvider);
    Find(module, "UiaHostProviderFromHwnd", found.hostProviderFromHwnd);
    Find(module, "UiaRaiseAutomationEvent", found.raiseAutomationEvent);
    Find(module, "UiaClientsAreListening", found.clientsAreListening);
    Find(module, "UiaGetReservedNotSupportedValue", found.notSupportedValue);
    if (!found.Complete())
    {
        FreeLibrary(module);
        return false;
    }
    // Kept for the life of the process, as the providers it was given may be.
    functions = found;
    loaded = true;
    return true;
}

bool Loaded()
{
    return loaded;
}

bool ClientsListening()
{
    return loaded && functions.clientsAreListening() != FALSE;
}

LRESULT ReturnRawElementProvider(HWND window, WPARAM wParam, LPARAM lParam,
                                 IRawElementProviderSimple* provider)
{
    return functions.returnRawElementProvider(window, wParam, lParam, provider);
}

HRESULT HostProviderFromHwnd(HWND window, IRawElementProviderSimple** provider)
{
    return functions.hostProviderFromHwnd(window, provider);
}

HRESULT RaiseAutomationEvent(IRawElementProviderSimple* provider, EVENTID event)
{
    return functions.raiseAutomationEvent(provider, event);
}

HRESULT NotSupportedValue(IUnknown** value)
{
    return functions.notSupportedValue(value);
}

} // namespace AutomationCore
