#!/usr/bin/env bash
# The icon survives a taskbar restart, and both ways out remove it before the program ends.
source "$(dirname "$0")/lib.sh"
seen_before
add_shortcuts 1
start_zorvane
full="$(icon_pixels)"

# The taskbar forgets the icon, then announces itself again.
driver drop-icon "$MAIN_TITLE" || fail "could not drop the icon"
wait_for 3 icon_is_not "$full" || fail "the icon did not go"
driver taskbar-created x
wait_for 3 icon_is "$full" || fail "the icon did not come back"

icon="$(driver icon-window "$MAIN_TITLE")"
recorded="$(mktemp)"
driver_bg "$recorded" recording record-tray 6000
recorder=$HELPER
menu_command x
wait_for 5 not_running ||
    fail "the exit command did not end the program"
wait "$recorder"
grep -q "^recording" "$recorded" || fail "the stand-in taskbar was not the one found"
grep -q "^2 $icon 0$" "$recorded" || fail "no delete request at exit: $(cat "$recorded")"

# Closed by the system (log-off): the close notification removes the icon too.
start_zorvane
icon="$(driver icon-window "$MAIN_TITLE")"
driver_bg "$recorded" recording record-tray 5000
recorder=$HELPER
driver close "$MAIN_TITLE"
wait "$recorder"
grep -q "^2 $icon 0$" "$recorded" || fail "no delete request on close: $(cat "$recorded")"
zorvane_running && fail "the program outlived its main window"
rm -f "$recorded"
note "ok"
