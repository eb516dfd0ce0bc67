#!/bin/sh
# Every room includes only the rooms below it: alarm (the alarm player's module) and base < store < settings < takings < upkeep < board <
# paper < the windows' rooms; board stands on the engine alone. Prints each include that runs upward
# or sideways and fails.
src=${1:?usage: rooms-include-downward.sh SRC-FOLDER}
allowed() {
  case $1 in
  base) echo "" ;;
  alarm) echo "" ;;
  store) echo "base" ;;
  settings) echo "base store" ;;
  takings) echo "base store settings" ;;
  upkeep) echo "base store settings takings" ;;
  board) echo "base store" ;;
  paper) echo "base store settings takings upkeep board" ;;
  windows) echo "base store settings takings upkeep board paper" ;;
  dbwidgets) echo "base store settings takings upkeep board paper windows" ;;
  accounts | report | admin) echo "base store settings takings upkeep board paper windows dbwidgets" ;;
  app) echo "alarm base store settings takings upkeep board paper windows dbwidgets accounts report admin" ;;
  *) echo "?" ;;
  esac
}
status=0
for dir in "$src"/*/; do
  room=$(basename "$dir")
  rooms=$(allowed "$room")
  if [ "$rooms" = "?" ]; then
    echo "unknown room: $room (add it to $0)"
    status=1
    continue
  fi
  for used in $(grep -ho '#include "[a-z]*/' "$dir"*.h "$dir"*.cpp 2>/dev/null | sed 's/#include "//; s#/##' | sort -u); do
    [ "$used" = "$room" ] && continue
    case " $rooms " in
    *" $used "*) ;;
    *)
      grep -n "#include \"$used/" "$dir"*.h "$dir"*.cpp
      echo "$room may not include $used"
      status=1
      ;;
    esac
  done
done
exit $status
