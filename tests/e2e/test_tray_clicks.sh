#!/usr/bin/env bash
# The main job as a user does it: the icon shows the folder's state, a left click empties it
# with its confirmation, and the message can be switched off from the menu.
source "$(dirname "$0")/lib.sh"
seen_before

# Empty folder: the clean icon.
start_zorvane
clean="$(icon_pixels)"
shot "clean-icon"
finish

# Shortcuts waiting: the full icon.
add_shortcuts 3
printf 'keep' > "$RECENT_UNIX/notes.txt"
printf 'keep' > "$RECENT_UNIX/site.url"
start_zorvane
full="$(icon_pixels)"
shot "full-icon"
[ "$full" != "$clean" ] || fail "the full and the clean icon look the same"

click_icon 1
text="$(driver close-box 'Zorvane' 15000)" || fail "no confirmation after the left click"
[ "$text" = "[最近使ったﾌｧｲﾙ]の一覧は削除されました" ] || fail "confirmation read: $text"
[ "$(count_shortcuts)" = 0 ] || fail "shortcuts left after the click"
[ "$(cat "$RECENT_UNIX/notes.txt")$(cat "$RECENT_UNIX/site.url")" = keepkeep ] || fail "other files touched"
[ "$(icon_pixels)" = "$clean" ] || fail "the icon is not the clean icon after cleaning"

# A click on an empty folder does nothing.
click_icon 1
driver no-window 'Zorvane' 3000 || fail "a message box on an empty folder"

# Message off: the next cleaning is silent.
menu_choose m second
[ "$(reg_get "$SETTINGS" Message)" = OFF ] || fail "Message was not switched off"
add_shortcuts 2 more
click_icon 1
wait_for 5 no_shortcuts || fail "the silent click did not clean"
driver no-window 'Zorvane' 3000 || fail "a message box although Message is off"
zorvane_running || fail "the program ended"
note "ok"
