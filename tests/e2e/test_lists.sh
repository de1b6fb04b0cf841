#!/usr/bin/env bash
# The lists beside the recent folder, as a user switches them on from the menu: jump lists cleared
# to their pins (a list without pins deleted, a partly pinned one pruned, Explorer's own with its
# pinned folders among frequent ones pruned, one of pins alone untouched), the Explorer history and
# the lists of Office (with the shortcuts of its own recent folder) and of Windows' own programs
# cleared by a click, silently on the tick with always-delete, and at sign-out; Office's pins
# (renumbered), its index.dat and every other key kept.
source "$(dirname "$0")/lib.sh"
seen_before
reg_set "$SETTINGS" ANI OFF
reg_set "$SETTINGS" BEEP OFF

EXPLORER='HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer'
EXPLORER_SUB='Software\Microsoft\Windows\CurrentVersion\Explorer'
user_recent="$(find "$WINEPREFIX/drive_c/users" -maxdepth 6 -path '*/Microsoft/Windows/Recent' -type d 2>/dev/null | head -1)"
[ -n "$user_recent" ] || fail "no per-user Recent folder in the prefix"
lists="$user_recent/AutomaticDestinations"
lists_win="$(wine winepath -w "$lists" 2>/dev/null | tr -d '\r')"

fill_history() {
    wine reg add "$EXPLORER\\RecentDocs" /v MRUListEx /t REG_BINARY /d 00000000ffffffff /f >/dev/null 2>&1
    wine reg add "$EXPLORER\\RecentDocs" /v 0 /t REG_BINARY /d 646f63 /f >/dev/null 2>&1
    wine reg add "$EXPLORER\\RecentDocs\\.txt" /v 0 /t REG_BINARY /d 646f63 /f >/dev/null 2>&1
    wine reg add "$EXPLORER\\TypedPaths" /v url1 /d 'C:\secret' /f >/dev/null 2>&1
}
history_values() {  # values and subkeys left under the lists
    { wine reg query "$EXPLORER\\RecentDocs" /s 2>/dev/null; wine reg query "$EXPLORER\\TypedPaths" 2>/dev/null; } |
        tr -d '\r' | grep -cE 'REG_|RecentDocs\\' || true
}
EXPLORER_LIST=f01b4d95cf55d32a  # Explorer's own list: Quick Access's pinned and frequent folders
# What ole32 must read in a list once pruned, from its dump before: the same header, the pinned
# records and streams alone, byte for byte and in their order.
pruned_dump() {
    awk '/^header/ { h = $0 } /^entry/ && $2 != "-1" { e[n++] = $0 }
         END { print h; print "entries " n; for (i = 0; i < n; i++) print e[i]; print "streams " n + 1 }'
}
declare -A PRUNED
make_lists() {
    rm -rf "$lists"
    mkdir -p "$lists"
    local list
    for list in a0:0:3 b2:2:3 c3:3:0 "$EXPLORER_LIST:4:9"; do
        IFS=: read -r name pins others <<<"$list"
        driver make-jumplist "$lists_win\\$name.automaticDestinations-ms" "$pins" "$others" ||
            fail "no jump-list fixture $name"
        PRUNED[$name]="$(driver dump-jumplist "$lists_win\\$name.automaticDestinations-ms" | pruned_dump)"
    done
    pinned_sum="$(sha256sum < "$lists/c3.automaticDestinations-ms")"
    all_sums="$(cd "$lists" && sha256sum -- *)"
}
is_pruned() {  # is_pruned NAME: exactly its pins, and nothing of a removed entry anywhere in it
    local list="$lists_win\\$1.automaticDestinations-ms"
    [ "$(driver dump-jumplist "$list")" = "${PRUNED[$1]}" ] && ! driver has-utf16 "$list" Frequent
}
lists_cleared() {
    [ ! -e "$lists/a0.automaticDestinations-ms" ] || fail "$1: the list without pins was kept"
    is_pruned b2 || fail "$1: the partly pinned list is not its pins: $(driver dump-jumplist "$lists_win\\b2.automaticDestinations-ms")"
    is_pruned "$EXPLORER_LIST" || fail "$1: Explorer's list is not its pinned folders"
    [ "$(sha256sum < "$lists/c3.automaticDestinations-ms")" = "$pinned_sum" ] || fail "$1: the list of pins changed"
    [ -z "$(ls "$lists" | grep -v automaticDestinations-ms$)" ] || fail "$1: left beside the lists: $(ls "$lists")"
}
wine reg add "$EXPLORER\\Advanced" /v Hidden /t REG_DWORD /d 2 /f >/dev/null 2>&1
neighbour() { reg_get "$EXPLORER\\Advanced" Hidden; }

WORD_SUB='Software\Microsoft\Office\16.0\Word'
WORD="HKCU\\$WORD_SUB"
PAINT='HKCU\Software\Microsoft\Windows\CurrentVersion\Applets\Paint'
PLAYER='HKCU\Software\Microsoft\MediaPlayer\Player'
# Office's own recent folder: a shortcut per document, beside its index.dat, which stays.
OFFICE_RECENT="$WINEPREFIX/drive_c/users/$(id -un)/AppData/Roaming/Microsoft/Office/Recent"
PINNED='[F00000001][T01D9A0B1C2D3E4F5][O00000000]*C:\docs\pinned.docx'
office_item() {  # office_item N NAME: an item that is not pinned
    wine reg add "$WORD\\File MRU" /v "Item $1" /d "[F00000000][T01D9A0B1C2D3E4F5][O00000000]*C:\\docs\\$2.docx" /f >/dev/null 2>&1
    wine reg add "$WORD\\File MRU" /v "Item Metadata $1" /d "<Metadata>$2</Metadata>" /f >/dev/null 2>&1
}
fill_apps() {
    wine reg delete "$WORD\\File MRU" /f >/dev/null 2>&1 || true
    office_item 1 secret
    wine reg add "$WORD\\File MRU" /v 'Item 2' /d "$PINNED" /f >/dev/null 2>&1
    wine reg add "$WORD\\File MRU" /v 'Item Metadata 2' /d '<Metadata>pinned</Metadata>' /f >/dev/null 2>&1
    wine reg add "$WORD\\File MRU" /v 'Max Display' /t REG_DWORD /d 50 /f >/dev/null 2>&1
    wine reg add "$PAINT\\Recent File List" /v File1 /d 'C:\secret.png' /f >/dev/null 2>&1
    wine reg add "$PLAYER\\RecentFileList" /v File0 /d 'C:\secret.mp3' /f >/dev/null 2>&1
    mkdir -p "$OFFICE_RECENT"
    printf 'L\0\0\0secret\n' > "$OFFICE_RECENT/secret.docx.LNK"
    printf 'index\n' > "$OFFICE_RECENT/index.dat"
}
apps_left() {  # what is left of the lists that should go: unpinned items, applet values
    { wine reg query "$WORD\\File MRU" 2>/dev/null | grep -F '[F00000000]';
      wine reg query "$PAINT\\Recent File List" 2>/dev/null | grep REG_;
      wine reg query "$PLAYER\\RecentFileList" 2>/dev/null | grep REG_;
      find "$OFFICE_RECENT" -maxdepth 1 -iname '*.lnk'; } | tr -d '\r' | grep -c . || true
}
word_value() {  # word_value NAME: a value of Word's File MRU, whose names hold blanks
    wine reg query "$WORD\\File MRU" /v "$1" 2>/dev/null | tr -d '\r' |
        sed -n "s/^ *$1  *REG_[A-Z_]* *//p" | head -1
}
apps_pinned() {  # the pin, renumbered first with its metadata, and the other values kept
    [ "$(word_value 'Item 1')" = "$PINNED" ] &&
        [ "$(word_value 'Item Metadata 1')" = '<Metadata>pinned</Metadata>' ] &&
        ! reg_has "$WORD\\File MRU" 'Item 2' && [ -n "$(word_value 'Max Display')" ]
}
wine reg add "$WORD\\Options" /v AutoSave /t REG_DWORD /d 1 /f >/dev/null 2>&1
wine reg add "$PLAYER\\Settings" /v Volume /t REG_DWORD /d 50 /f >/dev/null 2>&1
app_neighbours() {
    echo "$(reg_get "$WORD\\Options" AutoSave) $(reg_get "$PLAYER\\Settings" Volume) $(cat "$OFFICE_RECENT/index.dat" 2>/dev/null)"
}

# --- The menu: four groups after a separator of their own, off until the user chooses ----------
start_zorvane
for value in JumpList History Apps SignOut; do
    [ "$(reg_get "$SETTINGS" "$value")" = OFF ] || fail "$value default: $(reg_get "$SETTINGS" "$value")"
done
open_menu
shot "menu"
xdotool key Escape
driver wait-menus 0 5000 || fail "the menu did not close"
for pair in j:JumpList e:History o:Apps s:SignOut; do
    menu_choose "${pair%%:*}" first
    [ "$(reg_get "$SETTINGS" "${pair#*:}")" = ON ] || fail "${pair#*:} on"
    menu_choose "${pair%%:*}" second
    [ "$(reg_get "$SETTINGS" "${pair#*:}")" = OFF ] || fail "${pair#*:} off"
done
menu_choose j first
menu_choose e first
menu_choose o first

# --- A click with an empty recent folder clears the lists that are on --------------------------
fill_history
fill_apps
make_lists
before="$(neighbour)"
apps_before="$(app_neighbours)"
click_icon 1
text="$(driver close-box 'Zorvane' 10000)" || fail "no confirmation after the lists were cleared"
[ "$text" = "[最近使ったﾌｧｲﾙ]の一覧は削除されました" ] || fail "the click said: $text"
lists_cleared "the click"
[ "$(history_values)" = 0 ] || fail "history left: $(history_values)"
wine reg query "$EXPLORER\\RecentDocs" >/dev/null 2>&1 || fail "the RecentDocs key itself went"
[ "$(neighbour)" = "$before" ] || fail "a neighbour key changed"
[ "$(apps_left)" = 0 ] || fail "Office and applet lists left: $(apps_left)"
apps_pinned || fail "the Office pin was not kept as Item 1: $(wine reg query "$WORD\\File MRU" | tr -d '\r')"
wine reg query "$PAINT\\Recent File List" >/dev/null 2>&1 || fail "Paint's list key itself went"
[ "$(app_neighbours)" = "$apps_before" ] || fail "an Office or Player neighbour changed"

# A click that finds only pins removes nothing and says nothing.
click_icon 1
driver no-window 'Zorvane' 2000 || fail "a box for a click that found only pins"

# --- The tick with always-delete: silent, and nothing rewritten while nothing changed ----------
reg_set "$SETTINGS" Always ON
driver tick x 1 >/dev/null
written="$(driver key-time "$EXPLORER_SUB\\RecentDocs")"
list_times() { stat -c '%n %y' "$lists"/*; }
times="$(list_times)"
driver tick x 5 >/dev/null
[ "$(driver key-time "$EXPLORER_SUB\\RecentDocs")" = "$written" ] || fail "quiet ticks rewrote the key"
[ "$(list_times)" = "$times" ] || fail "quiet ticks rewrote a list: $(list_times)"
# Explorer writes its list again with new frequent folders: the next tick prunes it, silently.
driver make-jumplist "$lists_win\\$EXPLORER_LIST.automaticDestinations-ms" 4 9 || fail "no fixture"
driver tick x 1 >/dev/null
is_pruned "$EXPLORER_LIST" || fail "the tick left Explorer's frequent folders"
wine reg add "$EXPLORER\\RecentDocs" /v 1 /t REG_BINARY /d 646f63 /f >/dev/null 2>&1
history_clean() { [ "$(history_values)" = 0 ]; }
wait_for 8 history_clean || fail "a new history entry outlived the tick: $(history_values)"
office_item 2 new
printf 'L\0\0\0new\n' > "$OFFICE_RECENT/new.xlsx.lnk"
apps_clean() { [ "$(apps_left)" = 0 ]; }
wait_for 8 apps_clean || fail "a new Office item outlived the tick: $(apps_left)"
apps_pinned || fail "the tick lost the pin"
written="$(driver key-time "$WORD_SUB\\File MRU")"
driver tick x 5 >/dev/null
[ "$(driver key-time "$WORD_SUB\\File MRU")" = "$written" ] || fail "quiet ticks rewrote the Office list"
driver no-window 'Zorvane' 1000 || fail "the tick showed a message"
reg_set "$SETTINGS" Always OFF
finish

# --- Sign-out: the click's cleaning, silently, before the icon goes; only when asked ------------
for signout in OFF ON; do
    reg_set "$SETTINGS" SignOut "$signout"
    reg_set "$SETTINGS" Message ON
    fill_history
    fill_apps
    make_lists
    add_shortcuts 2 out
    start_zorvane
    driver end-session "$MAIN_TITLE" || fail "the sign-out was not answered"
    driver no-window 'Zorvane' 1000 || fail "a message at sign-out"
    if [ "$signout" = ON ]; then
        no_shortcuts || fail "sign-out left shortcuts"
        [ "$(history_values)" = 0 ] || fail "sign-out left history"
        [ "$(apps_left)" = 0 ] || fail "sign-out left Office or applet lists"
        lists_cleared "sign-out"
    else
        [ "$(count_shortcuts)" = 2 ] || fail "sign-out cleaned although off"
        [ "$(history_values)" != 0 ] || fail "sign-out cleared history although off"
        [ "$(apps_left)" = 4 ] || fail "sign-out cleared the Office or applet lists although off"
        [ "$(cd "$lists" && sha256sum -- *)" = "$all_sums" ] || fail "sign-out changed a list although off"
    fi
    finish
    rm -f "$RECENT_UNIX"/*.lnk
done
rm -rf "$lists" "$OFFICE_RECENT"
note "ok"
