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

menu_command v
info="$(driver window-info 'Zorvane  - ﾊﾞｰｼﾞｮﾝ情報 -' 8000)" || fail "no About window"
case "$info" in *"client 320 280"*) ;; *) fail "About at 120 dpi: $info" ;; esac
sleep 0.8
shot "about-120dpi"
xdotool key Escape
driver wait-gone 'Zorvane  - ﾊﾞｰｼﾞｮﾝ情報 -' 5000 || fail "About did not close"

menu_command h
info="$(driver window-info 'Zorvane  - ヘルプ画面 -' 8000)" || fail "no Help window"
case "$info" in *"client 531 331"*) ;; *) fail "Help at 120 dpi: $info" ;; esac
sleep 0.8
shot "help-120dpi"
xdotool key Return
driver wait-gone 'Zorvane  - ヘルプ画面 -' 5000 || fail "Help did not close"
note "ok"
