#!/usr/bin/env bash
# First-start defaults, every option switched from the menu, and always-delete at work.
source "$(dirname "$0")/lib.sh"
seen_before
start_zorvane
command="\"$(wine winepath -w "$(dirname "$ZEXE")" 2>/dev/null | tr -d '\r')\\Zorvane.EXE\""
[ "$(reg_get "$SETTINGS" Message)" = ON ] || fail "Message default"
[ "$(reg_get "$SETTINGS" BEEP)" = ON ] || fail "BEEP default"
[ "$(reg_get "$SETTINGS" ANI)" = ON ] || fail "ANI default"
[ "$(reg_get "$SETTINGS" Always)" = OFF ] || fail "Always default"
[ "$(reg_get "$RUN_MACHINE" Zorvane)" = "$command" ] || fail "Run value: $(reg_get "$RUN_MACHINE" Zorvane)"

open_menu
shot "menu"
xdotool key Escape
driver wait-menus 0 5000 || fail "Esc did not close the menu"

menu_choose b second
[ "$(reg_get "$SETTINGS" BEEP)" = OFF ] || fail "BEEP off"
menu_choose a second
[ "$(reg_get "$SETTINGS" ANI)" = OFF ] || fail "ANI off"
menu_choose w second
reg_has "$RUN_MACHINE" Zorvane || fail "the Run value was deleted"
[ -z "$(reg_get "$RUN_MACHINE" Zorvane)" ] || fail "the Run value is not empty"
menu_choose w first
[ "$(reg_get "$RUN_MACHINE" Zorvane)" = "$command" ] || fail "Run value not written again"

# Always on: new shortcuts go within one interval, silently.
menu_choose d first
[ "$(reg_get "$SETTINGS" Always)" = ON ] || fail "Always on"
add_shortcuts 5 late
wait_for 8 no_shortcuts || fail "always-delete left $(count_shortcuts) shortcuts"
driver no-window 'Zorvane' 2000 || fail "always-delete showed a message"
clean="$(icon_pixels)"

# Always off: a new shortcut turns the icon full at the next tick and stays.
menu_choose d second
[ "$(reg_get "$SETTINGS" Always)" = OFF ] || fail "Always off"
add_shortcuts 1 waiting
wait_for 8 icon_is_not "$clean" || fail "the icon did not turn full"
driver tick x 1 >/dev/null  # one more interval, handled when this returns
[ "$(count_shortcuts)" = 1 ] || fail "the shortcut went although Always is off"
[ "$(icon_pixels)" != "$clean" ] || fail "the icon went back to clean"

# The registry is the only truth: a value changed behind the program governs at once.
reg_set "$SETTINGS" Always ON
wait_for 8 no_shortcuts || fail "Always set in the registry was not obeyed"
note "ok"
