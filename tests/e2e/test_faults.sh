#!/usr/bin/env bash
# Faults a resident program meets over months, survived by the real program.
source "$(dirname "$0")/lib.sh"
seen_before
options Message=ON ANI=OFF BEEP=OFF Always=OFF
start_zorvane
clean="$(icon_pixels)"

# Taskbar not ready: the icon is gone without any announcement; the next tick adds it again.
driver drop-icon "$MAIN_TITLE" || fail "could not drop the icon"
wait_for 3 icon_is_not "$clean" || fail "the icon did not go"
# The tray tells the shell nothing while nothing changes, but checks once a minute.
wait_for 70 icon_is "$clean" || fail "the icon did not come back within the minute's check"

# A shortcut locked open by another program, and a read-only one: the rest go, a warning says so,
# the icon stays full.
add_shortcuts 3
echo ro > "$RECENT_UNIX/readonly.lnk"
wine cmd /c attrib +r 'C:\windows\recent\readonly.lnk' >/dev/null 2>&1
held="$(mktemp)"
driver_bg "$held" held hold 'C:\windows\recent\doc2.lnk' 12000
holder=$HELPER
click_icon 1
text="$(driver close-box 'Zorvane' 10000)" || fail "no message after a partial cleaning"
# The warning names what is left, in the folder's order.
[ "$(sort <<<"$text")" = "$(printf 'doc2.lnk\nreadonly.lnk\n削除できなかったﾌｧｲﾙがあります' | sort)" ] &&
    [ "$(head -1 <<<"$text")" = "削除できなかったﾌｧｲﾙがあります" ] || fail "partial cleaning said: $text"
[ ! -e "$RECENT_UNIX/doc1.lnk" ] && [ ! -e "$RECENT_UNIX/doc3.lnk" ] || fail "deletable shortcuts left"
[ -e "$RECENT_UNIX/doc2.lnk" ] && [ -e "$RECENT_UNIX/readonly.lnk" ] || fail "locked or read-only file gone"
icon_is_not "$clean" || fail "clean icon although shortcuts remain"
wait "$holder"
rm -f "$held"
wine cmd /c attrib -r 'C:\windows\recent\readonly.lnk' >/dev/null 2>&1
click_icon 1
text="$(driver close-box 'Zorvane' 10000)" || fail "no confirmation after the lock ended"
[ "$text" = "[最近使ったﾌｧｲﾙ]の一覧は削除されました" ] || fail "second cleaning said: $text"
no_shortcuts || fail "shortcuts left after the lock ended"

# The recent folder deleted and recreated while the program runs.
rm -rf "$RECENT_UNIX"
driver tick x 2 >/dev/null
zorvane_running || fail "the program ended without its folder"
icon_is "$clean" || fail "a missing folder does not show the clean icon"
click_icon 1
driver no-window 'Zorvane' 2000 || fail "a click on a missing folder showed a message"
mkdir -p "$RECENT_UNIX"
add_shortcuts 2 back
driver tick x 1 >/dev/null
icon_is_not "$clean" || fail "the recreated folder's shortcuts do not show"
click_icon 1
driver close-box 'Zorvane' 10000 >/dev/null || fail "no confirmation in the recreated folder"
no_shortcuts || fail "recreated folder not cleaned"

# A flood of new shortcuts with always-delete on: gone within a tick or two.
reg_set "$SETTINGS" Always ON
for i in $(seq 1 3000); do : > "$RECENT_UNIX/flood$i.lnk"; done
wait_for 15 no_shortcuts || fail "the flood left $(count_shortcuts) shortcuts"
zorvane_running || fail "the program ended in the flood"

# Clicks piling up during the animation: one cleaning, one confirmation, the program goes on.
reg_set "$SETTINGS" Always OFF
reg_set "$SETTINGS" ANI ON
add_shortcuts 4 anim
click_icon 1
sleep 0.4  # into the animation's first frames
click_icon 1
click_icon 1
click_icon 3
driver close-box 'Zorvane' 10000 >/dev/null || fail "no confirmation after the animation"
# A second confirmation would come right after the first; its absence cannot be seen sooner.
sleep 1
xdotool key Escape
sleep 0.5
[ "$(driver count-windows 'Zorvane')" = 0 ] || fail "a second confirmation for one cleaning"
no_shortcuts || fail "animated cleaning left shortcuts"
zorvane_running || fail "the program ended after piled-up clicks"
note "ok"
