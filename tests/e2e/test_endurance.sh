#!/usr/bin/env bash
# A long day of the real program: 1,000 ticks, animated cleanings and window openings leave
# its kernel handles and private memory where they were.
source "$(dirname "$0")/lib.sh"
seen_before
options Message=OFF BEEP=OFF ANI=ON Always=OFF
start_zorvane
clean="$(icon_pixels)"

day() {  # day TICKS CLICKS WINDOWS
    local i
    for i in $(seq 1 10); do add_shortcuts 1 t; driver tick x $(( $1 / 10 )) >/dev/null; done
    for i in $(seq 1 "$2"); do
        add_shortcuts 2 c
        driver callback 513 >/dev/null
        driver callback 514 >/dev/null
        wait_for 5 no_shortcuts || fail "click $i did not clean"
        wait_for 5 icon_is "$clean" || fail "click $i: the animation did not end on the clean icon"
    done
    for i in $(seq 1 "$3"); do
        open_window v 'Zorvane  - ﾊﾞｰｼﾞｮﾝ情報 -'
        close_window Escape 'Zorvane  - ﾊﾞｰｼﾞｮﾝ情報 -'
        open_window h 'Zorvane  - ヘルプ画面 -'
        close_window Return 'Zorvane  - ヘルプ画面 -'
    done
}
day 20 2 1  # warm up
read -r handles0 bytes0 <<<"$(driver process-counts "$MAIN_TITLE")"
day 1000 20 5
read -r handles1 bytes1 <<<"$(driver process-counts "$MAIN_TITLE")"
note "kernel handles $handles0 -> $handles1, private bytes $bytes0 -> $bytes1"
[ "$handles1" -le $(( handles0 + 2 )) ] || fail "handles grew: $handles0 -> $handles1"
[ "$bytes1" -le $(( bytes0 + 1048576 )) ] || fail "memory grew: $bytes0 -> $bytes1"
zorvane_running || fail "the program ended"
note "ok"
