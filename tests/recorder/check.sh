#!/usr/bin/env bash
# Runs every scenario of the behaviour recorder and compares its log with the recorded one in
# logs/; with RECORD=1 it records them anew instead. Run by ctest inside scripts/test's prefix.
set -uo pipefail
ZRECORD="$(readlink -f "$1")"
LOGS="$(cd "$(dirname "$0")" && pwd)/logs"
OUT="$(dirname "$ZRECORD")/recorded"
mkdir -p "$OUT" "$LOGS"
status=0
for name in $(wine "$ZRECORD" --list 2>/dev/null | tr -d '\r'); do
    wine "$ZRECORD" "$name" "$(winepath -w "$OUT/$name.log" 2>/dev/null)" >/dev/null 2>&1
    if [ "${RECORD:-}" = 1 ]; then
        cp "$OUT/$name.log" "$LOGS/$name.log"
        echo "recorded $name"
    elif ! diff -u "$LOGS/$name.log" "$OUT/$name.log"; then
        echo "FAIL: $name behaves differently (above: recorded, then now)"
        status=1
    fi
done
wine "$ZRECORD" --reset >/dev/null 2>&1
exit $status
