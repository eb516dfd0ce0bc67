#!/bin/sh
# The program starts on a file without the PostgreSQL client library and without Qt Multimedia and
# the sound system: the engine loads the first when it opens a server, the alarm player's module the
# second at the first alarm. Fails when the executable names either among its libraries.
program=${1:?usage: start-up-libraries.sh PROGRAM}
needed=$(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
if [ -z "$needed" ]; then
  echo "no libraries read from $program" >&2
  exit 1
fi
status=0
for library in $needed; do
  case $library in
  libpq.so* | libQt6Multimedia.so* | libpulse*.so*)
    echo "$program loads $library at start-up"
    status=1
    ;;
  esac
done
exit $status
