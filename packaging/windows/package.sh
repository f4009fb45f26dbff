#!/usr/bin/env bash
# Makes what a Windows user downloads, from the two Windows builds:
# nupe-<version>-setup.exe (the NSIS installer, nupe.nsi) and
# nupe-<version>-windows.zip (nupe.scr for x64 and x86, and how to install
# them by hand). The programs are stripped as shipped; the version is the
# project's, as the x86-64 build names it.
#   package.sh BUILD_X86_64 BUILD_I686 OUT_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build64=$(cd "$1" && pwd)
build32=$(cd "$2" && pwd)
mkdir -p "$3"
out=$(cd "$3" && pwd)
version=$(head -n1 "$build64/packaging/windows/version.txt")
major=${version%%.*}
minor=$((10#${version#*.}))
stage=$(mktemp -d "${TMPDIR:-/tmp}/nupe-package.XXXXXX")
trap 'rm -rf "$stage"' EXIT
mkdir -p "$stage/zip/x64" "$stage/zip/x86"

x86_64-w64-mingw32-strip -o "$stage/zip/x64/nupe.scr" "$build64/host/nupe.scr"
i686-w64-mingw32-strip -o "$stage/zip/x86/nupe.scr" "$build32/host/nupe.scr"

setup="$out/nupe-$version-setup.exe"
makensis -INPUTCHARSET UTF8 -V2 -DVERSION="$version" -DVERSION4="$major.$minor.0.0" \
  -DSCR64="$stage/zip/x64/nupe.scr" -DSCR32="$stage/zip/x86/nupe.scr" \
  -DICON="$build64/host/win32/nupe.ico" -DOUTFILE="$setup" "$here/nupe.nsi" >"$stage/makensis.log" ||
  { cat "$stage/makensis.log" >&2; exit 1; }
echo "$setup"

# The zip: the same programs, and a note in both languages. Its entries
# have one date, the source's last commit (or now), so that two builds of
# one version make the same zip.
printf '%s\r\n' "ぬぺ (Nupe) $version" '' \
  'x64\nupe.scr: 64-bit Windows / 64 ビットの Windows 用' \
  'x86\nupe.scr: 32-bit Windows / 32 ビットの Windows 用' '' \
  'インストール: nupe.scr を右クリックして「インストール」を選ぶか、' \
  'C:\Windows\System32 にコピーしてスクリーン セーバーの設定で「ぬぺ」を選びます。' \
  'Install: right-click nupe.scr and choose Install, or copy it into' \
  'C:\Windows\System32 and choose "ぬぺ" in the Screen Saver Settings.' \
  '' 'Windows Vista or later / Windows Vista 以降' >"$stage/zip/README.txt"
stamp=$(git -C "$here" log -1 --format=%cI 2>/dev/null || date -u +%Y-%m-%dT%H:%M:%SZ)
zip_file="$out/nupe-$version-windows.zip"
rm -f "$zip_file"
(cd "$stage/zip" && find . -exec touch -d "$stamp" {} + &&
  find . -type f | LC_ALL=C sort | sed 's|^\./||' | zip -q -X -D "$zip_file" -@)
echo "$zip_file"
