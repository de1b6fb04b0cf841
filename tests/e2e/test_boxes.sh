#!/usr/bin/env bash
# What the tray tells the user is visible and true: its message box comes up in front of the
# About and Help windows, drawn on the display as GDI has it, and keeps the keyboard, one box at a
# time, the keep-list window's box over it too, and a cleaning that removed nothing shows no
# animation and names what is left.
source "$(dirname "$0")/lib.sh"

# The quirk src/ui/Boxes.cpp works around, in a program with nothing of ours: a plain box wholly
# inside a plain window of its own process reaches the display black; apart from it, it is drawn.
wine_inside() {  # wine_inside inside|apart: true when the box is on the display as drawn
    local shown=0
    (wine "$(dirname "$ZDRIVER")/zwineinside.exe" "$1" >/dev/null 2>&1 &)
    driver wait-exists 'wine-inside box' 10000 >/dev/null || fail "the plain box did not open"
    drawn 'wine-inside box' "wine-$1" || shown=1
    driver close 'wine-inside box'
    driver wait-gone 'wine-inside window' 5000 || fail "the plain box did not close"
    return $shown
}
wine_inside apart || fail "a plain box apart from other windows is not on the display as drawn"
if wine_inside inside; then
    note "this Wine draws a box inside another window: the workaround in src/ui/Boxes.cpp may go"
else
    note "this Wine shows a box inside another window black (as expected): Boxes.cpp moves ours"
fi
HELP='Zorvane  - ヘルプ画面 -'
ABOUT='Zorvane  - ﾊﾞｰｼﾞｮﾝ情報 -'
KEEP='Zorvane  - 残す項目 -'
seen_before
options Message=ON ANI=OFF BEEP=OFF Always=OFF

# Wine quirk (no window manager): X leaves its keyboard focus where it was, so the keys of the
# test are given to the box's own X window, as a user's desktop would.
focus_box() { xdotool search --onlyvisible --name '^Zorvane$' windowfocus 2>/dev/null; }

# The pointer left on the icon after the click moves over it now and then, and the shell tells the
# program of each move; or it goes away at once.
wiggle() {
    local i
    for i in $(seq 1 15); do
        xdotool mousemove $((ICON_X + i % 3 - 1)) "$ICON_Y"
        sleep 0.2
    done
}

start_zorvane
for window in "h:$HELP" "v:$ABOUT"; do
    for pointer in stays away; do
        open_window "${window%%:*}" "${window#*:}"
        add_shortcuts 2 "${window%%:*}"
        click_icon 1
        if [ "$pointer" = stays ]; then
            wiggle &
            wiggler=$!
        else
            xdotool mousemove 400 100
        fi
        driver wait-active 'Zorvane' 8000 || fail "the confirmation is not in front of ${window#*:}"
        driver stay-active 'Zorvane' 3000 ||
            fail "the confirmation lost the front or the keyboard over ${window#*:} (pointer $pointer)"
        [ "$pointer" = stays ] && wait "$wiggler"
        shot "box-over-${window%%:*}-$pointer"
        drawn 'Zorvane' "box-over-${window%%:*}-$pointer" ||
            fail "the box over ${window#*:} is not on the display as drawn (pointer $pointer)"
        wait_for 3 focus_box || fail "no X window for the box"
        xdotool key Return
        driver wait-gone 'Zorvane' 5000 || fail "Enter did not close the confirmation"
        driver wait-active "${window#*:}" 8000 || fail "${window#*:} cannot be used after the box"
        close_window Return "${window#*:}"
    done
done

# The keep-list window's own box, over it: nothing recent to choose from.
open_window k "$KEEP"
xdotool key alt+r
driver close-box "$KEEP" 8000 >/dev/null || fail "no box over $KEEP when nothing is recent"
# Wine without a window manager: closed with its button, as in the keep-list's test.
click_button "$KEEP" '閉じる'
driver wait-gone "$KEEP" 5000 || fail "閉じる did not close $KEEP"

# One box at a time: clicks on new shortcuts while it is up clean, but open no second box.
add_shortcuts 1 first
click_icon 1
driver wait-box 'Zorvane' 8000 >/dev/null || fail "no confirmation"
for i in 1 2 3; do
    add_shortcuts 1 "more$i-"
    sleep 0.6  # two clicks within the double-click time are a double-click, which does nothing
    click_icon 1
    wait_for 5 no_shortcuts || fail "click $i during the box did not clean"
done
[ "$(driver count-windows 'Zorvane')" = 1 ] || fail "$(driver count-windows 'Zorvane') boxes stacked"
driver close-box 'Zorvane' 5000 >/dev/null
driver no-window 'Zorvane' 1000 || fail "a second box after the first closed"

# Nothing could be deleted: no animation, the full icon stays, the warning names the files.
reg_set "$SETTINGS" ANI ON
for i in 1 2 3 4 5 6 7; do echo ro > "$RECENT_UNIX/stuck$i.lnk"; done
wine cmd /c attrib +r 'C:\windows\recent\stuck*.lnk' >/dev/null 2>&1
driver tick x 1 >/dev/null
wait_for 5 icon_drawn || fail "no icon"
full="$(icon_pixels)"
click_icon 1
driver wait-box 'Zorvane' 10000 >/dev/null || fail "no warning when nothing could be deleted"
shot "nothing-deleted"
text="$(driver close-box 'Zorvane' 5000)" || fail "the warning went away by itself"
[ "$(head -1 <<<"$text")" = "削除できなかったﾌｧｲﾙがあります" ] || fail "the warning said: $text"
[ "$(grep -c '^stuck[0-9]\.lnk$' <<<"$text")" = 5 ] || fail "not five names: $text"
[ "$(tail -1 <<<"$text")" = "ほか 2 件" ] || fail "no count of the rest: $text"
icon_is "$full" || fail "the icon changed although nothing was deleted"
wine cmd /c attrib -r 'C:\windows\recent\stuck*.lnk' >/dev/null 2>&1
zorvane_running || fail "the program ended"
note "ok"
