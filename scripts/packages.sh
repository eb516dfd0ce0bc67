# The Debian 12 packages the program needs, and those the tests need as well; sourced by run.sh and
# test.sh, so the list lives here only.

RUN_PACKAGES=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-qpa-plugins libqt6sql6-sqlite qt6-multimedia-dev libqt6multimedia6
  qt6-charts-dev libqt6sql6-psql
  libsqlite3-dev sqlite3 libpq-dev libsodium-dev libssl-dev libxcb1-dev
  fonts-wine fonts-dejavu-core locales qt6-translations-l10n
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good
)

TEST_PACKAGES=(
  xvfb openbox xdotool x11-xkb-utils x11-utils faketime python3
  libgtest-dev libbenchmark-dev clang-14 libclang-rt-14-dev
  postgresql poppler-utils lintian dpkg-dev fakeroot imagemagick desktop-file-utils
  iproute2
)

# Installs those of the given packages that dpkg does not show as installed.
install_missing() {
  local missing=() package
  for package in "$@"; do
    if ! dpkg -s "$package" 2>/dev/null | grep -q '^Status: install ok installed$'; then
      missing+=("$package")
    fi
  done
  if [ "${#missing[@]}" -eq 0 ]; then
    return 0
  fi
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    sudo=(sudo)
  fi
  echo "Installing: ${missing[*]}"
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -y install "${missing[@]}"
}
