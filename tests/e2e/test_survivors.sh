#!/usr/bin/env bash
# Nothing but the recent folder's own shortcut files is ever deleted: every neighbour survives
# clicks and always-delete ticks byte for byte.
source "$(dirname "$0")/lib.sh"
seen_before
options Message=OFF ANI=OFF BEEP=OFF Always=ON

outside="$WINEPREFIX/drive_c/zorvane-outside"
rm -rf "$outside"
mkdir -p "$outside/dir"
echo "target of a folder link" > "$outside/dir/file.lnk"

add_shortcuts 3
for name in site.url a.lnkx a.lnk.txt lnk alnk; do echo "keep $name" > "$RECENT_UNIX/$name"; done
echo hidden > "$RECENT_UNIX/hidden.lnk"
echo system > "$RECENT_UNIX/system.lnk"
wine cmd /c attrib +h 'C:\windows\recent\hidden.lnk' >/dev/null 2>&1
wine cmd /c attrib +s 'C:\windows\recent\system.lnk' >/dev/null 2>&1
mkdir -p "$RECENT_UNIX/x.lnk" "$RECENT_UNIX/sub"
echo inside > "$RECENT_UNIX/x.lnk/inner.lnk"
echo inside > "$RECENT_UNIX/x.lnk/data.txt"
echo nested > "$RECENT_UNIX/sub/nested.lnk"
ln -s "$outside/dir" "$RECENT_UNIX/dirlink.lnk"
# (A Unix link to a file is not in the fixture: Wine shows it as a plain file and its deletion
# removes the target, where Windows removes the link itself.)
echo "windows dir" > "$WINEPREFIX/drive_c/windows/keep.lnk"

# Everything that must survive, with its bytes.
survivors() {
    (cd "$WINEPREFIX/drive_c" &&
        find windows/recent zorvane-outside windows/keep.lnk -type f ! -name 'doc*.lnk' -print0 |
            sort -z | xargs -0 sha256sum &&
        find windows/recent -type l -printf '%p -> %l\n' | sort)
}
before="$(survivors)"
[ "$(echo "$before" | wc -l)" -ge 13 ] || fail "fixture incomplete: $before"

docs_gone() { [ -z "$(find "$RECENT_UNIX" -maxdepth 1 -name 'doc*.lnk')" ]; }
start_zorvane
click_icon 1
wait_for 5 docs_gone || fail "the click did not delete the shortcuts"
driver tick x 3 >/dev/null  # handled when this returns
for i in 1 2 3; do [ ! -e "$RECENT_UNIX/doc$i.lnk" ] || fail "doc$i.lnk was not deleted"; done
after="$(survivors)"
[ "$before" = "$after" ] || fail "survivors changed: $(diff <(echo "$before") <(echo "$after"))"
zorvane_running || fail "the program ended"
rm -rf "$outside" "$WINEPREFIX/drive_c/windows/keep.lnk"
note "ok"
