# The drop-in as a newcomer uses it in a real terminal on a fresh demo shop: one ticket for a
# new customer (by phone, with name, reference and route), prepaid in cash, and one for the
# demo customer OKAFOR BENJAMIN whose prepayment is declined (Esc, then N at the void
# question), each saved with <+> and printed after <-> (the tag printer's absence told on
# the way); the two tickets get the next two numbers of the shared counter and reach the
# station's printer, and the day's takings count the one prepayment alone.
. "$(dirname "$0")/lib.sh"
tk_setup "$1"

TK_SHOP="$TK_TMP/shop"
tk_make_shop "$TK_SHOP"
# The shared ticket counter (record 20 of the department file, value 4) before the drop-ins.
first=$(dd if="$TK_SHOP/OB13.MAS" bs=256 skip=19 count=1 2>/dev/null | cut -d, -f4 | tr -d '" ')
[ -n "$first" ] || tk_fail "no ticket counter in the demo shop"
second=$((first + 1))

tk_start 80 25 "$TK_SHOP" env TK_STATION=1 TK_NOW="2026-12-22 09:30" "$TK_BIN/tkdesk"
tk_wait_row 25 "OPERATOR ID"
tk_type "1"; tk_send Enter
tk_wait_row 25 "Select Option"
tk_type "1"
tk_wait_row 1 "DROP-IN TICKETS"
tk_wait_row 25 "PHONE #"

# One pants line of DRY CLEANING, due as offered, no location, saved and printed; its
# balance prepaid ("paid") or the prepayment declined ("declined").
drop_one_ticket() {
  local prepayment=$1
  tk_wait_row 25 "HOW MANY TICKETS To Drop In?"
  tk_send Enter
  tk_wait_row 25 "Select Ticketing Department"
  tk_type "1"
  tk_wait_row 25 "Select Department/Category"
  tk_type "2"; tk_type "1"
  tk_wait_row 25 "Select Color"
  tk_send Enter
  tk_wait_row 25 "Select Pattern"
  tk_send Enter
  tk_wait_for "Pants"
  tk_wait_row 25 "Select Department/Category"
  tk_send Tab
  tk_wait_row 25 "Set Due Date, then press <Enter>"
  tk_wait_for "Due: WEDNESDAY  Dec 23   PM"
  tk_send Enter
  tk_wait_row 25 "Enter LOCATION"
  tk_send Enter
  tk_wait_row 25 "Press <+> To Save"
  tk_type "+"
  tk_wait_row 25 "PAYMENT? \$\$"
  if [ "$prepayment" = paid ]; then
    # The last ticket of the count: its balance prepaid in cash, the exact amount tendered.
    tk_send Enter
    tk_wait_row 25 "Select Payment Method"
    tk_type "1"
    tk_wait_row 25 "AMOUNT TENDERED? \$\$"
    tk_send Enter
    tk_wait_row 25 "VERIFY - then press <Enter>"
    tk_send Enter
    tk_wait_row 25 "Finished, Press <+>"
    tk_type "+"
  else
    # Declined: Esc offers to void the ticket, N keeps it and the drop-in goes on unpaid.
    tk_send Escape
    tk_wait_row 25 "VOID OUT LAST DROP IN? (Y,N)"
    tk_type "N"
  fi
  # The demo station has no tag printer on a COM port of this host: said, and Esc goes on.
  tk_wait_row 22 "* Tag Printer Not Assigned COM Port *"
  tk_send Escape
  tk_wait_row 25 "Ready Printer....PRESS <->"
  tk_type "-"
  tk_wait_row 25 "PHONE #"
}

# A new customer by phone: not on file, so the name, then reference and route.
tk_type "5559876"
tk_wait_row 25 "LAST,FIRST NAME"
tk_type "doe,jane"; tk_send Enter
tk_wait_row 21 "NEW CUSTOMER"
tk_type "REF"; tk_send Enter
tk_type "R1"; tk_send Enter
drop_one_ticket paid

# A demo customer: the two customers of the phone digits, the second chosen.
tk_type "3426544"
tk_wait_row 10 "2 3426544OKB"
tk_type "2"
tk_wait_row 4 "Name: OKAFOR BENJAMIN"
drop_one_ticket declined

spool="$TK_SHOP/spool/station01.prn"
[ -s "$spool" ] || tk_fail "nothing reached the printer"
grep -aq "$first" "$spool" || tk_fail "ticket $first was not printed"
grep -aq "$second" "$spool" || tk_fail "ticket $second was not printed"
grep -aq "DOE" "$spool" || tk_fail "the new customer is not on the printed ticket"
grep -aq "OKAFOR" "$spool" || tk_fail "the demo customer is not on the printed ticket"
now=$(dd if="$TK_SHOP/OB13.MAS" bs=256 skip=19 count=1 2>/dev/null | cut -d, -f4 | tr -d '" ')
[ "$now" = "$((first + 2))" ] || tk_fail "counter $now after two tickets from $first"

# The day's takings: the first ticket's prepayment alone (6.44 in cash); the declined one
# posted nothing.
takings=$(TK_NOW="2026-12-22 17:00" "$TK_BIN/tkshop" takings "$TK_SHOP" --csv) || tk_fail "tkshop takings failed"
case "$takings" in *"2026-12-22,payments,Cash,taken,1,6.44"*) ;; *) echo "$takings"; tk_fail "the takings do not count the one prepayment" ;; esac

# The new customer is on file now: found at once by the name.
tk_type "+"; tk_wait_row 25 "LAST,FIRST NAME"
tk_type "doe,jane"; tk_send Enter
tk_wait_row 3 "Code: 555-9876"
tk_wait_row 25 "HOW MANY TICKETS To Drop In?"
tk_pass "drop-in for a new and a demo customer"
