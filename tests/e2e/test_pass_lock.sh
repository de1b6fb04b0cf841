#!/usr/bin/env bash
# Another program of the same user holds the pass lock (its name is open to it): the real program
# starts with its icon at once, its window answers within a second through ticks with
# always-delete and a click, the click says another cleaning runs and leaves the icon full, and
# once the lock is free the next tick cleans. /clean gives up after 30 s in all, saying why.
source "$(dirname "$0")/lib.sh"

release_unix="$(dirname "$ZEXE")/pass-lock-release"
release_win="$(wine winepath -w "$release_unix" 2>/dev/null | tr -d '\r')"
trap 'rm -f "$release_unix"; finish' EXIT
hold_lock() {
    rm -f "$release_unix"
    driver_bg "$(dirname "$ZEXE")/pass-lock-held.txt" held hold-pass-lock "$release_win"
    holder=$HELPER
}
release_lock() {
    touch "$release_unix"
    wait "$holder" || fail "the lock's holder failed"
}
# The window takes a message within a second, every second for SECONDS.
answers_for() {  # answers_for SECONDS WHAT
    local i
    for i in $(seq 1 "$1"); do
        driver idle "$MAIN_TITLE" 1000 || fail "$2: the window did not answer within a second (probe $i)"
        sleep 1
    done
}

seen_before
options Message=ON ANI=ON BEEP=OFF Always=ON
add_shortcuts 2
hold_lock
start_zorvane
full="$(icon_pixels)"
answers_for 12 "ticks with always-delete while the lock is held"
[ "$(count_shortcuts)" = 2 ] || fail "a pass ran while another program held the lock"

click_icon 1
text="$(driver wait-box 'Zorvane' 10000)" || fail "no word after a click that found the lock held"
answers_for 2 "the click's box"
driver close-box 'Zorvane' 5000 >/dev/null || fail "the box could not be closed"
[ "$text" = "$(printf 'ほかの削除が実行中です。\n終わってから、もう一度クリックしてください')" ] ||
    fail "the refused click said: $text"
[ "$(count_shortcuts)" = 2 ] || fail "the refused click deleted"
icon_is "$full" || fail "the icon changed after a refused click"

release_lock
wait_for 15 no_shortcuts || fail "no tick cleaned once the lock was free"
wait_for 5 icon_is_not "$full" || fail "the icon stayed full after the cleaning"

# /clean: one wait of 30 s for the recovery and the pass together, then exit code 1 and why.
hold_lock
out="$(dirname "$ZEXE")/pass-lock-out.txt"
started=$(date +%s)
set +e
(cd "$(dirname "$ZEXE")" && exec wine "$ZEXE" /clean > "$out" 2>/dev/null)
rc=$?
set -e
took=$(($(date +%s) - started))
release_lock
[ "$rc" = 1 ] || fail "/clean beside a held lock ended with $rc"
[ "$(tr -d '\r' < "$out")" = "error: ほかの削除が 30 秒たっても終わらないため、何も削除しませんでした" ] ||
    fail "/clean beside a held lock printed: $(cat "$out")"
[ "$took" -ge 29 ] && [ "$took" -le 45 ] || fail "/clean gave up after $took s, not 30 in all"
