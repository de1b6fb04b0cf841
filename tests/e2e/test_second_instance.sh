#!/usr/bin/env bash
# A second copy warns and ends; the first keeps running, and the registry is untouched.
source "$(dirname "$0")/lib.sh"
seen_before
start_zorvane
before="$(wine reg query "$SETTINGS" 2>/dev/null | tr -d '\r' | sort)"

(cd "$(dirname "$ZEXE")" && timeout 60 wine "$ZEXE" >/dev/null 2>&1; echo "exit $?" > /tmp/zorvane-second.$$) &
text="$(driver close-box '警告' 15000)" || fail "no warning box titled 警告"
expected="$(printf 'Zorvaneはすでに起動しています。\n強制終了します')"
[ "$text" = "$expected" ] || fail "warning text was: $text"
for _ in $(seq 1 100); do [ -f /tmp/zorvane-second.$$ ] && break; sleep 0.1; done
[ -f /tmp/zorvane-second.$$ ] || fail "the second copy did not end"
rm -f /tmp/zorvane-second.$$

[ "$(driver count-windows "$MAIN_TITLE")" = "1" ] || fail "the first copy is gone or doubled"
after="$(wine reg query "$SETTINGS" 2>/dev/null | tr -d '\r' | sort)"
[ "$before" = "$after" ] || fail "the registry changed"
note "ok"
