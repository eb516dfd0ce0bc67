#!/usr/bin/env bash
# The Debian package, as a café gets it: built by scripts/package.sh, checked by lintian (an error
# fails), installed on this machine with apt, started from the launcher of the menu entry under a
# private X server with a temporary HOME, and removed again at the end, also when a step fails.
# Needs root or sudo, since it installs into /usr.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
cd "$root"

sudo=()
if [ "$(id -u)" -ne 0 ]; then
  sudo=(sudo)
fi
apt_get() {
  flock /tmp/apt.lock "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get "$@"
}

for tool in lintian desktop-file-validate python3 setpriv; do
  if ! command -v "$tool" >/dev/null; then
    echo "the package check needs $tool (scripts/test.sh installs the test packages)" >&2
    exit 1
  fi
done

scripts/package.sh
shopt -s nullglob
debs=(korvelant_*_amd64.deb)
if [ "${#debs[@]}" -ne 1 ]; then
  echo "expected one korvelant_*_amd64.deb, found ${#debs[@]}" >&2
  exit 1
fi
deb="${debs[0]}"

echo "lintian $deb"
lintian --fail-on error --display-info "$deb"

if dpkg -s korvelant >/dev/null 2>&1; then
  echo "korvelant is installed already; this check installs its own package and removes it" >&2
  exit 1
fi
remove_package() {
  apt_get -y purge korvelant >/dev/null || echo "could not remove the package korvelant" >&2
}
trap remove_package EXIT
apt_get -y install "./$deb"

for path in /usr/bin/Korvelant /usr/bin/korvelant-db /usr/bin/korvelant \
  /usr/share/applications/korvelant.desktop /usr/share/icons/hicolor/48x48/apps/korvelant.png \
  /usr/share/korvelant/Alarm1.wav /usr/lib/korvelant/korvelant-alarm.so /usr/share/man/man1/korvelant-db.1.gz; do
  if [ ! -e "$path" ]; then
    echo "the package installed no $path" >&2
    exit 1
  fi
done
desktop-file-validate /usr/share/applications/korvelant.desktop

# Root may write into /usr/bin, an operator may not: the programs run as an unprivileged user.
user=()
if [ "$(id -u)" -eq 0 ]; then
  user=(--user nobody)
fi
env LANG=tr_TR.UTF-8 LC_ALL=tr_TR.UTF-8 TZ=Europe/Istanbul QT_LOGGING_RULES='qt.multimedia*=false' \
  python3 tests/e2e/run_scenario.py --program /usr/bin/Korvelant --db-tool /usr/bin/korvelant-db \
  --artifacts build-package/screenshots --budget 150 "${user[@]}" installed
