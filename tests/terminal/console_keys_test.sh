# On a real terminal the console shows CP437 boxes and glyphs as their Unicode characters
# and turns the keys a clerk presses into the PC key texts; "q" ends it with the terminal restored.
. "$(dirname "$0")/lib.sh"
tk_setup "$1"

tk_start 80 25 "$TK_TMP" "$TK_BIN/console_probe_helper"
tk_wait_row 1 "Console probe"
tk_wait_row 3 "╔════════════════════╗"
tk_wait_row 4 "║ Price £5  Straße   ║"
tk_wait_row 5 "╚════════════════════╝"
tk_wait_row 7 "┌─┬─┐ │ ░▒▓█ ☺☻♥"
tk_wait_row 25 "q ends, F fatal end, H hands over"
tk_assert_idle 1

# tmux key name, then the key text the program must see.
while read -r key text; do
  tk_send "$key"
  tk_wait_row 9 "Last key: [$text]"
done <<'KEYS'
Up 072
Down 080
Left 075
Right 077
PPage 073
NPage 081
Home 071
End 079
IC 082
DC 083
F1 059
F2 060
F10 068
Escape 27
Enter 13
BSpace 8
Tab 9
Space 32
+ 43
- 45
* 42
y 121
KEYS
tk_type "é"
tk_wait_row 9 "Last key: [130]"
# Esc on its own arrives at once, not merged with the key after it.
tk_send Escape Up
tk_wait_row 11 " 27 072"

tk_type "q"
tk_wait_exit
[ "$TK_STATUS" = 0 ] || tk_fail "status after q is $TK_STATUS, expected 0"
tk_wait_for "TK-PROGRAM-ENDED 0"
tk_assert_restored
tk_pass "glyphs and key texts on a real terminal"
