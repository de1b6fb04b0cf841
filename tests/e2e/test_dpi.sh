#!/usr/bin/env bash
# At 96, 120, 144 and 192 dots per inch: the notification area is handed the tray icon at the
# system's small-icon size, the full one with the red sign and the clean one without; the About
# and Help windows keep their designed layout, scaled, and the mail address shows whole.
# Pictures of the tray at each scale, of both windows up to 144 dpi and of the Help page paged
# down to its end go to the screens folder.
source "$(dirname "$0")/lib.sh"
ABOUT='Zorvane  - ﾊﾞｰｼﾞｮﾝ情報 -'
HELP='Zorvane  - ヘルプ画面 -'
restore_dpi() {
    finish
    wine reg delete 'HKCU\Control Panel\Desktop' /v LogPixels /f >/dev/null 2>&1 || true
    finish
}
trap restore_dpi EXIT

at_dpi() {  # at_dpi DPI: Wine reads the density when its processes start
    finish
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1
    finish
}

# The icon requests the program makes when a taskbar appears and then when its shortcuts have
# gone: the add with the full icon, then the change to the clean one. A stand-in taskbar made
# after Wine's records them; Wine's own shows the icon before and after.
check_tray() {  # check_tray DPI SIZE
    local recorded recorder add change action dims red full
    add_shortcuts 1
    start_zorvane
    full="$(icon_pixels)"
    shot "tray-full-${1}dpi"
    recorded="$(mktemp)"
    driver_bg "$recorded" recording record-icons 2 30000
    recorder=$HELPER
    driver taskbar-created x
    wait_for 10 grep -q "^0 " "$recorded" || fail "$1 dpi: no add request: $(cat "$recorded")"
    rm -f "$RECENT_UNIX"/*.lnk
    driver tick 1 || fail "$1 dpi: no main window to tick"
    wait "$recorder" || fail "$1 dpi: the icon did not change: $(cat "$recorded")"
    add="$(grep '^0 ' "$recorded")"
    change="$(grep '^1 ' "$recorded")"
    rm -f "$recorded"
    # Each line: the action, the icon's size, "red" and its count of the sign's red pixels.
    read -r action dims _ red <<<"$add"
    [ "$dims" = "${2}x$2" ] && [ "$red" -gt 0 ] ||
        fail "$1 dpi: full icon not at $2 px with its sign: $add"
    read -r action dims _ red <<<"$change"
    [ "$dims" = "${2}x$2" ] && [ "$red" = 0 ] ||
        fail "$1 dpi: clean icon not at $2 px or not clean: $change"
    # Into Wine's taskbar again, as after a restart of it.
    driver drop-icon "$MAIN_TITLE" || fail "$1 dpi: could not drop the icon"
    driver taskbar-created x
    wait_for 10 icon_drawn || fail "$1 dpi: the icon did not come back"
    wait_for 5 icon_is_not "$full" || fail "$1 dpi: the taskbar still shows the full icon"
    shot "tray-clean-${1}dpi"
}

# The window opened from the menu: its client area, its mail address whole, its picture.
check_window() {  # check_window DPI MENU_KEY TITLE "WIDTH HEIGHT" CLOSE_KEY
    local info
    open_window "$2" "$3"
    info="$(driver window-info "$3")"
    case "$info" in *"client $4"*) ;; *) fail "$3 at $1 dpi: $info" ;; esac
    if [ "$3" = "$ABOUT" ]; then
        # As the box lays out its own text in its own font: it need not scroll to show the end.
        local start shifted width text
        read -r start shifted width text <<<"$(driver text-fit "$ABOUT")"
        [ "$text" = "<support@zorvane.example>" ] || fail "About's address box at $1 dpi: $text"
        [ "$start" -ge 0 ] && [ "$shifted" = "$start" ] ||
            fail "the address does not fit its box at $1 dpi: $start $shifted $width"
    fi
    # The pointer off the icon, whose callbacks bring the hidden main window forward, onto the
    # window's caption, where no tooltip comes up.
    local left top right
    read -r _ left top right _ <<<"$info"
    xdotool mousemove $(( (left + right) / 2 )) $(( top + 8 ))
    driver wait-active "$3" 5000 || fail "$3 at $1 dpi is not the active window"
    sleep 0.5  # for the picture: the window paints when its thread is idle, which nothing reports
    shot "$(case "$3" in "$ABOUT") echo about ;; *) echo help ;; esac)-${1}dpi"
    if [ "$3" = "$HELP" ]; then
        # Paged down to its end with real clicks in the scroll bar: its last rows, for the eye.
        local trough
        trough="$(driver trough-at "$HELP")" || fail "no scroll bar in Help at $1 dpi"
        xdotool mousemove $trough click 1
        for _ in 1 2; do  # a page a click, and three reach the end of the longest page
            sleep 0.3
            xdotool click 1
        done
        xdotool mousemove $(( (left + right) / 2 )) $(( top + 8 ))
        sleep 0.5
        shot "help-end-${1}dpi"
    fi
    close_window "$5" "$3"
}

for row in "96 16 256x224 425x265" "120 20 320x280 531x331" "144 24 384x336 638x398" "192 32"; do
    read -r dpi size about help <<<"$row"
    at_dpi "$dpi"
    reset_state
    seen_before
    check_tray "$dpi" "$size"
    # 800 x 600 is too small a screen for the windows at 200 %.
    if [ -n "$about" ]; then
        check_window "$dpi" v "$ABOUT" "${about/x/ }" Escape
        check_window "$dpi" h "$HELP" "${help/x/ }" Return
    fi
done
note "ok"
