#!/usr/bin/env bash
# Installs what is missing, builds the program, prepares work-folder/ (a sample database and the alarm
# sound, unless they are there already) and starts the program in it.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
# shellcheck source=packages.sh
source scripts/packages.sh

install_missing "${RUN_PACKAGES[@]}"

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORVELANT_BUILD_TESTS=OFF
cmake --build build

mkdir -p work-folder
if [ ! -e work-folder/Korvelant.mdb ]; then
  build/tools/korvelant-db/korvelant-db init --sample work-folder/Korvelant.mdb
fi
if [ ! -e work-folder/Alarm1.wav ]; then
  if [ -e assets/Alarm1.wav ]; then
    cp assets/Alarm1.wav work-folder/
  else
    echo "assets/Alarm1.wav is missing: the limit alarm will have no sound" >&2
  fi
fi

cd work-folder
# Turkish number and date formats, also where glibc has no Turkish locale.
exec env LANG=tr_TR.UTF-8 LC_ALL=tr_TR.UTF-8 "$root/build/src/Korvelant"
