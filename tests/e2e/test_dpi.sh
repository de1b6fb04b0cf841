#!/usr/bin/env bash
# At 120 dots per inch the windows keep their designed layout, scaled: About's client area still
# ends at its designed corner, 3840 x 3360 twips.
source "$(dirname "$0")/lib.sh"
restore_dpi() {
    wineserver -k >/dev/null 2>&1 || true
    wine reg delete 'HKCU\Control Panel\Desktop' /v LogPixels /f >/dev/null 2>&1 || true
    finish
}
trap restore_dpi EXIT
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 120 /f >/dev/null 2>&1
wineserver -k >/dev/null 2>&1 || true
wineserver -w >/dev/null 2>&1 || true
seen_before
start_zorvane

# Opens a window from the menu, checks its client area, takes its picture and closes it.
check_window() {  # check_window MENU_KEY TITLE "WIDTH HEIGHT" SHOT CLOSE_KEY
    local info
    open_window "$1" "$2"
    info="$(driver window-info "$2")"
    case "$info" in *"client $3"*) ;; *) fail "$2 at 120 dpi: $info" ;; esac
    sleep 0.5  # for the picture: the window paints when its thread is idle, which nothing reports
    shot "$4"
    close_window "$5" "$2"
}
check_window v 'Zorvane  - ﾊﾞｰｼﾞｮﾝ情報 -' "320 280" about-120dpi Escape
check_window h 'Zorvane  - ヘルプ画面 -' "531 331" help-120dpi Return
note "ok"
