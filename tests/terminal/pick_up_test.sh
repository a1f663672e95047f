# The pick-up as a clerk does it in a real terminal on a fresh demo shop: ticket 901 found by
# its number, handed over in cash with 50.00 tendered and 5.40 change, then the location
# pick-up of A12; the day's takings then count both, and the tickets are no longer open.
. "$(dirname "$0")/lib.sh"
tk_setup "$1"

TK_SHOP="$TK_TMP/shop"
TK_NOW="2026-12-22 09:30" "$TK_BIN/tkshop" init "$TK_SHOP" >"$TK_TMP/tkshop.log" 2>&1 ||
  tk_fail "tkshop init failed: $(cat "$TK_TMP/tkshop.log")"
tk_start 80 25 "$TK_SHOP" env TK_STATION=1 TK_NOW="2026-12-22 10:15" "$TK_BIN/tkdesk"
tk_wait_row 25 "OPERATOR ID"
tk_type "1"; tk_send Enter
tk_wait_row 25 "Select Option"
tk_type "3"
tk_wait_row 1 "PICK-UP TICKETS"
tk_wait_row 25 "Select Pick-Up"
tk_type "1"
tk_wait_row 25 "PHONE # or TICKET #"

# A ticket number names the customer; the list opens with its row.
tk_type "901"; tk_send Enter
tk_wait_row 4 "Name: O'NEIL MARY K"
tk_wait_row 6 "CASH Tickets"
tk_wait_row 8 "1             901"
tk_wait_row 20 "Page 1 of 1  Balance     44.60"
tk_wait_row 25 "Select Tickets with <Enter>, then press <Tab> to Save"
tk_send Enter
tk_wait_row 8 "1 CASHED-->   901"

# Tab: cash, 50 handed over, the change verified.
tk_send Tab
tk_wait_row 25 "Select Payment Method"
tk_wait_row 14 "Cash Balance Due:   44.60"
tk_type "1"
tk_wait_row 25 "AMOUNT TENDERED? \$\$"
tk_type "50"; tk_send Enter
tk_wait_row 19 "        Tendered:   50.00"
tk_wait_row 20 "          CHANGE:    5.40"
tk_wait_row 25 "VERIFY - then press <Enter>"
tk_send Enter
tk_wait_row 25 "Finished, Press <+>"
tk_type "+"
tk_wait_row 25 "PHONE # or TICKET #"

# The ticket is closed: asked for again, it is no longer open.
tk_type "901"; tk_send Enter
tk_wait_for "No Drop-In 901"
tk_send Escape
tk_wait_row 25 "PHONE # or TICKET #"
tk_send Escape
tk_wait_row 25 "OPERATOR ID"

# The location pick-up of A12, where ticket 904 hangs.
tk_type "1"; tk_send Enter
tk_wait_row 25 "Select Option"
tk_type "3"
tk_wait_row 25 "Select Pick-Up"
tk_type "2"
tk_wait_row 8 "All Tickets With Location Code Will Be Picked Up."
tk_type "a12"; tk_send Enter
tk_wait_row 6 "904  DRY CLEAN A12"
tk_wait_row 25 "Pick Up These Tickets? (Y,N)"
tk_type "y"
tk_wait_row 25 "Enter Location Code"
tk_send Escape
tk_wait_row 25 "OPERATOR ID"

# The day's takings: 44.60 for 901 and 904's balance, both cash, at station 1 by operator 1;
# 50.00 and 41.68 handed over, 5.40 given back: the drawer holds what the tickets came to.
takings=$(TK_NOW="2026-12-22 17:00" "$TK_BIN/tkshop" takings "$TK_SHOP" --csv) || tk_fail "tkshop takings failed"
case "$takings" in *"2026-12-22,payments,Cash,pick-ups paid,2,86.28"*) ;; *) echo "$takings"; tk_fail "the takings do not count both pick-ups" ;; esac
case "$takings" in *"2026-12-22,operator,1 MARY JONES,taken,0,86.28"*) ;; *) echo "$takings"; tk_fail "operator 1's line is wrong" ;; esac
case "$takings" in *"2026-12-22,drawer,cash,handed over,2,91.68"*) ;; *) echo "$takings"; tk_fail "the cash handed over is wrong" ;; esac
case "$takings" in *"2026-12-22,drawer,cash,change given,1,-5.40"*) ;; *) echo "$takings"; tk_fail "the change given is wrong" ;; esac
case "$takings" in *"2026-12-22,drawer,cash,beyond the float,0,86.28"*) ;; *) echo "$takings"; tk_fail "the drawer's cash is wrong" ;; esac
tk_pass "pick-up by ticket number with cash and change, location pick-up, and the day's takings"
