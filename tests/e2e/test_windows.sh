#!/usr/bin/env bash
# The About and Help windows as a user meets them: Help by itself on the first start, both from
# the menu, their keys and buttons, the readme messages, the hand-over from Help to About.
source "$(dirname "$0")/lib.sh"
HELP='Zorvane  - ヘルプ画面 -'
ABOUT='Zorvane  - ﾊﾞｰｼﾞｮﾝ情報 -'
README_ERROR='Zorvane -  ｴﾗｰﾒｯｾｰｼﾞ -'

picture() {  # picture NAME: a screenshot once the windows have painted
    sleep 0.5  # a window paints when its thread is idle, which nothing reports
    shot "$1"
}

# A copy of the program in a folder of its own, holding only the plain-text readme.
copy="$WINEPREFIX/drive_c/zorvane-copy"
rm -rf "$copy"
mkdir -p "$copy"
cp "$ZEXE" "$copy/Zorvane.exe"
cp "$(dirname "$ZEXE")/Readme.txt" "$copy/"
ZEXE="$copy/Zorvane.exe"

# First start: the Help window opens by itself, after the icon is in place.
start_zorvane
driver wait-box "$HELP" 10000 >/dev/null || fail "no Help window on the first start"
[ "$(reg_get "$SETTINGS" INITver108)" = END ] || fail "first-start marker not recorded"
picture "help"
info="$(driver window-info "$HELP")"
case "$info" in *"client 425 265"*) ;; *) fail "Help client area: $info" ;; esac
# Modeless: the tray still works while it is open.
click_icon 3
driver wait-menus 1 5000 || fail "the menu does not open beside the first-start Help window"
xdotool key Escape
driver wait-menus 0 5000 || fail "Esc did not close the menu"
# "ﾍﾙﾌﾟ(HTML)" with no Readme.html beside the program: the message, and the window stays.
click_button "$HELP" 'ﾍﾙﾌﾟ(HTML)'
text="$(driver close-box "$README_ERROR" 8000)" || fail "no message for a missing readme"
[ "$text" = "ファイルが見つかりません" ] || fail "missing readme said: $text"
driver wait-box "$HELP" 2000 >/dev/null || fail "the Help window closed after the message"
# OK closes it.
click_button "$HELP" 'OK'
driver wait-gone "$HELP" 5000 || fail "OK did not close the Help window"
finish

# Later starts: no Help window by itself.
start_zorvane
driver no-window "$HELP" 3000 || fail "Help opened again although the marker is set"

# The menu stands above the taskbar from the first one of a start on, always in one place, and
# the icon's tooltip (its delay started by the pointer coming to the icon) stays off it.
first=
for n in first second; do
    open_menu
    read -r left top right bottom _ bar <<<"$(driver menu-rect x 5000)"
    [ "$bottom" -le "$bar" ] || fail "the $n menu covers the taskbar: $top to $bottom, taskbar at $bar"
    [ -z "$first" ] || [ "$first" = "$left $top $right $bottom" ] ||
        fail "the second menu at $left $top $right $bottom, the first at $first"
    first="$left $top $right $bottom"
    driver no-tip 1500 || fail "the icon's tooltip stays up over the $n menu"
    [ "$n" = first ] && shot "menu"
    xdotool key Escape
    driver wait-menus 0 5000 || fail "Esc did not close the menu"
done

# About from the menu: its size and place; Esc and Enter close it.
open_window v "$ABOUT"
picture "about"
info="$(driver window-info "$ABOUT")"
case "$info" in *"client 256 224"*) ;; *) fail "About client area: $info" ;; esac
read -r _ left top right bottom _ <<<"$info"
[ $(( (left + right) / 2 - 400 )) -ge -2 ] && [ $(( (left + right) / 2 - 400 )) -le 2 ] || fail "About not centred: $info"
close_window Escape "$ABOUT"
open_window v "$ABOUT"
close_window Return "$ABOUT"
# And the close box in its caption.
open_window v "$ABOUT"
read -r _ left top right bottom _ <<<"$(driver window-info "$ABOUT")"
xdotool mousemove $(( right - 14 )) $(( top + 11 ))
sleep 0.2  # as in click_icon
xdotool click 1
driver wait-gone "$ABOUT" 5000 || fail "the close box did not close About"

# Help from the menu: Enter closes it; its version button hands over to About.
open_window h "$HELP"
# The page scrolls under the real wheel over it and under the page keys, with the focus on OK.
read -r _ left top right bottom _ <<<"$(driver window-info "$HELP")"
border=$(( (right - left - 425) / 2 ))
page_x=$(( left + border + 34 )) page_y=$(( bottom - border - 265 + 18 ))
page_pixels() {
    sleep 0.5  # as in picture
    xwd -root -display "$DISPLAY" 2>/dev/null |
        convert xwd:- -crop 300x160+$page_x+$page_y +repage rgb:- | md5sum | cut -c1-12
}
at_top="$(page_pixels)"
xdotool mousemove $(( page_x + 150 )) $(( page_y + 80 ))
sleep 0.2  # as in click_icon
xdotool click 5
xdotool mousemove 400 590  # off the page, and its tooltip with it
[ "$(page_pixels)" != "$at_top" ] || fail "the wheel over the page did not scroll it"
xdotool key Home
[ "$(page_pixels)" = "$at_top" ] || fail "Home did not bring the page back to its top"
xdotool key Next
[ "$(page_pixels)" != "$at_top" ] || fail "Page Down did not scroll the page"
xdotool key Prior
[ "$(page_pixels)" = "$at_top" ] || fail "Page Up did not bring the page back to its top"
close_window Return "$HELP"
open_window h "$HELP"
click_button "$HELP" 'ﾊﾞｰｼﾞｮﾝ情報'
driver wait-active "$ABOUT" 8000 || fail "the version button did not open About"
[ "$(driver count-windows "$HELP")" = 0 ] || fail "Help still open beside About"
close_window Escape "$ABOUT"
driver no-window "$HELP" 2000 || fail "Help came back after About"

# "ﾍﾙﾌﾟ(ﾃｷｽﾄ)" with Readme.txt present and ".txt" associated, as on every Windows (and in this
# prefix): the readme opens in its program, and no message is shown.
open_window h "$HELP"
click_button "$HELP" 'ﾍﾙﾌﾟ(ﾃｷｽﾄ)'
driver wait-exists 'Readme.txt - メモ帳' 10000 || driver wait-exists 'Readme.txt - Notepad' 3000 ||
    fail "the readme did not open"
driver no-window "$README_ERROR" 2000 || fail "a message although the readme opened"
shot "readme"
zorvane_running || fail "the program ended"
finish

# With ".txt" associated with nothing, as in a fresh prefix: the shell's answer under the readme
# title. In a prefix of this test's own, made as the shared one is and then stripped of the
# association, so that the shared one is never changed.
shared="$WINEPREFIX"
export WINEPREFIX="$shared-noassoc"
"$(dirname "$0")/../../scripts/setup" >/dev/null
wine reg delete 'HKCR\.txt' /f >/dev/null 2>&1 || true
wine reg delete 'HKCR\txtfile' /f >/dev/null 2>&1 || true
reset_state
seen_before
start_zorvane
open_window h "$HELP"
picture "caption-buttons"
click_button "$HELP" 'ﾍﾙﾌﾟ(ﾃｷｽﾄ)'
text="$(driver close-box "$README_ERROR" 8000)" || fail "no message without an association"
[ "$text" = "関連付けが指定されていません。" ] || fail "no association said: $text"
driver wait-box "$HELP" 2000 >/dev/null || fail "the Help window closed after the message"
finish
export WINEPREFIX="$shared"
rm -rf "$copy"
note "ok"
