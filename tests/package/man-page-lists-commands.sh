#!/bin/sh
# Every command that korvelant-db's usage text lists has its entry in the manual page.
#   man-page-lists-commands.sh KORVELANT_DB MANUAL_PAGE
set -eu
tool=$1
page=$2
commands=$("$tool" --help | sed -n 's/^  korvelant-db \([a-z][a-z-]*\).*/\1/p' | sort -u)
if [ -z "$commands" ]; then
  echo "no command found in the usage text of $tool" >&2
  exit 1
fi
missing=0
for command in $commands; do
  if ! grep -q "^\.BR $command\( \|$\)" "$page"; then
    echo "$page does not describe the command '$command': add its .TP entry under COMMANDS" >&2
    missing=1
  fi
done
exit $missing
