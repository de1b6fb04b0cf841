#!/usr/bin/env bash
# Group Policy values written in the prefix as an administrator's reg add writes them: a click
# follows the machine's policy over the user's and either over the setting, a value of the wrong
# type counts as not set, a policy set while the program runs reaches the quiet tick, NoExit
# ignores a posted close, /clean /lists: refuses a list a policy turns off. Screenshots of the
# menu and the Help page with groups set by policy.
source "$(dirname "$0")/lib.sh"

MACHINE_POLICY='HKLM\Software\Policies\Quendrial\Zorvane'
USER_POLICY='HKCU\Software\Policies\Quendrial\Zorvane'
policy() {  # policy KEY NAME TYPE DATA
    wine reg add "$1" /v "$2" /t "$3" /d "$4" /f /reg:64 >/dev/null 2>&1 || fail "reg add $1 $2"
}
clear_policies() {
    wine reg delete "$MACHINE_POLICY" /f /reg:64 >/dev/null 2>&1 || true
    wine reg delete "$USER_POLICY" /f /reg:64 >/dev/null 2>&1 || true
}
trap 'clear_policies; finish' EXIT
clear_policies

seen_before
options Message=ON BEEP=OFF ANI=OFF Always=OFF
add_shortcuts 2
start_zorvane

# The user's policy of the wrong type is not set: the setting's confirmation shows.
policy "$USER_POLICY" Message REG_SZ 0
click_icon 1
driver close-box Zorvane 5000 >/dev/null || fail "a REG_SZ policy was taken for one"
# The machine's 0 over the user's 1: no confirmation, though the setting says ON.
policy "$USER_POLICY" Message REG_DWORD 1
policy "$MACHINE_POLICY" Message REG_DWORD 0
add_shortcuts 2
sleep 1  # the watch's pass
click_icon 1
wait_for 5 no_shortcuts || fail "the click did not clean"
driver no-window Zorvane 2000 || fail "the machine's policy did not hold over the user's"

# A policy set while the program runs reaches the quiet tick: the waiting shortcuts go within a
# tick or two, no click.
add_shortcuts 3 late
sleep 6  # the watch's pass and a quiet tick or more with always-delete off
[ "$(count_shortcuts)" = 3 ] || fail "shortcuts went before the policy"
policy "$MACHINE_POLICY" Always REG_DWORD 1
wait_for 15 no_shortcuts || fail "the quiet tick did not follow the new policy"
wine reg delete "$MACHINE_POLICY" /v Always /f /reg:64 >/dev/null 2>&1

# The menu and the Help page under policies, for the eyes.
policy "$MACHINE_POLICY" JumpList REG_DWORD 1
policy "$MACHINE_POLICY" StartWithWindows REG_DWORD 0
policy "$MACHINE_POLICY" NoExit REG_DWORD 1
open_menu
shot "menu"
xdotool key j
driver wait-menus 2 5000 || fail "the submenu did not open"
shot "menu-group"
xdotool key Escape
xdotool key Escape
driver wait-menus 0 5000 || fail "the menu did not close"
HELP='Zorvane  - ヘルプ画面 -'
open_window h "$HELP"
sleep 1
shot "help"
click_button "$HELP" 'OK'
driver wait-gone "$HELP" 5000 || fail "OK did not close the Help window"

# NoExit: a close request from another program changes nothing.
driver post "$MAIN_TITLE" 16 0 0 || fail "could not post the close"
sleep 2
zorvane_running || fail "a posted WM_CLOSE ended the program under NoExit"
wine reg delete "$MACHINE_POLICY" /v NoExit /f /reg:64 >/dev/null 2>&1
menu_command x
wait_for 10 not_running || fail "the exit did not end the program once NoExit went"

# /clean follows the policies: a list turned off is refused by name, the others named are cleaned.
policy "$MACHINE_POLICY" History REG_DWORD 0
add_shortcuts 1
OUT="$(dirname "$ZEXE")/policy-out.txt"
set +e
(cd "$(dirname "$ZEXE")" && exec wine "$ZEXE" /clean /lists:recent,history > "$OUT" 2>/dev/null)
RC=$?
set -e
OUTPUT="$(tr -d '\r' < "$OUT")"
rm -f "$OUT"
[ "$RC" = 1 ] || fail "/clean /lists: under a policy's off: exit code $RC; printed: $OUTPUT"
[ "$OUTPUT" = "$(printf 'error: history: 管理者のポリシーで削除しないことになっています\nrecent: 1')" ] ||
    fail "/clean /lists: printed $(printf '%q' "$OUTPUT")"
no_shortcuts || fail "the recent folder named beside the refused list was not cleaned"
note "ok"
