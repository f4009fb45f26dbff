#!/usr/bin/env bash
# A one-off check, not part of CI: runs the README's test command
# (scripts/test.sh) on the committed tree inside a bare Debian 12, as on a new
# machine: a debootstrap minbase with no LANG or LC_* set, which installs what
# it needs with apt-get. Needs root, debootstrap and Debian's mirror.
#
#   scripts/check-in-bare-debian.sh [CHROOT_DIR] [CPUS]
#
# CHROOT_DIR (default /srv/nupe-bookworm) is made when it holds no system yet
# and kept for the next run; CPUS (default 6) bounds what the build uses.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
root=${1:-/srv/nupe-bookworm}
cpus=${2:-6}
[ "$(id -u)" = 0 ] || { echo "check-in-bare-debian.sh: run as root" >&2; exit 2; }

if [ ! -x "$root/usr/bin/apt-get" ]; then
  debootstrap --variant=minbase bookworm "$root" http://deb.debian.org/debian
fi
cp /etc/resolv.conf "$root/etc/resolv.conf"

# The committed tree only, as a fresh clone has it.
rm -rf "$root/nupe"
mkdir "$root/nupe"
git -C "$here" archive HEAD | tar -x -C "$root/nupe"

mounted=()
cleanup() {
  local i
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount -l "${mounted[i]}" || true; done
}
trap cleanup EXIT
mount -t proc proc "$root/proc" && mounted+=("$root/proc")
mount --rbind /sys "$root/sys" && mount --make-rslave "$root/sys" && mounted+=("$root/sys")
mount --rbind /dev "$root/dev" && mount --make-rslave "$root/dev" && mounted+=("$root/dev")

# An empty environment but for PATH and HOME, and CI=true as CI runs it;
# taskset bounds nproc, and with it the build's and CTest's jobs.
cores="0-$((cpus - 1))"
taskset -c "$cores" chroot "$root" /usr/bin/env -i \
  PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin HOME=/root CI=true \
  /bin/bash -c 'cd /nupe && locale 2>&1 | head -3; bash scripts/test.sh'
