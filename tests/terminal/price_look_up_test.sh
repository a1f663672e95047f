# Price Look Up as a clerk uses it in a real terminal: Helpers choice 2 in a fresh demo
# shop, a department by its digit, a category, its items with pieces and prices, Esc out.
. "$(dirname "$0")/lib.sh"
tk_setup "$1"

TK_SHOP="$TK_TMP/shop"
tk_make_shop "$TK_SHOP"
tk_start 80 25 "$TK_SHOP" env TK_STATION=1 TK_NOW="2026-12-22 09:30" "$TK_BIN/tkdesk"

tk_wait_row 25 "OPERATOR ID"
tk_type "1"
tk_send Enter
tk_wait_row 25 "Select Option"
tk_type "5"
tk_wait_row 10 "2  Price Look Up"
tk_type "2"
tk_wait_row 1 "PRICE LOOK UP"
tk_wait_row 5 "Garment Categories"
tk_wait_row 7 "1  DRY CLEANING"
tk_wait_row 16 "0  PRESS ONLY"
tk_wait_row 25 "Select Department/Category"
tk_assert_idle 1

# SPECIALS: the surcharge, the discount and the item whose price the clerk types.
tk_type "8"
tk_wait_row 25 "Press <Enter>"
tk_wait_row 7 "1  Rush Service +25%     -1  -0.25"
tk_wait_row 8 "2  Senior Discount 10%   -1   0.10"
tk_wait_row 11 "5  Repair (quoted)        1   0.00"

# Back to the categories, over to the departments, "0" for PRESS ONLY, its first category.
tk_send Escape
tk_wait_gone "Rush Service"
tk_send Left
tk_type "0"
tk_wait_row 5 "PRESS ONLY"
tk_type "1"
tk_wait_row 7 "1  Press Suit             2   7.50"
tk_send Escape
tk_wait_gone "Press Suit"
tk_send Escape
tk_wait_row 25 "OPERATOR ID"
tk_pass "Price Look Up: lists, items with pieces and prices, Esc back to the sign-on"
