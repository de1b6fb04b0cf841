#!/usr/bin/env bash
# The keep-list in the real program: its window from the menu (pictures at 96 and 144 dpi), and
# what it keeps surviving every pass: shortcuts to kept documents and folders count as nothing
# (the clean icon, a click that does nothing), survive a click, the tick with always-delete, the
# watch and sign-out while the rest goes; a jump list with a pin and a kept entry among others is
# rewritten to those two, byte for byte; Office's and Paint's kept items stay, renumbered.
source "$(dirname "$0")/lib.sh"
KEEP_TITLE='Zorvane  - 残す項目 -'
KEEP="$SETTINGS\\Keep"

# A shortcut as the published shell-link layout has it: its link info names the target as a local
# path, in the code page and in Unicode.
shortcut() {  # shortcut FILE TARGET
    python3 - "$1" "$2" <<'PY'
import struct, sys
path, target = sys.argv[1], sys.argv[2]
ansi = target.encode('cp932')
header = struct.pack('<I', 0x4C) + bytes.fromhex('0114020000000000c000000000000046')
header += struct.pack('<I', 0x82) + bytes(0x4C - 24)
volume = struct.pack('<IIII', 0x11, 3, 0x1234, 0x10) + b'\0'
base = 0x24 + len(volume)
suffix = base + len(ansi) + 1
base_w = suffix + 1
suffix_w = base_w + 2 * (len(target) + 1)
body = volume + ansi + b'\0\0' + target.encode('utf-16-le') + b'\0\0' + b'\0\0'
info = struct.pack('<9I', 0x24 + len(body), 0x24, 1, 0x24, base, 0, suffix, base_w, suffix_w) + body
open(path, 'wb').write(header + info + bytes(4))
PY
}

keep_path() { wine reg add "$KEEP" /v "$1" /d "$2" /f >/dev/null 2>&1; }
seen_before
options ANI=OFF BEEP=OFF Message=OFF
keep_path 1 'C:\Kept'
keep_path 2 'C:\Users\Public\Frequent 1'
# An administrator's entry, through the machine's policy: shown first and greyed.
POLICY_KEEP='HKLM\Software\Policies\Quendrial\Zorvane\Keep'
wine reg add "$POLICY_KEEP" /v 1 /d 'C:\Shared\Forms' /f >/dev/null 2>&1

# --- The window from the menu, at two densities --------------------------------------------------
CHOICE_TITLE='Zorvane  - 最近の項目 -'
shortcut "$RECENT_UNIX/report.lnk" 'C:\Users\Public\報告書.docx'
shortcut "$RECENT_UNIX/projects.lnk" 'D:\Projects'
restore_dpi() {
    finish
    wine reg delete 'HKCU\Control Panel\Desktop' /v LogPixels /f >/dev/null 2>&1 || true
    finish
}
trap restore_dpi EXIT
for dpi in 96 144; do
    finish
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
    finish
    start_zorvane
    open_window k "$KEEP_TITLE"
    sleep 0.5
    shot "keep-${dpi}dpi"
    # The recent items to choose from: what the shortcuts point at now.
    xdotool key alt+r
    driver wait-active "$CHOICE_TITLE" 8000 || fail "$dpi dpi: no window of recent items"
    sleep 0.5
    shot "keep-recent-${dpi}dpi"
    close_window Escape "$CHOICE_TITLE"
    # Wine without a window manager leaves the X keyboard focus behind after a modal window:
    # the window is closed with its button, as a user's click would.
    click_button "$KEEP_TITLE" '閉じる'
    driver wait-gone "$KEEP_TITLE" 5000 || fail "閉じる did not close $KEEP_TITLE"
done
rm -f "$RECENT_UNIX"/*.lnk
restore_dpi
wine reg delete 'HKLM\Software\Policies\Quendrial' /f >/dev/null 2>&1 || true

# --- The window empty, and locked by the policy ---------------------------------------------------
wine reg delete "$KEEP" /f >/dev/null 2>&1 || true
start_zorvane
open_window k "$KEEP_TITLE"
sleep 0.5
shot "keep-empty"
click_button "$KEEP_TITLE" '閉じる'
driver wait-gone "$KEEP_TITLE" 5000 || fail "閉じる did not close the empty $KEEP_TITLE"
keep_path 1 'C:\Kept'
wine reg add 'HKLM\Software\Policies\Quendrial\Zorvane' /v KeepLocked /t REG_DWORD /d 1 /f >/dev/null 2>&1
open_window k "$KEEP_TITLE"
sleep 0.5
shot "keep-locked"
click_button "$KEEP_TITLE" '閉じる'
driver wait-gone "$KEEP_TITLE" 5000 || fail "閉じる did not close the locked $KEEP_TITLE"
wine reg delete 'HKLM\Software\Policies\Quendrial' /f >/dev/null 2>&1 || true
finish
keep_path 2 'C:\Users\Public\Frequent 1'

# --- Shortcuts: the kept ones are nothing to clean ------------------------------------------------
start_zorvane
clean="$(icon_pixels)"
shortcut "$RECENT_UNIX/kept.lnk" 'C:\Kept\契約書.docx'
shortcut "$RECENT_UNIX/folder.lnk" 'C:\Kept'
driver tick 1 >/dev/null || fail "no main window to tick"
sleep 1
icon_is "$clean" || fail "only kept shortcuts, yet the icon is not the clean one"
click_icon 1
sleep 1
[ "$(count_shortcuts)" = 2 ] || fail "a click with only kept shortcuts removed one"
shortcut "$RECENT_UNIX/other.lnk" 'C:\Other\a.txt'
add_shortcuts 1 plain
wait_for 10 icon_is_not "$clean" || fail "shortcuts to clean, yet the clean icon"
click_icon 1
wait_for 10 icon_is "$clean" || fail "only kept shortcuts left, yet not the clean icon"
[ -e "$RECENT_UNIX/kept.lnk" ] && [ -e "$RECENT_UNIX/folder.lnk" ] || fail "a click took a kept shortcut"
[ "$(count_shortcuts)" = 2 ] || fail "a click left: $(ls "$RECENT_UNIX")"

# The watch and the tick with always-delete take the rest and leave the kept ones.
reg_set "$SETTINGS" Always ON
shortcut "$RECENT_UNIX/kept2.lnk" 'c:\kept\sub\b.txt'
shortcut "$RECENT_UNIX/beside.lnk" 'C:\Kept2\b.txt'
add_shortcuts 2 watched
only_kept() { [ "$(count_shortcuts)" = 3 ]; }
wait_for 15 only_kept || fail "always-delete left: $(ls "$RECENT_UNIX")"
[ -e "$RECENT_UNIX/kept2.lnk" ] || fail "always-delete took a kept shortcut"
icon_is "$clean" || fail "after always-delete, not the clean icon"
reg_set "$SETTINGS" Always OFF
finish

# --- The lists: a jump list, Office's File MRU, Paint's list --------------------------------------
user_recent="$(find "$WINEPREFIX/drive_c/users" -maxdepth 6 -path '*/Microsoft/Windows/Recent' -type d 2>/dev/null | head -1)"
[ -n "$user_recent" ] || fail "no per-user Recent folder in the prefix"
lists="$user_recent/AutomaticDestinations"
lists_win="$(wine winepath -w "$lists" 2>/dev/null | tr -d '\r')"
LIST="$lists_win\\kept.automaticDestinations-ms"
WORD='HKCU\Software\Microsoft\Office\16.0\Word'
PAINT='HKCU\Software\Microsoft\Windows\CurrentVersion\Applets\Paint'
PINNED='[F00000001][T01D9A0B1C2D3E4F5][O00000000]*C:\docs\pinned.docx'
KEPT_ITEM='[F00000000][T01D9A0B1C2D3E4F5][O00000000]*C:\Kept\k.docx'
# The entries Frequent 0, 1, 2 and Pinned 3: once pruned, the kept Frequent 1 and the pin, in
# their order, the header as it was but for the number of entries.
pruned_dump() {
    awk '/^header/ { h = $0 } /^entry/ { if (k == 1 || $2 != "-1") e[n++] = $0; k++ }
         END { print h; print "entries " n; for (i = 0; i < n; i++) print e[i]; print "streams " n + 1 }'
}
word_value() {
    wine reg query "$WORD\\File MRU" /v "$1" 2>/dev/null | tr -d '\r' |
        sed -n "s/^ *$1  *REG_[A-Z_]* *//p" | head -1
}
fill_lists() {
    rm -rf "$lists"
    mkdir -p "$lists"
    driver make-jumplist "$LIST" 1 3 || fail "no jump-list fixture"
    expected="$(driver dump-jumplist "$LIST" | pruned_dump)"
    wine reg delete "$WORD\\File MRU" /f >/dev/null 2>&1 || true
    wine reg delete "$PAINT\\Recent File List" /f >/dev/null 2>&1 || true
    wine reg add "$WORD\\File MRU" /v 'Item 1' /d '[F00000000][T01D9A0B1C2D3E4F5][O00000000]*C:\docs\secret.docx' /f >/dev/null 2>&1
    wine reg add "$WORD\\File MRU" /v 'Item 2' /d "$PINNED" /f >/dev/null 2>&1
    wine reg add "$WORD\\File MRU" /v 'Item 3' /d "$KEPT_ITEM" /f >/dev/null 2>&1
    wine reg add "$WORD\\File MRU" /v 'Item Metadata 3' /d '<Metadata>kept</Metadata>' /f >/dev/null 2>&1
    wine reg add "$PAINT\\Recent File List" /v File1 /d 'C:\secret.png' /f >/dev/null 2>&1
    wine reg add "$PAINT\\Recent File List" /v File2 /d 'C:\Kept\p.png' /f >/dev/null 2>&1
}
lists_kept() {  # lists_kept WHEN
    [ "$(driver dump-jumplist "$LIST")" = "$expected" ] ||
        fail "$1: the jump list is not its pin and its kept entry: $(driver dump-jumplist "$LIST")"
    ! driver has-utf16 "$LIST" 'Frequent 0' || fail "$1: a removed entry is left in the list"
    [ "$(word_value 'Item 1')" = "$PINNED" ] && [ "$(word_value 'Item 2')" = "$KEPT_ITEM" ] &&
        [ "$(word_value 'Item Metadata 2')" = '<Metadata>kept</Metadata>' ] &&
        ! reg_has "$WORD\\File MRU" 'Item 3' ||
        fail "$1: Office's list: $(wine reg query "$WORD\\File MRU" | tr -d '\r')"
    [ "$(reg_get "$PAINT\\Recent File List" File1)" = 'C:\Kept\p.png' ] &&
        ! reg_has "$PAINT\\Recent File List" File2 ||
        fail "$1: Paint's list: $(wine reg query "$PAINT\\Recent File List" | tr -d '\r')"
}
options JumpList=ON Apps=ON

fill_lists
start_zorvane
click_icon 1
sleep 2
lists_kept "the click"
finish

# The tick with always-delete, silently.
fill_lists
reg_set "$SETTINGS" Always ON
start_zorvane
sleep 7
lists_kept "the tick"
reg_set "$SETTINGS" Always OFF
finish

# Sign-out.
fill_lists
reg_set "$SETTINGS" SignOut ON
shortcut "$RECENT_UNIX/kept3.lnk" 'C:\Kept\c.txt'
add_shortcuts 2 out
start_zorvane
driver end-session "$MAIN_TITLE" || fail "the sign-out was not answered"
lists_kept "sign-out"
[ -e "$RECENT_UNIX/kept3.lnk" ] || fail "sign-out took a kept shortcut"
[ ! -e "$RECENT_UNIX/out1.lnk" ] || fail "sign-out left a shortcut to clean"
rm -rf "$lists"
note "ok"
