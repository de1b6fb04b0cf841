#!/usr/bin/env bash
# Always-delete at once, without waiting for the 5-second tick: a shortcut another program makes
# is gone within a second, the icon turns full as soon as one appears, a recent folder deleted
# and made again is watched again, and both ways out end the process promptly.
source "$(dirname "$0")/lib.sh"
seen_before
options Message=OFF ANI=OFF BEEP=OFF Always=ON

started_pid=
start_own() {  # the program, with the process id of its Wine process
    (cd "$(dirname "$ZEXE")" && exec wine "$ZEXE" >/dev/null 2>&1) &
    started_pid=$!
    driver wait-exists "$MAIN_TITLE" 20000 >/dev/null || fail "the main window never appeared"
    read -r ICON_X ICON_Y <<<"$(driver icon-at "$MAIN_TITLE" 10000)"
    wait_for 10 icon_drawn || fail "the icon was never drawn"
}
process_gone() { ! kill -0 "$started_pid" 2>/dev/null; }

start_own
clean="$(icon_pixels)"
# A poll with a limit well under the tick's 5 seconds, five times at random moments: the tick
# alone would miss it most of those times.
for i in 1 2 3 4 5; do
    sleep "0.$((RANDOM % 9))"  # a random moment within the tick's interval; nothing to wait for
    printf 'L\0\0\0made elsewhere' > "$RECENT_UNIX/new$i.lnk"
    wait_for 2 test ! -e "$RECENT_UNIX/new$i.lnk" || fail "new$i.lnk outlived the watch"
done
reg_set "$SETTINGS" Always OFF
for i in 1 2 3; do
    printf 'L\0\0\0waiting' > "$RECENT_UNIX/wait$i.lnk"
    wait_for 2 icon_is_not "$clean" || fail "the icon did not turn full at once ($i)"
    rm -f "$RECENT_UNIX/wait$i.lnk"
    wait_for 2 icon_is "$clean" || fail "the icon did not turn clean at once ($i)"
done

# The folder deleted and made again: the tick stands the watch on the new one.
reg_set "$SETTINGS" Always ON
rm -rf "$RECENT_UNIX"
mkdir -p "$RECENT_UNIX"
driver tick x 1 >/dev/null
printf 'L\0\0\0back' > "$RECENT_UNIX/back.lnk"
wait_for 8 test ! -e "$RECENT_UNIX/back.lnk" || fail "the recreated folder is not watched"
printf 'L\0\0\0again' > "$RECENT_UNIX/again.lnk"
wait_for 2 test ! -e "$RECENT_UNIX/again.lnk" || fail "the recreated folder is not watched at once"

# The exit command: the process is gone within two seconds, no thread left holding it.
menu_command x
wait_for 2 process_gone || fail "the process outlived the exit command"
finish

# Log-off: the system ends the session and sends no close; the program ends by itself.
start_own
driver end-session "$MAIN_TITLE" || fail "the sign-out was not answered"
wait_for 2 process_gone || fail "the process outlived the log-off"
note "ok"
