#!/usr/bin/env bash
# What the Windows programs import: only DLLs that every Windows has, and from
# the system's DLLs only functions that Windows Vista has already, so that the
# least Windows the README names is the real one. A function counts as
# Vista's when the SDK's own headers declare it for _WIN32_WINNT 0x0600 and it
# is none of the few later ones they declare all the same. Functions of later
# systems (the DPI calls) are looked up at run time instead. The C runtime's
# imports (msvcrt.dll, the system's own) are not checked by name.
#   windows_imports.sh CXX PROGRAM.exe...
set -uo pipefail
cxx=$1
shift
work=$(mktemp -d "${TMPDIR:-/tmp}/nupe-imports.XXXXXX")
trap 'rm -rf "$work"' EXIT

# DLLs that ship with every Windows from Vista on.
allowed=" advapi32.dll comctl32.dll comdlg32.dll ddraw.dll gdi32.dll kernel32.dll msvcrt.dll shell32.dll user32.dll "
# Declared by the headers for Vista although later systems brought them.
later=" TryAcquireSRWLockExclusive TryAcquireSRWLockShared GetSystemTimePreciseAsFileTime GetCurrentProcessorNumberEx
  GetLogicalProcessorInformationEx SetDefaultDllDirectories AddDllDirectory RemoveDllDirectory CreateFile2
  WaitOnAddress WakeByAddressSingle WakeByAddressAll GetDpiForWindow GetDpiForSystem SetProcessDpiAwarenessContext
  SetThreadDpiAwarenessContext AdjustWindowRectExForDpi GetSystemMetricsForDpi SystemParametersInfoForDpi
  EnableNonClientDpiScaling GetDpiForMonitor SetProcessDpiAwareness ChangeWindowMessageFilterEx "

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

for program in "$@"; do
  name=$(basename "$program")
  case $(file -b "$program") in
    *x86-64*) objdump=x86_64-w64-mingw32-objdump ;;
    *80386*) objdump=i686-w64-mingw32-objdump ;;
    *) fail "$name is no Windows program: $(file -b "$program")"; continue ;;
  esac
  # "DLL:function" for every import by name.
  "$objdump" -p "$program" | awk '
    /DLL Name:/ { dll = tolower($3); next }
    /^$/ { if (dll != "" && seen) dll = "" }
    dll != "" && NF >= 3 && $1 ~ /^[0-9a-f]+$/ && $2 ~ /^[0-9]+$/ { print dll ":" $3; seen = 1 }
  ' | sort -u >"$work/$name.imports"
  [ -s "$work/$name.imports" ] || { fail "$name: no imports found"; continue; }
  while read -r dll; do
    [[ $allowed == *" $dll "* ]] || fail "$name imports $dll, which not every Windows has"
  done < <(cut -d: -f1 "$work/$name.imports" | sort -u)
  functions=$(grep -v '^msvcrt.dll:' "$work/$name.imports" | cut -d: -f2 | sort -u)
  for f in $functions; do
    [[ $later == *" $f "* ]] && fail "$name imports $f, which Vista does not have"
  done
  {
    printf '#define WIN32_LEAN_AND_MEAN\n#include <windows.h>\n#include <commctrl.h>\n#include <commdlg.h>\n'
    printf '#include <ddraw.h>\n#include <shellapi.h>\n#include <excpt.h>\n'
    for f in $functions; do printf 'const void* p_%s = reinterpret_cast<const void*>(&%s);\n' "$f" "$f"; done
  } >"$work/$name.cpp"
  if ! "$cxx" -D_WIN32_WINNT=0x0600 -DWINVER=0x0600 -fsyntax-only "$work/$name.cpp" 2>"$work/$name.err"; then
    fail "$name imports functions the headers give Vista no declaration of:"
    grep -o "‘[A-Za-z0-9_]*’ was not declared" "$work/$name.err" | sort -u >&2
  fi
  echo "$name: $(cut -d: -f1 "$work/$name.imports" | sort | uniq -c | awk '{printf "%s %s, ", $2, $1}')" \
    "$(wc -l <"$work/$name.imports") functions"
done

[ $failures = 0 ] || exit 1
echo "the Windows programs import what Vista has"
