#!/usr/bin/env bash
# Other programs' recent lists, in the registry (7-Zip, Acrobat Reader, WinRAR, MPC-HC) and in
# their settings files (Sakura Editor, VLC, Notepad++), as a user switches them on from the menu:
# with the option off a click touches none of them; on, a click and /clean /lists:others empty
# each but the kept documents (renumbered) and what is not history (7-Zip's bookmarks, MPC-HC's
# favourites, WinRAR's profile names, Sakura's favourites), every other byte of the files kept.
source "$(dirname "$0")/lib.sh"
seen_before
options Message=ON BEEP=OFF ANI=OFF
KEEP="$SETTINGS\\Keep"
reg_set "$KEEP" 1 'C:\Keep'

SEVEN='HKCU\Software\7-Zip'
ACROBAT='HKCU\Software\Adobe\Acrobat Reader\DC\AVGeneral\cRecentFiles'
RAR='HKCU\Software\WinRAR'
MPC='HKCU\Software\MPC-HC\MPC-HC'
utf16() {  # the REG_BINARY hex of NUL-ended UTF-16 strings
    local s
    for s in "$@"; do printf '%s\0' "$s"; done | iconv -f UTF-8 -t UTF-16LE | xxd -p | tr -d '\n'
}
fill() {
    wine reg add "$SEVEN\\FM" /v FolderHistory /t REG_BINARY /d "$(utf16 'D:\secret' '' 'C:\Keep\folder')" /f >/dev/null 2>&1
    wine reg add "$SEVEN\\FM" /v FolderShortcuts /t REG_BINARY /d "$(utf16 '' 'D:\mark')" /f >/dev/null 2>&1
    wine reg add "$SEVEN\\Compression" /v ArcHistory /t REG_BINARY /d "$(utf16 'D:\secret.7z')" /f >/dev/null 2>&1
    wine reg add "$ACROBAT\\c1" /v tDIText /d '/D/secret.pdf' /f >/dev/null 2>&1
    wine reg add "$ACROBAT\\c2" /v tDIText /d '/C/Keep/kept.pdf' /f >/dev/null 2>&1
    wine reg add "$ACROBAT\\c2" /v tFileName /d 'kept.pdf' /f >/dev/null 2>&1
    reg_set "$RAR\\ArcHistory" 0 'D:\secret.rar'
    reg_set "$RAR\\ArcHistory" 1 'C:\Keep\kept.rar'
    reg_set "$RAR\\DialogEditHistory\\ProfName" 0 'Backup'
    reg_set "$MPC\\Recent File List" File1 'D:\secret.mkv'
    reg_set "$MPC\\MediaHistory\\A1B2" Filename 'D:\secret.mkv'
    reg_set "$MPC\\Favorites\\Files" Name0 'fav;0;0;D:\secret.mkv'
}
APPDATA_UNIX="$WINEPREFIX/drive_c/users/$(id -un)/AppData/Roaming"
SAKURA="$APPDATA_UNIX/sakura/sakura.ini"
VLC="$APPDATA_UNIX/vlc/vlc-qt-interface.ini"
NPP="$APPDATA_UNIX/Notepad++/config.xml"
SAKURA_BEFORE=$'\xEF\xBB\xBF[MRU]\r\nMRU[00].bFavorite=0\r\nMRU[00].szPath=D:\\secret.txt\r\nMRU[01].bFavorite=1\r\nMRU[01].szPath=D:\\fav.txt\r\n_MRU_Counts=2\r\n'
SAKURA_AFTER=$'\xEF\xBB\xBF[MRU]\r\nMRU[00].bFavorite=1\r\nMRU[00].szPath=D:\\fav.txt\r\n_MRU_Counts=1\r\n'
VLC_BEFORE=$'[RecentsMRL]\nlist=file:///D:/secret.mkv, file:///C:/Keep/kept.mkv\ntimes=10, 20\n'
VLC_AFTER=$'[RecentsMRL]\nlist=file:///C:/Keep/kept.mkv\ntimes=20\n'
NPP_BEFORE=$'<NotepadPlus>\r\n    <History nbMaxFile="10">\r\n        <File filename="D:\\secret.txt" />\r\n    </History>\r\n</NotepadPlus>\r\n'
NPP_AFTER=$'<NotepadPlus>\r\n    <History nbMaxFile="10">\r\n    </History>\r\n</NotepadPlus>\r\n'
fill_files() {
    mkdir -p "$(dirname "$SAKURA")" "$(dirname "$VLC")" "$(dirname "$NPP")"
    printf '%s' "$SAKURA_BEFORE" > "$SAKURA"
    printf '%s' "$VLC_BEFORE" > "$VLC"
    printf '%s' "$NPP_BEFORE" > "$NPP"
}
holds() { cmp -s "$1" <(printf '%s' "$2"); }  # holds FILE TEXT: byte for byte
files_are() {  # files_are before|after WHAT
    local left
    if [ "$1" = before ]; then
        holds "$SAKURA" "$SAKURA_BEFORE" && holds "$VLC" "$VLC_BEFORE" && holds "$NPP" "$NPP_BEFORE" ||
            fail "$2: a settings file changed"
    else
        holds "$SAKURA" "$SAKURA_AFTER" || fail "$2: Sakura's ini: $(od -c "$SAKURA" | head)"
        holds "$VLC" "$VLC_AFTER" || fail "$2: VLC's ini: $(cat "$VLC")"
        holds "$NPP" "$NPP_AFTER" || fail "$2: Notepad++'s config: $(cat "$NPP")"
    fi
    left="$(ls -A "$(dirname "$SAKURA")" "$(dirname "$VLC")" "$(dirname "$NPP")" | grep -c zorvane || true)"
    [ "$left" = 0 ] || fail "$2: files of ours left beside them"
}
dump() {  # every value of the four programs, in a stable form
    local key
    for key in "$SEVEN" 'HKCU\Software\Adobe' "$RAR" "$MPC"; do
        wine reg query "$key" /s 2>/dev/null | tr -d '\r' | grep -v '^$'
    done
}
# What must be there after a pass, and what must not.
cleared() {
    [ "$(reg_get "$SEVEN\\FM" FolderHistory | tr A-F a-f)" = "$(utf16 'C:\Keep\folder')" ] ||
        fail "$1: 7-Zip's folders: $(reg_get "$SEVEN\\FM" FolderHistory)"
    [ "$(reg_get "$SEVEN\\FM" FolderShortcuts | tr A-F a-f)" = "$(utf16 '' 'D:\mark')" ] || fail "$1: 7-Zip's bookmarks"
    [ -z "$(reg_get "$SEVEN\\Compression" ArcHistory)" ] || fail "$1: 7-Zip's archives"
    [ "$(reg_get "$ACROBAT\\c1" tDIText)" = '/C/Keep/kept.pdf' ] && [ "$(reg_get "$ACROBAT\\c1" tFileName)" = 'kept.pdf' ] ||
        fail "$1: Acrobat's kept entry is not c1"
    ! wine reg query "$ACROBAT\\c2" >/dev/null 2>&1 || fail "$1: Acrobat's c2 stayed"
    [ "$(reg_get "$RAR\\ArcHistory" 0)" = 'C:\Keep\kept.rar' ] && ! reg_has "$RAR\\ArcHistory" 1 || fail "$1: WinRAR's archives"
    [ "$(reg_get "$RAR\\DialogEditHistory\\ProfName" 0)" = Backup ] || fail "$1: WinRAR's profile"
    ! reg_has "$MPC\\Recent File List" File1 || fail "$1: MPC-HC's recent file"
    ! wine reg query "$MPC\\MediaHistory\\A1B2" >/dev/null 2>&1 || fail "$1: MPC-HC's media history"
    [ "$(reg_get "$MPC\\Favorites\\Files" Name0)" = 'fav;0;0;D:\secret.mkv' ] || fail "$1: MPC-HC's favourite"
}

# --- Off, as an update leaves it: a click touches none of them ---------------------------------
fill
fill_files
before="$(dump)"
grep -q tDIText <<<"$before" && grep -q FolderHistory <<<"$before" || fail "the lists were not filled: $before"
start_zorvane
[ "$(reg_get "$SETTINGS" Others)" = OFF ] || fail "Others default: $(reg_get "$SETTINGS" Others)"
add_shortcuts 1
click_icon 1
driver close-box 'Zorvane' 10000 >/dev/null || fail "no confirmation after the click"
[ "$(dump)" = "$before" ] || fail "a list changed with the option off: $(diff <(echo "$before") <(dump))"
files_are before "the option off"

# --- On, from the menu: a click clears them ----------------------------------------------------
menu_choose p first
[ "$(reg_get "$SETTINGS" Others)" = ON ] || fail "Others on"
click_icon 1
text="$(driver close-box 'Zorvane' 10000)" || fail "no confirmation after the lists were cleared"
[ "$text" = "[最近使ったﾌｧｲﾙ]の一覧は削除されました" ] || fail "the click said: $text"
cleared "the click"
files_are after "the click"
menu_command x
wait_for 10 not_running || fail "the program did not end"

# --- The command, whatever the option says -----------------------------------------------------
reg_set "$SETTINGS" Others OFF
fill
fill_files
(cd "$(dirname "$ZEXE")" && exec wine "$ZEXE" /clean /lists:others >/dev/null 2>&1) || fail "/clean /lists:others failed"
cleared "/clean /lists:others"
files_are after "/clean /lists:others"
note "ok"
