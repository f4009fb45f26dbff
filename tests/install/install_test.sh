#!/usr/bin/env bash
# `cmake --install` into a fresh prefix: exactly the files of
# installed-files.txt, both desktop entries valid and saying what menus and
# screen-saver managers read, XScreenSaver's page well-formed and offering
# exactly the hosted mode's options, a manual page that formats cleanly, and
# an icon whose SVG draws what its PNGs show.
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"

prefix="$WORK/prefix"
cmake --install "$NUPE_BINARY_DIR" --prefix "$prefix" >"$WORK/install.log" 2>&1 ||
  { cat "$WORK/install.log" >&2; echo "cmake --install failed" >&2; exit 1; }

if diff -u <(expected_files) <(listed_files "$prefix"); then
  pass "installs exactly the expected files"
else
  fail "the installed files differ from installed-files.txt (- expected, + installed)"
fi
if [ -x "$prefix/libexec/xscreensaver/nupe" ] && [ "$prefix/libexec/xscreensaver/nupe" -ef "$prefix/bin/nupe" ]; then
  pass "the link for the screen-saver managers leads to the program"
else
  fail "libexec/xscreensaver/nupe does not lead to bin/nupe"
fi

# The installed program finds its Qt windows' library: without a display the
# dialog loads it and then says it has no display.
out=$(env -u DISPLAY -u WAYLAND_DISPLAY "$prefix/bin/nupe" /c 2>&1)
if grep -q 'needs a Wayland or X11 display' <<<"$out"; then
  pass "the installed program loads its Qt library"
else
  fail "the installed program's /c says: $out"
fi

# Desktop entries: valid (hints are fine), and the keys that matter.
apps="$prefix/share/applications"
for entry in "$apps/nupe.desktop" "$apps/screensavers/nupe.desktop"; do
  if out=$(desktop-file-validate "$entry" 2>&1) && ! grep -qE ': (error|warning):' <<<"$out"; then
    pass "${entry#"$prefix"/} validates"
  else
    fail "${entry#"$prefix"/} does not validate: $out"
  fi
done
key() { sed -n "s/^$2=//p" "$1"; }
while IFS='|' read -r file name want; do
  got=$(key "$apps/$file" "$name")
  if [ "$got" = "$want" ]; then
    pass "$file: $name=$want"
  else
    fail "$file: $name is '$got', not '$want'"
  fi
done <<'EOF'
nupe.desktop|Name|Nupe
nupe.desktop|Name\[ja\]|ぬぺ
nupe.desktop|Exec|nupe /c
nupe.desktop|Icon|nupe
nupe.desktop|Type|Application
screensavers/nupe.desktop|Name|Nupe
screensavers/nupe.desktop|Exec|nupe --root
screensavers/nupe.desktop|TryExec|nupe
screensavers/nupe.desktop|Categories|Screensaver;
EOF

# XScreenSaver's settings page: well-formed, for the program "nupe", and its
# controls put exactly the hosted mode's options on the command line.
xml="$prefix/share/xscreensaver/config/nupe.xml"
if xmllint --noout "$xml"; then
  pass "nupe.xml is well-formed"
else
  fail "nupe.xml is not well-formed"
fi
if [ "$(xmllint --xpath 'string(/screensaver/@name)' "$xml")" = nupe ]; then
  pass "nupe.xml names the program nupe"
else
  fail "nupe.xml does not name the program nupe"
fi
offered=$(xmllint --xpath '//@arg | //@arg-set | //@arg-unset' "$xml" | sed -E 's/^ *arg(-set|-unset)?="([^"]*)"/\2/' | sort)
expected_args=$(sort <<'EOF'
--root
--count 50 --speed 2 --figure-color &quot;#FFFFFF&quot; --snore-color &quot;#00FFFF&quot; --outline-color &quot;#808080&quot; --background &quot;#000000&quot;
--count %
--speed %
--direction both
--direction right
--direction left
--outline
--no-outline
--desktop
--no-desktop
--figure-color %
--snore-color %
--outline-color %
--background %
--scale 2
--scale 3
--scale 4
--scale auto
EOF
)
if [ "$offered" = "$expected_args" ]; then
  pass "nupe.xml offers exactly the hosted options"
else
  fail "nupe.xml offers other options: $(diff <(echo "$expected_args") <(echo "$offered") | tr '\n' ' ')"
fi

# The manual page formats without a warning and names every mode and option.
man6="$WORK/nupe.6"
gzip -dc "$prefix/share/man/man6/nupe.6.gz" >"$man6" || fail "nupe.6.gz does not uncompress"
warnings=$(groff -man -ww -z -K utf8 "$man6" 2>&1)
if [ -z "$warnings" ]; then
  pass "nupe.6 formats cleanly"
else
  fail "nupe.6: $warnings"
fi
text=$(groff -man -Tutf8 -K utf8 "$man6" 2>/dev/null | sed 's/.\x08//g')
for word in /s /c /p /a --root -root --window-id -window-id --count --speed --direction \
            --outline --no-outline --figure-color --snore-color --outline-color --background --desktop \
            --no-desktop --scale --help --version \
            FILES ENVIRONMENT XSCREENSAVER_WINDOW NUPE_REGISTRY "EXIT STATUS"; do
  grep -qF -- "$word" <<<"$text" || fail "nupe.6 does not mention $word"
done

# Icons: each PNG of the size its folder names, and the SVG, drawn by the
# renderer desktops use, close to the 256-pixel PNG.
icons="$prefix/share/icons/hicolor"
for png in "$icons"/*x*/apps/nupe.png; do
  size=$(basename "$(dirname "$(dirname "$png")")")
  got=$(identify -format '%wx%h' "$png" 2>/dev/null)
  [ "$got" = "$size" ] || fail "${png#"$prefix"/} is $got"
done
rsvg-convert -w 256 -h 256 "$icons/scalable/apps/nupe.svg" -o "$WORK/svg-256.png" ||
  fail "nupe.svg does not render"
rmse=$(compare -metric RMSE "$WORK/svg-256.png" "$icons/256x256/apps/nupe.png" null: 2>&1 |
       sed -E 's/.*\(([0-9.e-]+)\).*/\1/')
if awk -v e="$rmse" 'BEGIN { exit !(e + 0 < 0.02) }'; then
  pass "nupe.svg draws the 256-pixel icon (RMSE $rmse)"
else
  fail "nupe.svg and the 256-pixel icon differ (RMSE $rmse)"
fi

finish
