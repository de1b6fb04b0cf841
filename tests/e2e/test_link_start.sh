#!/usr/bin/env bash
# Started through a link, as a package manager starts a portable program from its folder of
# links: the program's folder is where the exe really is, so the first start's start-with-Windows
# command names that folder, never the link's, and the Help window's readme is found beside it.
source "$(dirname "$0")/lib.sh"
LINKS="$WINEPREFIX/drive_c/users/$(id -un)/AppData/Local/Microsoft/WinGet/Links"
winpath() { wine winepath "$1" "$2" 2>/dev/null | tr -d '\r'; }

mkdir -p "$LINKS"
ln -sf "$ZEXE" "$LINKS/Zorvane.exe"
trap 'finish; rm -f "$LINKS/Zorvane.exe"' EXIT
real="$(winpath -w "$(dirname "$ZEXE")")"
link="$(winpath -w "$LINKS")"

reset_state
(cd "$LINKS" && wine "$link\\Zorvane.exe" >/dev/null 2>&1 &)
driver wait-exists "$MAIN_TITLE" 20000 >/dev/null || fail "the main window never appeared"
driver wait-box 'Zorvane  - ヘルプ画面 -' 10000 >/dev/null || fail "no Help window at the first start"
command="$(reg_get "$RUN_MACHINE" Zorvane)"
[ "$command" = "\"$real\\Zorvane.EXE\"" ] ||
    fail "started through $link, the Run value is $command, not the exe's own folder $real"

# The readme beside the exe opens; through the link's folder it would be missing.
click_button 'Zorvane  - ヘルプ画面 -' 'ﾍﾙﾌﾟ(ﾃｷｽﾄ)'
if driver wait-exists 'Zorvane -  ｴﾗｰﾒｯｾｰｼﾞ -' 3000 >/dev/null; then
    fail "the Help window did not find Readme.txt beside the exe"
fi
note "ok"
