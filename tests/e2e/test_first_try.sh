#!/usr/bin/env bash
# A new user's first try: the samples that scripts/run puts into its new prefix land in the
# recent folder the program cleans, under either layout; each is a shortcut the shell resolves to
# a document that is there; one click empties the folder with the confirmation. With --demo the
# click also takes the jump list without pins and the Explorer history, and prunes the pinned list
# to its pin.
source "$(dirname "$0")/lib.sh"
SAMPLES="$(dirname "$0")/../../scripts/samples"
EXPLORER='HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer'
USER_RECENT="$WINEPREFIX/drive_c/users/$(id -un)/AppData/Roaming/Microsoft/Windows/Recent"
LISTS="$USER_RECENT/AutomaticDestinations"
winpath() { wine winepath "$1" "$2" 2>/dev/null | tr -d '\r'; }
history_values() {
    { wine reg query "$EXPLORER\\RecentDocs" /s 2>/dev/null; wine reg query "$EXPLORER\\TypedPaths" 2>/dev/null; } |
        tr -d '\r' | grep -c 'REG_' || true
}

documents=()
# layout: where the program finds the folder; the second is a new prefix's, as scripts/run's is.
for layout in windows user; do
    reset_state
    seen_before
    expected="$RECENT_UNIX"
    demo=
    if [ "$layout" = user ]; then
        rm -rf "$RECENT_UNIX"
        expected="$USER_RECENT"
        demo=--demo
    fi
    out="$("$SAMPLES" $demo)" || fail "scripts/samples $demo failed: $out"
    folder="$(sed -n 's/^samples: [0-9]* shortcuts in //p' <<<"$out")"
    [ "$folder" = "$expected" ] || fail "$layout layout: the samples went to $folder, not $expected"
    links=("$folder"/*.lnk)
    [ "${#links[@]}" -ge 3 ] || fail "$layout layout: only ${#links[@]} shortcuts"
    for link in "${links[@]}"; do
        target="$(driver link-target "$(winpath -w "$link")")" || fail "the shell cannot read $link"
        document="$(winpath -u "$target")"
        [ -f "$document" ] || fail "$(basename "$link") leads to $target, which is not there"
        documents+=("$document")
    done

    if [ -n "$demo" ]; then
        lists_before="$(cd "$LISTS" && sha256sum -- *)"
        [ "$(wc -l <<<"$lists_before")" = 2 ] || fail "the demo's jump lists: $lists_before"
        [ "$(history_values)" -gt 0 ] || fail "the demo put no Explorer history"
    fi

    start_zorvane
    shot "$layout-full"
    click_icon 1
    text="$(driver close-box 'Zorvane' 15000)" || fail "$layout layout: no confirmation after the click"
    [ "$text" = "[最近使ったﾌｧｲﾙ]の一覧は削除されました" ] || fail "confirmation read: $text"
    [ -z "$(find "$folder" -maxdepth 1 -iname '*.lnk')" ] || fail "$layout layout: shortcuts left"
    if [ -n "$demo" ]; then
        # The list without pins went; Explorer's, with its one pin among others, holds that pin alone.
        left=("$LISTS"/*)
        [ "${#left[@]}" = 1 ] || fail "jump lists after the click: ${left[*]}; before: $lists_before"
        dump="$(driver dump-jumplist "$(winpath -w "${left[0]}")")" || fail "the pruned list does not read"
        grep -qx "entries 1" <<<"$dump" && grep -qx "streams 2" <<<"$dump" ||
            fail "the pinned list is not its pin alone: $dump"
        [ "$(history_values)" = 0 ] || fail "Explorer history left after the click"
    fi
    finish
done

# What the demo left in this shared prefix: its documents, the pinned list, the Run box's values.
rm -f "${documents[@]}"
rm -rf "$LISTS"
for value in a b MRUList; do wine reg delete "$EXPLORER\\RunMRU" /v "$value" /f >/dev/null 2>&1 || true; done
note "ok"
