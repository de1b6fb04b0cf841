#!/usr/bin/env bash
# The HTML manual as a user opens it: Help from the menu, its "ﾍﾙﾌﾟ(HTML)" button, and the page
# in the browser that setup installed and named for winebrowser, in an X window of its own.
source "$(dirname "$0")/lib.sh"
HELP='Zorvane  - ヘルプ画面 -'
README_ERROR='Zorvane -  ｴﾗｰﾒｯｾｰｼﾞ -'
# What the page calls itself, from the manual the build put beside the program.
TITLE="$(sed -n 's:.*<title>\(.*\)</title>.*:\1:p' "$(dirname "$ZEXE")/Readme.html")"
[ -n "$TITLE" ] || fail "no title in Readme.html"

# The browser is a Unix program, which no Wine process of the prefix holds: it and the helpers it
# started are ended by their process ids, the helpers found before it goes (they outlive it).
BROWSER_PID=
end_browser() {
    [ -n "$BROWSER_PID" ] || return 0
    local pids=("$BROWSER_PID") child
    for child in $(pgrep -P "$BROWSER_PID" || true); do
        pids+=("$child" $(pgrep -P "$child" || true))
    done
    kill "${pids[@]}" 2>/dev/null || true
    BROWSER_PID=
}
trap 'end_browser; finish' EXIT

browser_window() {  # prints the X window showing the manual, if any
    local w
    for w in $(xdotool search --onlyvisible --name 'Zorvane Version' 2>/dev/null); do
        case "$(xdotool getwindowname "$w" 2>/dev/null)" in *"$TITLE"*) echo "$w"; return 0 ;; esac
    done
    return 1
}

seen_before
start_zorvane
open_window h "$HELP"
click_button "$HELP" 'ﾍﾙﾌﾟ(HTML)'
wait_for 20 browser_window >/dev/null || fail "no browser window shows the manual"
window="$(browser_window)"
BROWSER_PID="$(xdotool getwindowpid "$window" 2>/dev/null)" || fail "the browser's window names no process"
# Only a program started from this prefix is ours to end.
tr '\0' '\n' < "/proc/$BROWSER_PID/environ" | grep -qx "WINEPREFIX=$WINEPREFIX" ||
    { BROWSER_PID=; fail "the window showing the manual is not of a browser started here"; }
[ "$(cat "/proc/$BROWSER_PID/comm")" = dillo ] || fail "the manual opened in $(cat "/proc/$BROWSER_PID/comm")"
# Outside the Wine desktop: no window of Wine's has that title.
[ "$(driver count-windows "$(xdotool getwindowname "$window")")" = 0 ] ||
    fail "the manual's window is one of the Wine desktop"
driver no-window "$README_ERROR" 2000 || fail "a message although the manual opened"
sleep 1  # the page is drawn after the title is set, which nothing reports
shot "manual"
driver wait-exists "$HELP" 2000 || fail "the Help window closed"
zorvane_running || fail "the program ended"

gone() { [ ! -e "/proc/$1" ] || [ "$(awk '{print $3}' "/proc/$1/stat" 2>/dev/null)" = Z ]; }
pid="$BROWSER_PID"
end_browser
wait_for 5 gone "$pid" || fail "the browser did not end"
note "ok"
