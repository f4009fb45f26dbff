#!/usr/bin/env bash
# The Windows installer under Wine, as a user (or an administrator) runs it,
# on the private Xvfb of run-test.sh: the silent install puts the nupe.scr
# that fits the system where Windows lists screen savers and registers its
# uninstaller; the saver then runs from the installed copy; the silent
# uninstall removes everything the install put in place and keeps the
# user's settings, unless asked to remove them too. On 64-bit Windows (a
# prefix with its 32-bit side, as 64-bit Windows has) the 64-bit nupe.scr
# goes to the 64-bit system folder; on 32-bit Windows the 32-bit one to the
# only one. The zip holds both programs.
#   wine_install.sh 64|32 SETUP_EXE ZIP FORMS_PROBE_EXE
here=$(cd "$(dirname "$0")" && pwd)
. "$here/wine_env.sh"
bits=$1
setup=$2
zip_file=$3
probe=$4
work=$wine_work
shots="${NUPE_BINARY_DIR:-$work}/tests/windows/screens"
mkdir -p "$shots"
# The installer is a 32-bit program on either system: Wine runs it with its
# 32-bit side (wine32, Debian's i386 architecture).
if [ ! -x /usr/lib/wine/wine ]; then
  echo "SKIPPED: no 32-bit Wine (scripts/install-deps.sh installs wine32:i386)" >&2
  exit 77
fi
[ "$bits" = 32 ] && export WINEARCH=win32
wine_start

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
drive=$WINEPREFIX/drive_c
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Nupe'
desktop_key='HKCU\Control Panel\Desktop'
section='HKCU\Software\Tamvek\NupeScr'

# What an install may touch: the system folders and the programs' folders,
# and the registry's uninstall list and current screen saver.
snapshot() {
  (cd "$drive" && find windows/system32 windows/syswow64 'Program Files' 'Program Files (x86)' \
    -maxdepth 2 2>/dev/null | LC_ALL=C sort)
  wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' "${view[@]}" 2>/dev/null | tr -d '\r' |
    grep -i nupe
  wine reg query "$desktop_key" /v SCRNSAVE.EXE 2>/dev/null | tr -d '\r' | grep -i scrnsave
}
# The registry as the system's own programs see it: its 64-bit view on
# 64-bit Windows. (`wine` starts the 32-bit reg.exe there.)
view=()
[ "$bits" = 64 ] && view=(/reg:64)
value_of() {  # value_of KEY NAME: the data of a value (a number in decimal), in UTF-8
  rm -f "$work/export.reg"
  wine reg export "$1" "$(winepath -w "$work/export.reg")" "${view[@]}" /y >/dev/null 2>&1 || return 0
  iconv -f UTF-16LE -t UTF-8 "$work/export.reg" | tr -d '\r' | python3 -c '
import re, sys
name = sys.argv[1].lower()
for line in sys.stdin:
    m = re.match(r"\"((?:[^\"\\]|\\.)*)\"=(.*)$", line.strip().lstrip("\ufeff"))
    if not m or m.group(1).replace("\\\\", "\\").lower() != name:
        continue
    data = m.group(2)
    if data.startswith("dword:"):
        print(int(data[6:], 16))
    elif data.startswith("\""):
        print(data[1:-1].replace("\\\"", "\"").replace("\\\\", "\\"))
' "$2"
}
share() { convert "$work/$1.png" -fill white -opaque "$2" -fill black +opaque white -format '%[fx:mean]' info:; }
above() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a > b) }'; }

# The zip: nupe.scr for each system and the note (checked once).
if [ "$bits" = 64 ]; then
  unzip -Z1 "$zip_file" | LC_ALL=C sort | tr '\n' ' ' >"$work/zip.txt"
  [ "$(cat "$work/zip.txt")" = "README.txt x64/nupe.scr x86/nupe.scr " ] || fail "the zip holds: $(cat "$work/zip.txt")"
  unzip -q -d "$work/zip" "$zip_file"
  file -b "$work/zip/x64/nupe.scr" | grep -q x86-64 || fail "x64/nupe.scr is $(file -b "$work/zip/x64/nupe.scr")"
  file -b "$work/zip/x86/nupe.scr" | grep -q 80386 || fail "x86/nupe.scr is $(file -b "$work/zip/x86/nupe.scr")"
fi

before=$(snapshot)

# 1. The silent install, as an administrator runs it: exit code 0.
wine "$setup" /S
rc=$?
wineserver -w
[ "$rc" = 0 ] || fail "the silent install ended with $rc"
if [ "$bits" = 64 ]; then
  installed=$drive/windows/system32/nupe.scr want=x86-64
  [ -e "$drive/windows/syswow64/nupe.scr" ] && fail "the install put nupe.scr in the 32-bit system folder too"
  program_files=$drive/Program\ Files/Nupe
else
  installed=$drive/windows/system32/nupe.scr want=80386
  program_files=$drive/Program\ Files/Nupe
fi
if [ ! -s "$installed" ]; then
  fail "no nupe.scr in the system folder"
else
  file -b "$installed" | grep -q "$want" || fail "the installed nupe.scr is $(file -b "$installed"), not $want"
fi
[ -s "$program_files/uninstall.exe" ] || fail "no uninstaller in $program_files"

# The uninstall list: name, version, size, icon, how to uninstall (in the
# system's own view of the registry).
for want in "DisplayName=ぬぺ (Nupe)" "DisplayVersion=1.02" "Publisher=Tamvek" \
    'DisplayIcon=C:\windows\system32\nupe.scr,0' 'UninstallString="C:\Program Files\Nupe\uninstall.exe"' \
    'QuietUninstallString="C:\Program Files\Nupe\uninstall.exe" /S'; do
  got=$(value_of "$uninstall_key" "${want%%=*}")
  [ "${got,,}" = "${want#*=}" ] || [ "$got" = "${want#*=}" ] || fail "${want%%=*} is '$got', not '${want#*=}'"
done
size=$(value_of "$uninstall_key" EstimatedSize)
{ [ -n "$size" ] && [ $((size)) -ge 500 ] && [ $((size)) -le 5000 ]; } || fail "EstimatedSize is '$size' KB"
if [ "$bits" = 64 ]; then
  wine reg query "$uninstall_key" /reg:32 >/dev/null 2>&1 && fail "the uninstaller is listed in the 32-bit view"
fi
# Offered and taken silently: Nupe is the current screen saver.
got=$(value_of "$desktop_key" SCRNSAVE.EXE)
[ "${got,,}" = 'c:\windows\system32\nupe.scr' ] || fail "SCRNSAVE.EXE is '$got'"

# What Explorer shows of the installed program and of the installer: the
# icon and the version information (64-bit prefix: the probe is 64-bit).
if [ "$bits" = 64 ]; then
  wine "$probe" version 'C:\windows\system32\nupe.scr' | tr -d '\r' >"$work/scr-version.txt"
  # NSIS gives each language a version resource of its own, and the
  # system shows the one of its language: the English one on an English
  # system; the Japanese one is looked for in the file.
  LC_MESSAGES=en_US.UTF-8 wine "$probe" version "$(winepath -w "$setup")" | tr -d '\r' >"$work/setup-version.txt"
  for want in "icons 1" "version 1.2.0.0" "0411 ProductName ぬぺ" "0411 FileDescription ぬぺ" \
      "0411 ProductVersion 1.02" "0409 ProductName Nupe" "0409 FileDescription Nupe screen saver"; do
    grep -qx "$want" "$work/scr-version.txt" || fail "nupe.scr lacks '$want': $(tr '\n' '|' <"$work/scr-version.txt")"
  done
  for want in "version 1.2.0.0" "0409 ProductName Nupe" "0409 FileDescription Nupe screen saver setup"; do
    grep -qx "$want" "$work/setup-version.txt" || fail "the installer lacks '$want': $(tr '\n' '|' <"$work/setup-version.txt")"
  done
  python3 - "$setup" <<'PY' || fail "the installer has no Japanese version resource"
import sys
data = open(sys.argv[1], "rb").read()
block = data.find("041103a4".encode("utf-16-le"))
sys.exit(0 if block >= 0 and all(data.find(t.encode("utf-16-le"), block) >= 0 for t in ("ぬぺ のセットアップ", "ぬぺ")) else 1)
PY
  grep -q '^icons [1-9]' "$work/setup-version.txt" || fail "the installer has no icon"
fi

# 2. The saver from the installed copy, as the system starts it: the crowd
# on black until a key ends it, with exit code 0.
# The 64-bit loader for the 64-bit copy (`wine` is the 32-bit one, whose
# view of the system folder is the 32-bit one).
loader=wine
[ "$bits" = 64 ] && [ -x /usr/lib/wine/wine64 ] && loader=/usr/lib/wine/wine64
( "$loader" "$installed" /s >"$work/saver.log" 2>&1; echo $? >"$work/saver.rc" ) &
seen=0
for _ in $(seq 1 120); do
  sleep 0.5
  [ -s "$work/saver.rc" ] && break
  import -window root "$work/saver.png"
  if above "$(share saver black)" 0.9 && above "$(share saver white)" 0.0005; then
    seen=1
    break
  fi
done
cp "$work/saver.png" "$shots/wine-installed-saver-$bits.png" 2>/dev/null
[ $seen = 1 ] || fail "the installed saver showed no crowd ($(tail -n 3 "$work/saver.log" 2>/dev/null))"
rc=running
for _ in $(seq 1 20); do
  xdotool key space
  rc=$(wine_wait_exit saver 1)
  [ "$rc" = running ] || break
done
[ "$rc" = 0 ] || fail "the installed saver ended with '$rc'"
wineserver -w
# The user's settings, which the uninstall keeps.
wine reg add "$section" /v Count /t REG_SZ /d 77 /f >/dev/null 2>&1

# 3. The silent uninstall: everything the install put in place goes, the
# settings stay.
wine "$program_files/uninstall.exe" /S
wineserver -w
after=$(snapshot)
if [ "$before" != "$after" ]; then
  fail "the uninstall left things behind:"
  diff <(echo "$before") <(echo "$after") >&2
fi
[ "$(value_of "$section" Count)" = 77 ] || fail "the uninstall removed the user's settings"

# 4. Asked to, the uninstall removes the settings too.
wine "$setup" /S
wineserver -w
wine "$program_files/uninstall.exe" /S /REMOVESETTINGS
wineserver -w
[ "$before" = "$(snapshot)" ] || fail "the second uninstall left things behind"
wine reg query 'HKCU\Software\Tamvek' >/dev/null 2>&1 && fail "/REMOVESETTINGS left the settings"

[ $failures = 0 ] || exit 1
echo "the installer under Wine ($bits-bit Windows): install, saver, uninstall all as they should be"
