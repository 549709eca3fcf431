# The shipped 32-bit Windows build, cross-compiled with MinGW-w64.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_C_COMPILER i686-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER i686-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER i686-w64-mingw32-windres)
# Every processor that runs a Windows still supported has SSE2, and the encoder's block paths
# need it. On 32-bit Windows the stack is only 4-byte aligned when Windows calls back into the
# program; with SSE on, MinGW-w64's compiler realigns it in every function that needs it.
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")
# Statically linked: the executables import system DLLs only. Large-address-aware: 4 GiB of
# address space on 64-bit Windows instead of 2, for long texts. No time stamp in the header:
# the same source gives the same bytes.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -Wl,--large-address-aware -Wl,--no-insert-timestamp")
set(CMAKE_FIND_ROOT_PATH /usr/i686-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
