# Adjust and Void of demo tickets in a real terminal, at station 2 (Adjust without the
# manager password there): the pants of ticket 901 go from 2 to 3 at 17.85 and are saved;
# the price change file then holds the change (901 was dropped in yesterday) and tkshop
# prints it. Ticket 905 is voided with the manager password after a wrong key at the
# verification, and is no longer open for Adjust.
. "$(dirname "$0")/lib.sh"
tk_setup "$1"

export TK_NOW="2026-12-22 09:30"
TK_SHOP="$TK_TMP/shop"
tk_make_shop "$TK_SHOP"
tk_start 80 25 "$TK_SHOP" env TK_STATION=2 "$TK_BIN/tkdesk"
tk_wait_row 25 "OPERATOR ID"
tk_type "2"; tk_send Enter
tk_wait_row 25 "Select Option"
tk_type "5"
tk_wait_for "3  Adjust"
tk_type "3"
tk_wait_row 1 "ADJUST TICKET ITEMS"
tk_wait_row 25 "TICKET #"

# Line 2 (Pants): three items at 17.85; Tab saves, no reprint.
tk_type "901"; tk_send Enter
tk_wait_row 25 "Select line Item to Adjust"
tk_wait_for "2 Pants"
tk_send Down; tk_send Enter
tk_wait_row 25 "The Number of Line Items"
tk_type "3"; tk_send Enter
tk_wait_row 25 "Enter New Sales Price"
tk_type "17.85"; tk_send Enter
tk_wait_for "3 Pants                Gry       17.85"
tk_wait_for "<Tab>=Save"
tk_send Tab
tk_wait_row 25 "Reprint This Ticket?"
tk_type "n"
tk_wait_row 25 "TICKET #"
"$TK_BIN/tkshop" price-changes "$TK_SHOP" >"$TK_TMP/changes.txt" 2>&1 || tk_fail "tkshop price-changes failed"
grep -qE "^DRY CLEANING +PANTS & SKIRTS +5\.95 +5\.95 +5\.95 +1 +1 +5\.95$" "$TK_TMP/changes.txt" ||
  tk_fail "price change table: $(cat "$TK_TMP/changes.txt")"
tk_send Escape
tk_wait_row 25 "OPERATOR ID"

# Void 905 behind the manager password; a wrong key at the verification is not taken.
tk_type "2"; tk_send Enter
tk_wait_row 25 "Select Option"
tk_type "5"
tk_wait_for "6  Void"
tk_type "6"
tk_wait_row 25 "MANAGER PASSWORD:"
tk_type "clean"; tk_send Enter
tk_wait_row 1 "VOID DROP IN"
tk_type "905"; tk_send Enter
tk_wait_row 25 "VERIFY VOID, Press <+>"
tk_wait_for "Prepaid   -10.00"
tk_type "x"
tk_wait_row 25 "VERIFY VOID, Press <+>"
tk_type "+"
tk_wait_row 25 "OPERATOR ID"

# 905 is no longer open.
tk_type "2"; tk_send Enter
tk_wait_row 25 "Select Option"
tk_type "5"
tk_wait_for "3  Adjust"
tk_type "3"
tk_wait_row 25 "TICKET #"
tk_type "905"; tk_send Enter
tk_wait_row 22 "No Drop-In 905"
tk_send Escape
tk_wait_row 25 "TICKET #"
tk_send Escape
tk_wait_row 25 "OPERATOR ID"
tk_pass "ticket 901 adjusted into the price change table, ticket 905 voided and no longer open"
