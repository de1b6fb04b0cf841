#!/usr/bin/env bash
# Zorvane.exe /clean as a script or a scheduled task runs it, its output redirected: one silent
# pass, its printed lines and its exit code, the recovery of an interrupted rewrite before it; a
# command line not understood deletes nothing and starts nothing; it writes nothing of its own; it
# runs beside a resident copy, whose icon follows. Then the lock: the session's lock notice cleans
# silently with its option on only.
source "$(dirname "$0")/lib.sh"

user_recent="$(find "$WINEPREFIX/drive_c/users" -maxdepth 6 -path '*/Microsoft/Windows/Recent' -type d 2>/dev/null | head -1)"
[ -n "$user_recent" ] || fail "no per-user Recent folder in the prefix"
lists="$user_recent/AutomaticDestinations"
lists_win="$(wine winepath -w "$lists" 2>/dev/null | tr -d '\r')"
# The lists are in the prefix every test shares: none is left for the next.
trap 'rm -rf "$lists"; finish' EXIT
make_list() {  # make_list NAME PINNED OTHERS
    mkdir -p "$lists"
    driver make-jumplist "$lists_win\\$1.automaticDestinations-ms" "$2" "$3" || fail "no jump list $1"
}
OUT="$(dirname "$ZEXE")/command-out.txt"
# Runs the exe with its output in OUT (read back without line ends' CR); sets RC.
clean() {
    set +e
    (cd "$(dirname "$ZEXE")" && exec wine "$ZEXE" "$@" > "$OUT" 2>/dev/null)
    RC=$?
    set -e
    OUTPUT="$(tr -d '\r' < "$OUT")"
}
expect() {  # expect RC LINES WHAT
    [ "$RC" = "$1" ] || fail "$3: exit code $RC, not $1; printed: $OUTPUT"
    [ "$OUTPUT" = "$2" ] || fail "$3: printed $(printf '%q' "$OUTPUT"), not $(printf '%q' "$2")"
}
nothing_written() {
    ! wine reg query "$SETTINGS" >/dev/null 2>&1 || fail "$1: settings written: $(wine reg query "$SETTINGS" | tr -d '\r')"
    ! reg_has "$RUN_MACHINE" Zorvane && ! reg_has "$RUN_USER" Zorvane || fail "$1: a Run value written"
}

# No settings at all: the recent folder alone, and nothing written.
add_shortcuts 3
clean /clean
expect 0 "recent: 3" "a first /clean"
no_shortcuts || fail "shortcuts left: $(ls "$RECENT_UNIX")"
nothing_written "/clean"
[ "$(driver count-windows "$MAIN_TITLE")" = 0 ] || fail "a main window stayed"

# Not understood: exit code 2, the usage with what was wrong, nothing deleted, nothing started.
add_shortcuts 2
for line in "/bogus" "/clean /lists:nothing" "/lists:recent" "/clean extra.txt"; do
    # shellcheck disable=SC2086
    clean $line
    [ "$RC" = 2 ] || fail "$line: exit code $RC, not 2"
    grep -q '^error: ' <<<"$OUTPUT" && grep -q '^Usage: Zorvane.exe /clean' <<<"$OUTPUT" ||
        fail "$line: no error and usage: $OUTPUT"
    [ "$(count_shortcuts)" = 2 ] || fail "$line deleted something"
    [ "$(driver count-windows "$MAIN_TITLE")" = 0 ] || fail "$line started the program"
done
nothing_written "a refused command line"
clean -HELP
[ "$RC" = 0 ] && grep -q '^Usage: ' <<<"$OUTPUT" || fail "/help: $RC $OUTPUT"
# Nowhere to print, on the interactive desktop: the box, which holds the process until answered.
exe_win="$(wine winepath -w "$ZEXE" 2>/dev/null | tr -d '\r')"
wine "$ZDRIVER" run-bare "$exe_win" /bogus >/dev/null 2>&1 &
box_pid=$!
text="$(driver close-box 'Zorvane  - ｴﾗｰﾒｯｾｰｼﾞ -' 10000)" || fail "no box with nowhere to print"
grep -q '/bogus' <<<"$text" && grep -q '^Usage: ' <<<"$text" || fail "the box said: $text"
wait "$box_pid" && fail "the boxed refusal ended with 0" || [ $? = 2 ] || fail "the boxed refusal's exit code"

# The options' lists, and a jump list told of: with a read-only shortcut, exit code 1 and its name.
seen_before
options JumpList=ON History=OFF Apps=OFF
rm -rf "$lists"
make_list a0 0 3
make_list c3 2 0
echo ro > "$RECENT_UNIX/stuck.lnk"
wine cmd /c attrib +r 'C:\windows\recent\stuck.lnk' >/dev/null 2>&1
clean /clean
expect 1 "$(printf 'recent: 2\njumplists: 1\nstayed: C:\\windows\\recent\\stuck.lnk: read-only')" \
    "a read-only shortcut"
[ ! -e "$lists/a0.automaticDestinations-ms" ] || fail "the jump list without pins was kept"
[ -e "$lists/c3.automaticDestinations-ms" ] || fail "the list of pins went"
wine cmd /c attrib -r 'C:\windows\recent\stuck.lnk' >/dev/null 2>&1
rm -f "$RECENT_UNIX/stuck.lnk"

# The recovery is a step of the command's own, whatever the line names: a backup cut short before
# its first byte goes, and the list beside it stays as it is, though no jump list was to be cleaned.
make_list r2 1 2
: > "$lists/r2.automaticDestinations-ms.zorvane-backup"
list_before="$(sha256sum < "$lists/r2.automaticDestinations-ms")"
clean /clean /lists:recent
expect 0 "recent: 0" "a pass after an interrupted rewrite"
[ ! -e "$lists/r2.automaticDestinations-ms.zorvane-backup" ] || fail "the command recovered nothing"
[ "$(sha256sum < "$lists/r2.automaticDestinations-ms")" = "$list_before" ] ||
    fail "the list beside the backup changed"
rm -f "$lists/r2.automaticDestinations-ms"

# /lists: names what goes, whatever the options; the folder only when named. /quiet prints nothing.
add_shortcuts 2
make_list b0 0 2
clean /clean /lists:jumplists
expect 0 "jumplists: 1" "/lists:jumplists"
[ "$(count_shortcuts)" = 2 ] || fail "/lists:jumplists deleted shortcuts"
options JumpList=OFF
make_list d0 0 2
clean -Clean -LISTS:recent,jumplists -quiet
expect 0 "" "/lists:recent,jumplists /quiet"
no_shortcuts || fail "/lists:recent left shortcuts"
[ ! -e "$lists/d0.automaticDestinations-ms" ] || fail "a named list with its option off was kept"

# Beside a resident copy: both fine, and its icon turns clean.
start_zorvane
clean_icon="$(icon_pixels)"
add_shortcuts 4
wait_for 10 icon_is_not "$clean_icon" || fail "the resident icon never showed the shortcuts"
clean /clean
expect 0 "recent: 4" "/clean beside a resident copy"
wait_for 10 icon_is "$clean_icon" || fail "the resident icon did not turn clean"
zorvane_running || fail "the resident copy ended"
driver no-window 'Zorvane' 500 || fail "a box after the command line's pass"

# The session's lock notice: nothing with the option off, a silent pass with it on.
WM_WTSSESSION_CHANGE=0x02B1
LOCK=7
UNLOCK=8
options Lock=OFF Message=ON BEEP=OFF ANI=OFF JumpList=ON
add_shortcuts 2 locked
make_list e0 0 2
driver post "$MAIN_TITLE" $WM_WTSSESSION_CHANGE $LOCK 1 || fail "no main window to tell of the lock"
driver idle "$MAIN_TITLE" 5000 || fail "the program stopped answering"
[ "$(count_shortcuts)" = 2 ] && [ -e "$lists/e0.automaticDestinations-ms" ] ||
    fail "a lock cleaned with the option off"
driver post "$MAIN_TITLE" $WM_WTSSESSION_CHANGE $UNLOCK 1
options Lock=ON
driver post "$MAIN_TITLE" $WM_WTSSESSION_CHANGE $LOCK 1
wait_for 10 no_shortcuts || fail "the lock did not clean"
# The lists go after the shortcuts, in the same pass.
wait_for 10 test ! -e "$lists/e0.automaticDestinations-ms" || fail "the lock left the jump list"
wait_for 10 icon_is "$clean_icon" || fail "the icon did not turn clean after the lock"
driver no-window 'Zorvane' 1000 || fail "the lock's pass showed a box"
zorvane_running || fail "the program ended at the lock"
note "ok"
