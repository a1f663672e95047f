# Ready notices end to end in a real terminal: tkshop notify --watch runs beside the counter
# with a command that keeps what it is given; a clerk racks 901 by hand and the notice of
# its completion reaches the command once; racking it again sends nothing more.
. "$(dirname "$0")/lib.sh"
tk_setup "$1"

export TK_NOW="2026-12-22 09:30"
TK_SHOP="$TK_TMP/shop"
tk_make_shop "$TK_SHOP"
printf 'notify = pipe:cat >> %s\n' "$TK_TMP/sent.txt" >>"$TK_SHOP/tkhost.cfg"
"$TK_BIN/tkshop" notify "$TK_SHOP" --watch >"$TK_TMP/watch.log" 2>&1 &
WATCH=$!
trap 'kill "$WATCH" 2>/dev/null; tk_cleanup' EXIT

tk_start 80 25 "$TK_SHOP" env TK_STATION=1 "$TK_BIN/tkdesk"
tk_wait_row 25 "OPERATOR ID"
tk_type "1"; tk_send Enter
tk_wait_row 25 "Select Option"
tk_type "2"
tk_wait_row 25 "TICKET #"
tk_type "901"; tk_send Enter
tk_wait_row 25 "Enter Location"
tk_type "b5"; tk_send Enter
tk_wait_row 25 "TICKET #"

# The notice reaches the command: the state waited for is the line in its file.
for i in $(seq 600); do grep -q $'\t901\t' "$TK_TMP/sent.txt" 2>/dev/null && break; sleep 0.1; done
grep -q $'\t901\t' "$TK_TMP/sent.txt" 2>/dev/null || tk_fail "no notice of 901 was sent: $(cat "$TK_TMP/watch.log")"
line=$(cat "$TK_TMP/sent.txt")
case "$line" in
  901-*-1222260930$'\t'*$'\t'901$'\t'*$'\t'B5$'\t''2026-12-22 09:30') ;;
  *) tk_fail "the notice of 901 reads: $line" ;;
esac

# Racked again after <+>: the ticket was complete already, nothing more is queued or sent.
tk_type "901"; tk_send Enter
tk_wait_for "* Ticket Already Recorded To Location B5 *"
tk_type "+"
tk_wait_row 25 "Enter Location"
tk_type "c7"; tk_send Enter
tk_wait_row 25 "TICKET #"
tk_send Escape
tk_wait_row 25 "OPERATOR ID"
[ "$(wc -l <"$TK_SHOP/TKNOTICE.OUT")" -eq 1 ] || tk_fail "the outbox holds $(wc -l <"$TK_SHOP/TKNOTICE.OUT") lines"
[ "$(wc -l <"$TK_SHOP/TKNOTICE.SNT")" -eq 1 ] || tk_fail "$(wc -l <"$TK_SHOP/TKNOTICE.SNT") notices marked sent"
[ "$(wc -l <"$TK_TMP/sent.txt")" -eq 1 ] || tk_fail "the command got: $(cat "$TK_TMP/sent.txt")"
tk_pass "901 racked by hand, its ready notice sent once by tkshop notify --watch"
