#!/usr/bin/env bash
# Another program on the desktop posts to the main window what only the menu and the system may
# say: the menu's commands, the end of the window and of the session. Nothing changes, in the main
# loop, in the menu's and in a box's; afterwards the menu, the click and the exit still work.
source "$(dirname "$0")/lib.sh"
seen_before
options Message=ON BEEP=OFF ANI=OFF Always=OFF JumpList=OFF History=OFF Apps=OFF Others=OFF SignOut=OFF Lock=OFF

settings_now() { wine reg query "$SETTINGS" 2>/dev/null | tr -d '\r' | grep REG_ | sort; }
run_now() { echo "$(reg_get "$RUN_MACHINE" Zorvane)|$(reg_get "$RUN_USER" Zorvane)"; }

WM_COMMAND=0x0111
# The items' ids: the plain commands (About, Help, Exit), then both items of every option group,
# numbered from 100 in the settings table's order, two to a group (eleven groups).
COMMANDS="10 11 12 $(seq -s ' ' 100 121)"
DEATHS="0x0082 0x0002 0x0011 0x0016"  # WM_NCDESTROY, WM_DESTROY, WM_QUERYENDSESSION, WM_ENDSESSION
post_all() {
    local id m
    for id in $COMMANDS; do driver post "$MAIN_TITLE" $WM_COMMAND "$id" 0 || fail "post $id"; done
    for m in $DEATHS; do driver post "$MAIN_TITLE" "$m" 1 0 || fail "post $m"; done
}

(cd "$(dirname "$ZEXE")" && exec wine "$ZEXE" >/dev/null 2>&1) &
started_pid=$!
driver wait-exists "$MAIN_TITLE" 20000 >/dev/null || fail "the main window never appeared"
read -r ICON_X ICON_Y <<<"$(driver icon-at "$MAIN_TITLE" 10000)"
wait_for 10 icon_drawn || fail "the icon was never drawn"
before="$(settings_now)"
run_before="$(run_now)"

# In the main loop.
post_all
driver idle "$MAIN_TITLE" 5000 || fail "the program stopped answering"
# In the menu's loop.
open_menu
post_all
xdotool key Escape
driver wait-menus 0 5000 || fail "the menu did not close"
# In a box's loop.
add_shortcuts 1 box
click_icon 1
driver wait-box 'Zorvane' 8000 >/dev/null || fail "no confirmation"
post_all
driver close-box 'Zorvane' 5000 >/dev/null || fail "the box went by itself"

driver idle "$MAIN_TITLE" 5000 || fail "the program stopped answering"
[ "$(settings_now)" = "$before" ] || fail "posted messages changed the settings: $(settings_now)"
[ "$(run_now)" = "$run_before" ] || fail "posted messages changed start-with-Windows: $(run_now)"
driver no-window 'Zorvane  - ﾊﾞｰｼﾞｮﾝ情報 -' 500 || fail "a posted command opened About"
driver no-window 'Zorvane  - ヘルプ画面 -' 500 || fail "a posted command opened Help"
kill -0 "$started_pid" 2>/dev/null || fail "the program ended"

# The menu, the click and the exit still work.
menu_choose d first
[ "$(reg_get "$SETTINGS" Always)" = ON ] || fail "the menu no longer stores"
reg_set "$SETTINGS" Always OFF
add_shortcuts 2 after
click_icon 1
driver close-box 'Zorvane' 8000 >/dev/null || fail "no confirmation after the posts"
[ "$(count_shortcuts)" = 0 ] || fail "the click no longer cleans"
menu_command x
wait_for 3 eval '! kill -0 "$started_pid" 2>/dev/null' || fail "the exit command no longer ends the program"
note "ok"
