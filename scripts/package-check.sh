#!/usr/bin/env bash
# Installs the Debian package as a Debian user would, on a fresh Debian 12 root made with
# debootstrap from Debian's packages, and checks it there: apt pulls the dependencies; the
# programs, the manual pages and a chart work; the installed viewer's first run (under the
# window tests' Xvfb, as an ordinary user) shows the world map; apt remove leaves nothing of
# the package but its configuration file, and purge takes that too. Needs root.
# Usage: scripts/package-check.sh [PACKAGE.deb]   (default: build it with scripts/package.sh)
# ZARN_DEBIAN_MIRROR overrides the mirror (default http://deb.debian.org/debian).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$top/build
mirror=${ZARN_DEBIAN_MIRROR:-http://deb.debian.org/debian}
chart=$top/../shared/data/charts/single/14988_2.KAP
[ "$(id -u)" -eq 0 ] || { echo "package-check: needs root (debootstrap, chroot)" >&2; exit 1; }

t0=$(date +%s)
step() { echo "package-check: [$(( $(date +%s) - t0 )) s] $*"; }
deb=${1:-}
if [ -z "$deb" ]; then
  step "building the package"
  deb=$("$top/scripts/package.sh")
fi
deb=$(realpath "$deb")

root=$(mktemp -d /var/tmp/zarn-root.XXXXXX)
chmod 755 "$root"   # the root directory of the system inside: every user may enter it
cleanup() {
  mountpoint -q "$root/dev/pts" && umount "$root/dev/pts"
  mountpoint -q "$root/proc" && umount "$root/proc"
  mountpoint -q "$root/dev" && umount "$root/dev"
  # Nothing else is mounted inside: the whole root goes, and nothing outside it.
  rm -rf --one-file-system "$root"
}
trap cleanup EXIT
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LC_ALL=C.UTF-8 \
                   DEBIAN_FRONTEND=noninteractive HOME=/root "$@"; }

step "debootstrap bookworm (minbase) from $mirror"
mkdir -p "$build/debootstrap-cache"
debootstrap --variant=minbase --cache-dir="$build/debootstrap-cache" bookworm "$root" "$mirror" \
  >"$build/package-check-debootstrap.log" 2>&1 ||
  { tail -20 "$build/package-check-debootstrap.log"; exit 1; }
mount -t proc proc "$root/proc"
mount --bind /dev "$root/dev"
mount --bind /dev/pts "$root/dev/pts"
cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true
in_root apt-get update -q >/dev/null

# man-db is what a reader of manual pages has; the package itself does not need it.
step "apt-get install man-db ./$(basename "$deb")"
cp "$deb" "$root/root/"
in_root apt-get install -y -q man-db >/dev/null
in_root dpkg-query -W -f='${Package}\n' | sort >"$root/root/before.txt"
in_root apt-get install -y -q "/root/$(basename "$deb")" >"$build/package-check-apt.log" 2>&1 ||
  { tail -20 "$build/package-check-apt.log"; exit 1; }
pulled=$(in_root dpkg-query -W -f='${Package}\n' | sort | comm -13 "$root/root/before.txt" - | wc -l)
step "installed, with $((pulled - 1)) packages it depends on"

status=0
check() {  # check WHAT COMMAND...: runs COMMAND in the root and reports its first line
  local what=$1; shift
  local out
  if out=$(in_root "$@" 2>&1); then
    step "ok: $what: $(head -1 <<<"$out")"
  else
    step "FAILED: $what:"; echo "$out"; status=1
  fi
}
check "zarn --version" zarn --version
check "zarn-tool --version" zarn-tool --version
check "zarn-gpsserver --version" zarn-gpsserver --version
check "zarn-convert --version" zarn-convert --version
check "man -w zarn zarn-tool zarn-gpsserver" sh -c 'man -w zarn zarn-tool zarn-gpsserver | tr "\n" " "'
if [ -f "$chart" ]; then
  cp "$chart" "$root/root/chart.KAP"
  check "zarn-tool kap info $(basename "$chart")" sh -c 'zarn-tool kap info /root/chart.KAP | tr "\n" " "'
else
  step "FAILED: no shared chart at $chart"; status=1
fi

# The first run: the package's viewer in the root, on the window tests' Xvfb, without a
# profile, as nobody with an empty home.
step "first run of the installed viewer under Xvfb"
mkdir -p "$root/tmp/zarn-home" && chown nobody:nogroup "$root/tmp/zarn-home"
if [ -x "$build/tests/window_tests" ]; then
  if ZARN_INSTALLED_ROOT=$root ZARN_SHOT_DIR=$build/tests/shots "$build/tests/window_tests" \
       --gtest_filter='VectorMapTest.AFirstRunWithoutAProfileShowsTheInstalledWorld' \
       >"$build/package-check-first-run.log" 2>&1 &&
     grep -q '^\[  PASSED  \] 1 test' "$build/package-check-first-run.log"; then
    step "ok: first run shows the world map ($(sed -n 's/^screenshot: //p' "$build/package-check-first-run.log"))"
  else
    step "FAILED: first run:"; tail -30 "$build/package-check-first-run.log"; status=1
  fi
else
  step "FAILED: no $build/tests/window_tests (build the tests first)"; status=1
fi

# Removing: every file the package brought goes but its configuration file, which Debian
# keeps until a purge; the purge takes that too.
in_root dpkg-query -L zarn | sort >"$root/root/files.txt"
conffiles=$(in_root dpkg-query -W -f='${Conffiles}\n' zarn | awk 'NF {print $1}')
in_root apt-get remove -y -q zarn >/dev/null
left=$(while read -r f; do
         [ -e "$root$f" ] && [ ! -d "$root$f" ] && ! grep -qxF "$f" <<<"$conffiles" && echo "$f"
       done <"$root/root/files.txt" || true)
[ -e "$root/usr/share/zarn" ] && left="$left /usr/share/zarn/"
if [ -n "$left" ]; then
  step "FAILED: apt remove left:"; echo "$left" | head -20; status=1
else
  step "ok: apt remove left only $(echo $conffiles)"
fi
in_root apt-get purge -y -q zarn >/dev/null
if in_root dpkg-query -W zarn >/dev/null 2>&1 || [ -e "$root/etc/default/zarn-gpsserver" ]; then
  step "FAILED: apt purge left the package or its configuration"; status=1
else
  step "ok: apt purge left nothing of zarn"
fi
step "done: $([ $status -eq 0 ] && echo all checks passed || echo some checks FAILED)"
exit $status
