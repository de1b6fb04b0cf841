#!/usr/bin/env bash
# Start-with-Windows as the package managers start the program and move it at an update: the Run
# value names the exe as it was started (winget's link, Scoop's `current`), which stays put when
# the real folder changes, while the readme is still found beside the real file. A start through
# another path to the same exe keeps the value; the version before an update, in a folder beside,
# is pointed at this one. Unix symbolic links stand in for winget's link and Scoop's junction.
# The administrator's side: their Run value is the program's own, and while the StartWithWindows
# policy is set nothing is written.
source "$(dirname "$0")/lib.sh"
PROFILE="$WINEPREFIX/drive_c/users/$(id -un)"
LINKS="$PROFILE/AppData/Local/Microsoft/WinGet/Links"
SCOOP="$PROFILE/scoop/apps/zorvane"
POLICY='HKLM\Software\Policies\Quendrial\Zorvane'
winpath() { wine winepath "$1" "$2" 2>/dev/null | tr -d '\r'; }

mkdir -p "$LINKS" "$SCOOP/1.09"
cp "$ZEXE" "$(dirname "$ZEXE")/Readme.txt" "$(dirname "$ZEXE")/Readme.html" "$SCOOP/1.09/"
ln -sfn 1.09 "$SCOOP/current"
ln -sf "$ZEXE" "$LINKS/Zorvane.exe"
cleanup() {
    finish
    rm -rf "$LINKS/Zorvane.exe" "$PROFILE/scoop"
    wine reg delete "$POLICY" /f >/dev/null 2>&1 || true
    wine reg delete "$RUN_MACHINE" /v 'Zorvane (all users)' /f >/dev/null 2>&1 || true
}
trap cleanup EXIT
real="$(winpath -w "$(dirname "$ZEXE")")"
link="$(winpath -w "$LINKS")"
scoop="$(winpath -w "$SCOOP")"

# The exe in a folder, as a Start-menu entry starts it; the Run value is settled before the main
# window is made.
start_at() {  # start_at WINDOWS_FOLDER UNIX_FOLDER
    (cd "$2" && wine "$1\\Zorvane.exe" >/dev/null 2>&1 &)
    driver wait-exists "$MAIN_TITLE" 20000 >/dev/null || fail "the main window never appeared from $1"
}

# winget's link, under the profile: the user's key only, naming the link.
reset_state
start_at "$link" "$LINKS"
driver wait-box 'Zorvane  - ヘルプ画面 -' 10000 >/dev/null || fail "no Help window at the first start"
command="$(reg_get "$RUN_USER" Zorvane)"
[ "$command" = "\"$link\\Zorvane.EXE\"" ] ||
    fail "started through $link, the user's Run value is $command, not the link"
[ -z "$(reg_get "$RUN_MACHINE" Zorvane)" ] || fail "a program under the profile wrote the machine's key"
# The readme beside the exe opens; through the link's folder it would be missing.
click_button 'Zorvane  - ヘルプ画面 -' 'ﾍﾙﾌﾟ(ﾃｷｽﾄ)'
if driver wait-exists 'Zorvane -  ｴﾗｰﾒｯｾｰｼﾞ -' 3000 >/dev/null; then
    fail "the Help window did not find Readme.txt beside the exe"
fi
finish

# The same exe started by its real path: the link's value is this program's, and stays.
start_at "$real" "$(dirname "$ZEXE")"
[ "$(reg_get "$RUN_USER" Zorvane)" = "\"$link\\Zorvane.EXE\"" ] ||
    fail "a start through the real path changed the link's Run value to $(reg_get "$RUN_USER" Zorvane)"
finish

# Scoop after an update: the value of the version before (its folder gone at the cleanup) is
# pointed at `current`, and a start through `current` keeps it.
reg_set "$RUN_USER" Zorvane "\"$scoop\\1.08\\Zorvane.exe\""
start_at "$scoop\\current" "$SCOOP/current"
[ "$(reg_get "$RUN_USER" Zorvane)" = "\"$scoop\\current\\Zorvane.EXE\"" ] ||
    fail "after Scoop's update the Run value is $(reg_get "$RUN_USER" Zorvane)"
finish
start_at "$scoop\\1.09" "$SCOOP/1.09"
[ "$(reg_get "$RUN_USER" Zorvane)" = "\"$scoop\\current\\Zorvane.EXE\"" ] ||
    fail "a start from the version's own folder changed the Run value"
finish

# An administrator's value under the machine's key, by a name of their own: a user's first start
# adds none of its own.
reset_state
reg_set "$RUN_MACHINE" 'Zorvane (all users)' "\"$real\\Zorvane.exe\""
start_at "$real" "$(dirname "$ZEXE")"
driver wait-box 'Zorvane  - ヘルプ画面 -' 10000 >/dev/null || fail "no Help window at the first start"
reg_has "$RUN_MACHINE" Zorvane && fail "a second Run value beside the administrator's"
reg_has "$RUN_USER" Zorvane && fail "a user's Run value beside the administrator's"
finish
wine reg delete "$RUN_MACHINE" /v 'Zorvane (all users)' /f >/dev/null 2>&1

# The StartWithWindows policy: a first start registers nothing, a later one empties nothing.
reset_state
wine reg add "$POLICY" /v StartWithWindows /t REG_DWORD /d 1 /f >/dev/null 2>&1
start_at "$real" "$(dirname "$ZEXE")"
driver wait-box 'Zorvane  - ヘルプ画面 -' 10000 >/dev/null || fail "no Help window at the first start"
reg_has "$RUN_MACHINE" Zorvane && fail "a Run value written under the StartWithWindows policy"
reg_has "$RUN_USER" Zorvane && fail "a user's Run value written under the StartWithWindows policy"
finish
reg_set "$RUN_USER" Zorvane '"D:\Elsewhere\Zorvane.exe"'
start_at "$real" "$(dirname "$ZEXE")"
[ "$(reg_get "$RUN_USER" Zorvane)" = '"D:\Elsewhere\Zorvane.exe"' ] ||
    fail "a Run value emptied under the StartWithWindows policy"
note "ok"
