#!/usr/bin/env bash
# What an attacker or a broken machine puts in the program's way: links and odd names in the
# recent folder that lead elsewhere, forged tray callbacks, no recent folder at the start, a
# program folder outside the code page. Nothing outside the recent folder is ever deleted.
source "$(dirname "$0")/lib.sh"
seen_before
options Message=OFF ANI=OFF BEEP=OFF Always=OFF

# --- Entries that lead outside the folder ------------------------------------------------------
outside="$WINEPREFIX/drive_c/zorvane-outside"
beyond="$(dirname "$WINEPREFIX")/zorvane-beyond"  # not even under a drive letter but Z:
rm -rf "$outside" "$beyond"
mkdir -p "$outside" "$beyond"
echo "victim" > "$beyond/victim.txt"
echo "parent" > "$WINEPREFIX/drive_c/windows/sentinel.txt"
echo "desk" > "$outside/desk.lnk"
echo "budget" > "$outside/budget.lnk2"
ln -s "$beyond/victim.txt" "$RECENT_UNIX/report.lnk"
ln -s "$WINEPREFIX/drive_c/windows/sentinel.txt" "$RECENT_UNIX/parent.lnk"
# Unix names holding backslashes: "folder\name" built from them would reach another folder.
printf 'x' > "$RECENT_UNIX/x\\..\\..\\..\\zorvane-outside\\desk.lnk"
short="$(wine cmd /c 'dir /x C:\zorvane-outside' 2>/dev/null | tr -d '\r' | awk '$NF == "budget.lnk2" { print $(NF - 1) }')"
case "$short" in *.LNK) printf 'x' > "$RECENT_UNIX/y\\..\\..\\..\\zorvane-outside\\$short" ;;
    *) note "no 8.3 alias ending in .LNK for budget.lnk2 ($short): that case is skipped" ;; esac
# Names Windows reserves, and a path past 260 characters: plain shortcuts, to be deleted.
long="$(printf 'l%.0s' $(seq 1 251)).lnk"
for name in con.lnk nul.lnk aux.lnk com1.lnk "$long"; do echo shortcut > "$RECENT_UNIX/$name"; done
add_shortcuts 2

sentinels() {
    sha256sum "$beyond/victim.txt" "$WINEPREFIX/drive_c/windows/sentinel.txt" "$outside/desk.lnk" \
        "$outside/budget.lnk2"
}
before="$(sentinels)"
start_zorvane
click_icon 1
wait_for 5 test ! -e "$RECENT_UNIX/doc1.lnk" || fail "the click did not clean"
reg_set "$SETTINGS" Always ON
driver tick x 3 >/dev/null
reg_set "$SETTINGS" Always OFF
[ "$(sentinels)" = "$before" ] || fail "a file outside the recent folder changed: $(sentinels)"
for name in con.lnk nul.lnk aux.lnk com1.lnk "$long" doc1.lnk doc2.lnk; do
    [ ! -e "$RECENT_UNIX/$name" ] || fail "$name was not deleted"
done
zorvane_running || fail "the program ended"
note "links and odd names kept their targets; reserved and long names deleted"
# The first click's warning names the links it kept; while it is up the menu stays shut.
driver close-box 'Zorvane' 5000 >/dev/null || fail "no warning naming the links kept"
rm -rf "$RECENT_UNIX"/* "$outside" "$beyond" "$WINEPREFIX/drive_c/windows/sentinel.txt"

# --- Forged callbacks: WM_CLOSE, WM_NCDESTROY, WM_DESTROY posted to the icon's window ----------
for message in 16 130 2; do driver callback "$message" >/dev/null; done
sleep 0.5
add_shortcuts 2 after
click_icon 1
wait_for 5 no_shortcuts || fail "no cleaning after forged callbacks"
click_icon 3
wait_for 3 driver menu-open x || fail "no menu after forged callbacks"
xdotool key Escape
finish

# --- Neither recent folder at the start: the per-user one appears later ------------------------
user_recent="$(find "$WINEPREFIX/drive_c/users" -maxdepth 6 -path '*/Microsoft/Windows/Recent' -type d 2>/dev/null | head -1)"
[ -n "$user_recent" ] || user_recent="$WINEPREFIX/drive_c/users/$(id -un)/AppData/Roaming/Microsoft/Windows/Recent"
rm -rf "$RECENT_UNIX" "$user_recent"
start_zorvane
clean="$(icon_pixels)"
mkdir -p "$user_recent"
printf 'L\0\0\0late' > "$user_recent/late.lnk"
driver tick x 1 >/dev/null
wait_for 8 icon_is_not "$clean" || fail "the per-user folder's shortcut does not show"
click_icon 1
wait_for 5 test ! -e "$user_recent/late.lnk" || fail "the per-user folder was not cleaned"
finish
mkdir -p "$RECENT_UNIX"

# --- A program folder outside the code page: the Run command is stored exactly -----------------
# Read from the registry's own file, written when the prefix's server ends: the console that
# `reg query` prints to would fold "é" to "e" in code page 932.
run_value() {
    python3 - "$WINEPREFIX/system.reg" <<'PY'
import re, sys
text = open(sys.argv[1], encoding='utf-8', errors='replace').read()
key = re.search(r'^\[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Run\].*?$(.*?)^\[', text,
                re.S | re.M | re.I)
value = key and re.search(r'^"Zorvane"="((?:[^"\\]|\\.)*)"$', key.group(1), re.M)
if value:
    units = re.sub(r'\\(x[0-9a-fA-F]{1,4}|.)',
                   lambda m: chr(int(m.group(1)[1:], 16)) if len(m.group(1)) > 1 else m.group(1),
                   value.group(1))
    print(units.encode('utf-16-le', 'surrogatepass').decode('utf-16-le'))
PY
}
for dir in 'Café' '한글' 'Tools 🧹'; do
    copy="$WINEPREFIX/drive_c/$dir"
    rm -rf "$copy"
    mkdir -p "$copy"
    cp "$ZEXE" "$copy/Zorvane.exe"
    wine reg delete "$SETTINGS" /v Message /f >/dev/null 2>&1 || true  # a first start registers
    (cd "$copy" && wine "$copy/Zorvane.exe" >/dev/null 2>&1 &)
    driver wait-exists "$MAIN_TITLE" 20000 >/dev/null || fail "no start from C:\\$dir"
    driver idle "$MAIN_TITLE" 10000 || fail "the start from C:\\$dir did not finish"
    finish
    stored="$(run_value)"
    [ "$stored" = "\"C:\\$dir\\Zorvane.EXE\"" ] || fail "Run value from C:\\$dir: $stored"
    # The next start recognises it and leaves it as it is.
    (cd "$copy" && wine "$copy/Zorvane.exe" >/dev/null 2>&1 &)
    driver wait-exists "$MAIN_TITLE" 20000 >/dev/null || fail "no second start from C:\\$dir"
    driver idle "$MAIN_TITLE" 10000 || fail "the second start from C:\\$dir did not finish"
    finish
    [ "$(run_value)" = "$stored" ] || fail "Run value from C:\\$dir rewritten: $(run_value)"
    rm -rf "$copy"
done
note "ok"
