# Shared steps of the end-to-end tests. Sourced by each test with: EXE DRIVER as $1 $2.
# They run inside scripts/test's private Wine prefix and Xvfb display, one at a time.
set -euo pipefail
ZEXE="$(readlink -f "$1")"
ZDRIVER="$(readlink -f "$2")"
E2E_NAME="$(basename "$0" .sh)"
SCREENS="$(dirname "$ZEXE")/screens"
mkdir -p "$SCREENS"
: "${WINEPREFIX:?run through scripts/test}"
: "${DISPLAY:?run through scripts/test}"

# The recent folder as the program finds it: the old layout under the Windows directory.
RECENT_UNIX="$WINEPREFIX/drive_c/windows/recent"
SETTINGS='HKCU\Software\Quendrial\Zorvane'
RUN_MACHINE='HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\run'
RUN_USER='HKCU\Software\Microsoft\Windows\CurrentVersion\Run'
# The caption carries the version, read from the header the build generates.
MAIN_TITLE="Zorvane Ver.$(sed -n 's/^#define ZORVANE_VERSION_SHOWN "\(.*\)"$/\1/p' \
    "$(dirname "$ZEXE")/generated/Version.h")"
# Where the icon is, as the notification area places it; set by start_zorvane.
ICON_X=
ICON_Y=

fail() { echo "FAIL [$E2E_NAME]: $*" >&2; shot "failure"; exit 1; }
note() { echo "[$E2E_NAME] $*"; }

# Every box (or window) the driver waits for or closes must first be drawn on the display.
driver() {
    case "${1:-}" in
        wait-box|close-box)
            wine "$ZDRIVER" wait-box "${@:2}" 2>/dev/null | tr -d '\r' > "$SCREENS/.box-text" ||
                return 1
            if ! drawn "$2" box; then
                echo "FAIL [$E2E_NAME]: the box $2 is not drawn on the display as GDI has it" \
                    "(see $SCREENS/$E2E_NAME-box-*)" >&2
                kill -USR1 $$
                return 1
            fi
            if [ "$1" = close-box ]; then
                wine "$ZDRIVER" "$@" 2>/dev/null | tr -d '\r'
            else
                cat "$SCREENS/.box-text"
            fi ;;
        *) wine "$ZDRIVER" "$@" 2>/dev/null | tr -d '\r' ;;
    esac
}
# A failure found inside a command substitution ends the test.
trap 'exit 1' USR1

# What reaches the display agrees with what GDI drew in Wine: the window's capture from the
# display (xwd), given up to 2 s to paint, against its capture through its window DC, taken anew
# each time and never of one colour (a window not painted yet). Fonts and pictures are the same
# pixels in both; a black or empty window differs in most of them.
drawn() {  # drawn TITLE NAME: keeps both pictures as $SCREENS/$E2E_NAME-NAME-{display,gdi}.*
    local gdi="$SCREENS/$E2E_NAME-$2-gdi.bmp" shown="$SCREENS/$E2E_NAME-$2-display.png"
    local place x y w h i differ
    for i in $(seq 1 10); do
        place="$(wine "$ZDRIVER" window-shot "$1" "$(winepath -w "$gdi" 2>/dev/null)" 2>/dev/null |
            tr -d '\r')" || return 1
        read -r x y w h <<<"$place"
        [ -n "$h" ] || return 1
        xwd -root -display "$DISPLAY" 2>/dev/null |
            convert xwd:- -crop "${w}x$h+$x+$y" +repage "$shown" 2>/dev/null || return 1
        differ="$(compare -metric AE -fuzz 10% "$shown" "$gdi" null: 2>&1 || true)"
        differ="${differ%%[!0-9]*}"
        [ -n "$differ" ] && [ "$differ" -le $((w * h / 50)) ] &&
            [ "$(convert "$gdi" -format %k info: 2>/dev/null)" -gt 1 ] && return 0
        sleep 0.2
    done
    return 1
}
# A driver helper left running (hold, record-tray): its output goes to OUT unbuffered, and the
# call returns once the helper has printed READY. HELPER is set to its process id.
driver_bg() {  # driver_bg OUT READY ARGS...
    local out="$1" ready="$2"; shift 2
    : > "$out"
    wine "$ZDRIVER" "$@" > "$out" 2>/dev/null &
    HELPER=$!
    wait_for 10 grep -q "^$ready" "$out" || fail "the driver's $1 never got ready: $(cat "$out")"
}

shot() { xwd -root -display "$DISPLAY" 2>/dev/null | convert xwd:- "$SCREENS/$E2E_NAME-$1.png" 2>/dev/null || true; }

reg_get() {  # reg_get KEY VALUE: prints the data, or nothing when missing
    wine reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' |
        awk -v v="$2" '$1 == v && $2 ~ /^REG_/ { sub(/^[ \t]*[^ \t]+[ \t]+REG_[A-Z_]+[ \t]*/, ""); print; exit }'
}
reg_set() { wine reg add "$1" /v "$2" /d "$3" /f >/dev/null 2>&1; }
reg_has() { wine reg query "$1" /v "$2" >/dev/null 2>&1; }

# A clean start: no settings, no Run values, an empty recent folder.
reset_state() {
    wine reg delete 'HKCU\Software\Quendrial' /f >/dev/null 2>&1 || true
    wine reg delete "$RUN_MACHINE" /v Zorvane /f >/dev/null 2>&1 || true
    wine reg delete "$RUN_USER" /v Zorvane /f >/dev/null 2>&1 || true
    rm -rf "$RECENT_UNIX"
    mkdir -p "$RECENT_UNIX"
}

# Options of the settings key: options Message=OFF ANI=ON ...
options() {
    local pair
    for pair in "$@"; do reg_set "$SETTINGS" "${pair%%=*}" "${pair#*=}"; done
}

# Settings of a start that is not the first, so that no Help window opens.
seen_before() { reg_set "$SETTINGS" INITver108 END; }

add_shortcuts() {  # add_shortcuts N [prefix]
    local i
    for i in $(seq 1 "$1"); do printf 'L\0\0\0shortcut %s\n' "$i" > "$RECENT_UNIX/${2:-doc}$i.lnk"; done
}
count_shortcuts() { find "$RECENT_UNIX" -maxdepth 1 -iname '*.lnk' -type f | wc -l; }

start_zorvane() {
    (cd "$(dirname "$ZEXE")" && wine "$ZEXE" >/dev/null 2>&1 &)
    driver wait-exists "$MAIN_TITLE" 20000 >/dev/null || fail "the main window never appeared"
    read -r ICON_X ICON_Y <<<"$(driver icon-at "$MAIN_TITLE" 10000)"
    [ -n "$ICON_Y" ] || fail "no icon in the notification area"
    wait_for 10 icon_drawn || fail "the icon was never drawn"
}

zorvane_running() { [ "$(driver count-windows "$MAIN_TITLE")" != "0" ]; }

click_icon() {  # click_icon 1|3
    xdotool mousemove "$ICON_X" "$ICON_Y"
    sleep 0.2  # Wine must have taken the move before the click lands on the icon; nothing says so
    xdotool click "$1"
}

# The pixels of the notification area's icon, as a checksum of the screen there.
icon_pixels() {
    xwd -root -display "$DISPLAY" 2>/dev/null |
        convert xwd:- -crop 16x16+$((ICON_X - 8))+$((ICON_Y - 8)) +repage rgb:- | md5sum | cut -c1-12
}
# Something is drawn in the icon's place: more than the taskbar's one colour.
icon_drawn() {
    [ "$(xwd -root -display "$DISPLAY" 2>/dev/null |
        convert xwd:- -crop 16x16+$((ICON_X - 8))+$((ICON_Y - 8)) +repage -format %k info:)" -gt 1 ]
}

finish() {
    xdotool mousemove 400 300 >/dev/null 2>&1 || true
    wineserver -k >/dev/null 2>&1 || true
    wineserver -w >/dev/null 2>&1 || true
}
trap finish EXIT
finish
reset_state

# The options menu, chosen with the keyboard as a user would: KEY opens a group, then the
# group's first item (on) or second (off).
# Wine quirk (virtual desktop, no window manager): once a message box has been up, X keeps the
# keyboard focus on the taskbar's X window and keys typed there are lost; a user's desktop hands
# the keyboard to the open menu, so the test does that: it focuses the menu's own X window.
focus_menu() {
    local w found=1
    for w in $(xdotool search --onlyvisible --classname zorvane.exe 2>/dev/null); do
        if [ -z "$(xdotool getwindowname "$w" 2>/dev/null)" ]; then
            xdotool windowfocus "$w" 2>/dev/null && found=0
        fi
    done
    return $found
}
open_menu() {
    # The menu stays shut while a cleaning's animation runs, and the end of the animation cannot
    # be seen from outside (the program answers messages between its frames): click again.
    local try
    for try in 1 2 3 4 5; do
        click_icon 3
        driver wait-menus 1 1500 && break
        [ "$try" = 5 ] && fail "the menu did not open"
    done
    wait_for 3 focus_menu || fail "the menu has no X window to type into"
}
menu_choose() {  # menu_choose KEY first|second
    open_menu
    xdotool key "$1"
    driver wait-menus 2 5000 || fail "the submenu $1 did not open"
    [ "$2" = second ] && xdotool key Down
    xdotool key Return
    driver wait-menus 0 5000 || fail "the menu did not close"
    driver idle "$MAIN_TITLE" 5000 || fail "the program did not finish the command"
}
menu_command() {  # menu_command KEY: a plain item (v, h, x)
    open_menu
    xdotool key "$1"
    driver wait-menus 0 5000 || fail "the menu did not close"
}
wait_for() {  # wait_for SECONDS COMMAND...: polls until the command succeeds
    local limit=$(( $1 * 10 )); shift
    local i
    for i in $(seq 1 "$limit"); do "$@" && return 0; sleep 0.1; done
    return 1
}
open_window() {  # open_window MENU_KEY TITLE: chosen from the menu, up and taking keys
    menu_command "$1"
    driver wait-active "$2" 8000 || fail "no window $2 from the menu"
}
close_window() {  # close_window KEY TITLE
    xdotool key "$1"
    driver wait-gone "$2" 5000 || fail "$1 did not close $2"
}
# A real click on the window's button with that caption, wherever the layout puts it.
click_button() {  # click_button TITLE CAPTION
    local at
    at="$(driver button-at "$1" "$2")" || fail "no button $2 in $1"
    xdotool mousemove $at
    sleep 0.2  # as in click_icon
    xdotool click 1
}
no_shortcuts() { [ "$(count_shortcuts)" = 0 ]; }
icon_is() { [ "$(icon_pixels)" = "$1" ]; }
icon_is_not() { [ "$(icon_pixels)" != "$1" ]; }
not_running() { ! zorvane_running; }
