#pragma once

// EnumThreadWindows with a lambda, on i686 as on x86_64. x86_64 has one calling convention;
// i686 calls its window callbacks as stdcall, and a lambda converts only to a function of the
// compiler's default, cdecl. Forced into the window driver by the i686 build until the driver
// passes a CALLBACK function of its own.

#include <windows.h>

namespace LambdaEnumProc
{

struct Call
{
    BOOL (*callback)(HWND, LPARAM);
    LPARAM data;
};

inline BOOL CALLBACK Forward(HWND window, LPARAM call)
{
    const Call& forwarded = *reinterpret_cast<const Call*>(call);
    return forwarded.callback(window, forwarded.data);
}

} // namespace LambdaEnumProc

inline BOOL EnumThreadWindows(DWORD thread, BOOL (*callback)(HWND, LPARAM), LPARAM data)
{
    LambdaEnumProc::Call call{callback, data};
    return EnumThreadWindows(thread, LambdaEnumProc::Forward, reinterpret_cast<LPARAM>(&call));
}
