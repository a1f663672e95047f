# The screens a counter ends on stay readable in a real terminal: a start-up that stops (a
# date before 1986, a missing configuration file, a station above the count) leaves its
# screen's lines on the terminal in their columns once it is given back, and Exit draws
# "Please Stand By..." before the terminal is given back, then leaves it on the terminal.
. "$(dirname "$0")/lib.sh"
tk_setup "$1"

TK_SHOP="$TK_TMP/shop"
tk_make_shop "$TK_SHOP"

# Line number of the first screen line that is exactly TEXT (blanks included), in $LINE.
expect_line() {
  LINE=$(tk_screen | awk -v want="$1" '$0 == want { print NR; exit }')
  [ -n "$LINE" ] || tk_fail "no line is exactly \"$1\""
}

# Runs the counter until it stops at start-up; the terminal must be back as it was.
stopped() {
  tk_start 80 25 "$TK_SHOP" env "$@" "$TK_BIN/tkdesk"
  tk_wait_exit
  [ "$TK_STATUS" != 0 ] || tk_fail "start-up with $* did not stop"
  tk_wait_for "TK-PROGRAM-ENDED"
  tk_assert_restored
}

stopped TK_STATION=1 TK_NOW="1985-12-31 10:00"
expect_line "$(printf '%27s' '') Invalid System Date 12/31/85"
date_line=$LINE
expect_line " Reenter The Date"
[ "$LINE" -eq $((date_line + 8)) ] ||
  tk_fail "\" Reenter The Date\" is on line $LINE, 8 below the date at $date_line expected"
tk_tmux kill-server

mv "$TK_SHOP/Ob2.Mas" "$TK_SHOP/Ob2.Mas.away"
stopped TK_STATION=1
expect_line "$(printf '%9s' '')File Ob2.Mas Not Found"
tk_tmux kill-server
mv "$TK_SHOP/Ob2.Mas.away" "$TK_SHOP/Ob2.Mas"

stopped TK_STATION=3
expect_line "ERROR STATION # 3 > 2"
tk_tmux kill-server

# Exit: every byte the program writes is kept, to see what reached the terminal and when.
tk_start 80 25 "$TK_SHOP" env TK_STATION=1 TK_NOW="2026-12-22 09:30" "$TK_BIN/tkdesk"
tk_tmux pipe-pane -t "$TK_SESSION" -o "cat >> '$TK_TMP/stream'"
tk_wait_row 25 "OPERATOR ID"
tk_type "1"
tk_send Enter
tk_wait_row 25 "Select Option"
tk_send Escape
tk_wait_for "EXIT MENU? (Y,N)"
tk_type "y"
tk_wait_exit
tk_wait_for "cannot start E\$ORB"
tk_assert_restored
expect_line "$(printf '%30s' '')Please Stand By..."
for i in $(seq 600); do grep -q "cannot start" "$TK_TMP/stream" 2>/dev/null && break; sleep 0.1; done
stand_by=$(grep -abo "Please Stand By" "$TK_TMP/stream" | head -1 | cut -d: -f1)
given_back=$(grep -abo $'\033\\[?1049l' "$TK_TMP/stream" | head -1 | cut -d: -f1)
[ -n "$stand_by" ] && [ -n "$given_back" ] && [ "$stand_by" -lt "$given_back" ] ||
  tk_fail "\"Please Stand By...\" was not drawn before the terminal was given back" \
    "(drawn at byte ${stand_by:-never}, given back at ${given_back:-never})"
tk_pass "start-up stops leave their screens readable; Exit draws Please Stand By... first"
