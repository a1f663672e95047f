# The counter as a clerk uses it in a real terminal: a fresh demo shop, sign on, open the
# Helpers menu, leave it, Exit with Y, and the hand-over message once the terminal is back.
. "$(dirname "$0")/lib.sh"
tk_setup "$1"

TK_SHOP="$TK_TMP/shop"
tk_make_shop "$TK_SHOP"
tk_start 80 25 "$TK_SHOP" env TK_STATION=1 TK_NOW="2026-12-22 09:30" "$TK_BIN/tkdesk"

tk_wait_row 1 " Daily Transactions             CRYSTAL CLEANERS                       12/22/26"
tk_wait_row 25 "OPERATOR ID"
tk_wait_row 25 "Stn: 1   9:30 AM"
tk_assert_idle 1

# An operator who is not in the table is asked for again; the number is never shown.
tk_type "7"
tk_send Enter
tk_wait_row 25 "OPERATOR ID  ___"
tk_type "1"
tk_send Enter
tk_wait_row 4 "Daily Transactions"
tk_wait_row 5 "1  Drop-In tickets"
tk_wait_row 22 "<Esc>=Exit Menu"
tk_wait_row 25 "Select Option"

# Helpers, then Esc back to the sign-on.
tk_type "5"
tk_wait_row 8 "Helpers"
tk_wait_row 10 "2  Price Look Up"
tk_wait_row 15 "7  Mark-In Tags"
tk_send Escape
tk_wait_row 25 "OPERATOR ID"

# Exit answered N signs on again; Y hands over.
tk_type "2"
tk_send Enter
tk_wait_row 25 "Select Option"
tk_send Escape
tk_wait_for "EXIT MENU? (Y,N)"
tk_type "n"
tk_wait_row 25 "OPERATOR ID"
tk_type "2"
tk_send Enter
tk_wait_row 25 "Select Option"
tk_send Escape
tk_wait_for "EXIT MENU? (Y,N)"
tk_type "y"

tk_wait_exit
[ "$TK_STATUS" = 127 ] || tk_fail "status after the hand-over to a missing E\$ORB is $TK_STATUS, expected 127"
tk_wait_for "cannot start E\$ORB"
tk_assert_restored
tk_pass "sign-on, Helpers, Exit and the hand-over message"
