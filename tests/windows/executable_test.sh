#!/usr/bin/env bash
# The shipped Kelvorn.exe as Windows sees it before it runs: a 32-bit, large-address-aware GUI
# program without a time stamp that imports only system DLLs and carries exactly its icon,
# manifest and stored layout.
#   executable_test.sh path/to/Kelvorn.exe    (needs MinGW-w64 binutils and icoutils)
set -euo pipefail
exe=$1
source "$(dirname "$0")/../check.sh"

headers=$(i686-w64-mingw32-objdump -p "$exe")
check "32-bit x86" "pei-i386" "$(sed -n 's/.*file format //p' <<<"$headers")"
# 4 GiB of address space on 64-bit Windows instead of 2.
check "large-address-aware" "large address aware" "$(grep -o 'large address aware' <<<"$headers")"
check "no time stamp" "Thu Jan  1 00:00:00 1970" "$(sed -n 's/^Time\/Date[[:space:]]*//p' <<<"$headers")"
check "GUI subsystem" "00000002 (Windows GUI)" "$(sed -n 's/^Subsystem[[:space:]]*//p' <<<"$headers" | tr -s '\t ' ' ')"
check "system DLLs only" "COMCTL32.DLL GDI32.dll IMM32.DLL KERNEL32.dll msvcrt.dll OLEACC.dll OLEAUT32.dll USER32.dll USP10.dll UxTheme.dll" \
  "$(sed -n 's/.*DLL Name: //p' <<<"$headers" | sort -f | tr '\n' ' ' | sed 's/ $//')"
# It keeps nothing of its own: no registry key, environment variable or command line is read.
# (The C runtime's start-up takes the arguments for main, which ignores them.)
check "no registry, environment or command line" "" \
  "$(grep -E -o '\b(Reg[A-Z][A-Za-z]*|_?w?getenv|GetEnvironmentVariable[AW]?|GetCommandLine[AW]?|CommandLineToArgvW)\b' <<<"$headers" | sort -u | tr '\n' ' ' | sed 's/ $//')"

resources=$(wrestool -l "$exe" | sed -E 's/ ?(offset|size)=0?x?[0-9a-f]+//g')
check "resources" "--type=3 --name=1 --language=2052 [type=icon]
--type=3 --name=2 --language=2052 [type=icon]
--type=3 --name=3 --language=2052 [type=icon]
--type=3 --name=4 --language=2052 [type=icon]
--type=3 --name=5 --language=2052 [type=icon]
--type=10 --name='TFORM1' --language=0 [type=rcdata]
--type=14 --name='MAINICON' --language=2052 [type=group_icon]
--type=24 --name=1 --language=2052 []" "$resources"

source_dir=$(dirname "$0")/../..
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
wrestool -x --raw --type=10 --name=TFORM1 "$exe" >"$scratch/layout"
check "stored layout" "same" "$(cmp -s "$scratch/layout" "$source_dir/app/Unit1.dfm" && echo same)"
wrestool -x --raw --type=24 --name=1 "$exe" >"$scratch/manifest"
check "manifest" "same" "$(cmp -s "$scratch/manifest" "$source_dir/resources/kelvorn.manifest" && echo same)"
wrestool -x --type=group_icon --name=MAINICON "$exe" -o "$scratch/main.ico"
check "icon images: 16, 24, 32, 48 and 256, all 32 bits" \
  "16x16x32 24x24x32 32x32x32 48x48x32 256x256x32" \
  "$(icotool -l "$scratch/main.ico" | sed -E 's/.*--width=([0-9]+) --height=([0-9]+) --bit-depth=([0-9]+).*/\1x\2x\3/' | tr '\n' ' ' | sed 's/ $//')"
check "256 stored as PNG" "PNG" "$(wrestool -x --raw --type=3 --name=5 "$exe" | head -c 4 | tail -c 3)"

# The zip handed out: the program, byte for byte, and its read-me, nothing else.
zip=$(realpath "$(dirname "$exe")/Kelvorn.zip")
unpacked=$(mktemp -d)
(cd "$unpacked" && cmake -E tar xf "$zip")
check "zip contents" "Kelvorn.exe ReadMe.txt" "$(cd "$unpacked" && ls | tr '\n' ' ' | sed 's/ $//')"
check "zip holds this program" "same" "$(cmp -s "$exe" "$unpacked/Kelvorn.exe" && echo same || echo differs)"
rm -rf "$unpacked"
report
