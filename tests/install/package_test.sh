#!/usr/bin/env bash
# The Debian package made by `cpack -G DEB` from the install rules: its
# metadata, the libraries dpkg-shlibdeps found for it, and exactly the files
# of installed-files.txt under /usr; and lintian finds nothing to say.
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"

out="$WORK/deb"
mkdir -p "$out"
(cd "$WORK" && cpack -G DEB --config "$NUPE_BINARY_DIR/CPackConfig.cmake" -B "$out") >"$WORK/cpack.log" 2>&1 ||
  { cat "$WORK/cpack.log" >&2; echo "cpack failed" >&2; exit 1; }
debs=("$out"/*.deb)
{ [ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ]; } || { echo "cpack made no single .deb: ${debs[*]}" >&2; exit 1; }
deb=${debs[0]}
field() { dpkg-deb -f "$deb" "$1"; }

version=$(sed -nE 's/^project\(Nupe VERSION ([0-9.]+).*/\1/p' "$NUPE_SOURCE_DIR/CMakeLists.txt")
arch=$(dpkg --print-architecture)
if [ "$(basename "$deb")" = "nupe_${version}_${arch}.deb" ]; then
  pass "file name $(basename "$deb")"
else
  fail "file name $(basename "$deb"), not nupe_${version}_${arch}.deb"
fi
while IFS='|' read -r name want; do
  got=$(field "$name")
  if [ "$got" = "$want" ]; then
    pass "$name: $want"
  else
    fail "$name is '$got', not '$want'"
  fi
done <<EOF
Package|nupe
Version|$version
Architecture|$arch
Section|x11
Priority|optional
EOF
if [ -n "$(field Maintainer)" ] && [ -n "$(field Description)" ]; then
  pass "Maintainer and Description set"
else
  fail "Maintainer or Description missing"
fi

# The libraries come from dpkg-shlibdeps (with versions), the font from the
# rules, and Qt's Wayland plugin for the dialog on Wayland; each is one
# entry of the list.
depends=$(field Depends | tr ',' '\n' | sed -E 's/^ +//; s/ .*//')
for package in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libx11-6 libxext6 libxrandr2 libxss1 \
  libwayland-client0 libxkbcommon0 fonts-ipafont-gothic qt6-wayland; do
  grep -qx "$package" <<<"$depends" || fail "Depends lacks $package: $(field Depends)"
done
# Qt's translations, for Qt's own dialogs in Japanese.
if [ "$(field Recommends)" = qt6-translations-l10n ]; then
  pass "Recommends qt6-translations-l10n"
else
  fail "Recommends: $(field Recommends)"
fi
if grep -qE 'libqt6widgets6 \(>= [0-9]' <<<"$(field Depends)"; then
  pass "Depends computed by dpkg-shlibdeps: $(field Depends)"
else
  fail "Depends has no versioned libraries"
fi

# The files, as the package would put them under /usr.
listing=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { $1 = $2 = $3 = $4 = $5 = ""; sub(/^ +/, ""); print }' |
          sed 's|^\./usr/||' | sort)
if diff -u <(expected_files) <(echo "$listing"); then
  pass "the package holds exactly the expected files"
else
  fail "the package's files differ from installed-files.txt (- expected, + packaged)"
fi

# Debian's own checks: no error, no warning (root is told it is not
# recommended; that line is not about the package).
if ! command -v lintian >/dev/null; then
  fail "lintian is not installed (scripts/install-deps.sh installs it)"
else
  said=$(lintian --tag-display-limit 0 --fail-on error,warning "$deb" 2>&1)
  rc=$?
  said=$(grep -v 'root privileges' <<<"$said" | tr '\n' ' ')
  if [ "$rc" = 0 ]; then pass "lintian: no error, no warning ${said}"; else fail "lintian: $said"; fi
fi
changelog=$(dpkg-deb --fsys-tarfile "$deb" | tar -xOf - ./usr/share/doc/nupe/changelog.gz | gzip -dc | head -n1)
if [ "$changelog" = "nupe ($version) unstable; urgency=medium" ]; then
  pass "the changelog is of version $version"
else
  fail "the changelog begins '$changelog'"
fi

finish
