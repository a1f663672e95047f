# Reprinting demo tickets in a real terminal: a clerk signs on, opens Helpers, Reprint, gives
# the manager password, names ticket 901, tries a wrong key at the ready prompt, prints it
# with <->, then prints 905 too. The station's spool file holds both tickets as printed, and
# tkshop preview draws them as pictures whose bar codes zbarimg reads (when it is installed).
# A second argument names a file for the picture of ticket 905 (the README's).
. "$(dirname "$0")/lib.sh"
tk_setup "$1"
PICTURE=${2:-}

export TK_NOW="2026-12-22 09:30"
TK_SHOP="$TK_TMP/shop"
tk_make_shop "$TK_SHOP"
SPOOL="$TK_SHOP/spool/station01.prn"
tk_start 80 25 "$TK_SHOP" env TK_STATION=1 "$TK_BIN/tkdesk"
tk_wait_row 25 "OPERATOR ID"
tk_type "1"; tk_send Enter
tk_wait_row 25 "Select Option"
tk_type "5"
tk_wait_for "5  Reprint"
tk_type "5"
tk_wait_row 25 "MANAGER PASSWORD:"
tk_type "clean"; tk_send Enter
tk_wait_row 1 "REPRINT TICKET"
tk_wait_row 25 "TICKET #"

# The ticket, its customer and its detail; nothing is printed before <->.
tk_type "901"; tk_send Enter
tk_wait_row 3 "Code: 555-0199ONM"
tk_wait_row 4 "Name: O'NEIL MARY K"
tk_wait_for "2-Pc Suit"
tk_wait_row 25 "Ready Printer With Paper...Press <->"
tk_type "x"; tk_send Enter
tk_wait_row 25 "Ready Printer With Paper...Press <->"
[ -e "$SPOOL" ] && tk_fail "something was printed before <->"
tk_type "-"
tk_wait_row 25 "TICKET #"

# The spool file holds the ticket as the printer gets it, ended by a form feed.
[ -s "$SPOOL" ] || tk_fail "no spool file $SPOOL after the reprint"
grep -aqF "O'NEIL,MARY K" "$SPOOL" || tk_fail "the customer's name is not in the spool file"
grep -aqF "DRY CLEANING        901" "$SPOOL" || tk_fail "department and ticket number are not in the spool file"
grep -aqF "TOTAL DUE" "$SPOOL" || tk_fail "the ITEMS line is not in the spool file"
[ "$(tail -c 1 "$SPOOL" | od -An -tx1 | tr -d ' ')" = "0c" ] || tk_fail "the ticket does not end with a form feed"

# A second ticket; Esc at the ticket prompt goes back to the operator prompt.
tk_type "905"; tk_send Enter
tk_wait_row 25 "Ready Printer With Paper...Press <->"
tk_type "-"
tk_wait_row 25 "TICKET #"
[ "$(grep -ac "$(printf '\f')" "$SPOOL")" -ge 1 ] || tk_fail "no form feeds in the spool file"
grep -aqF "WILSON,GRACE" "$SPOOL" || tk_fail "ticket 905 is not in the spool file"
tk_send Escape
tk_wait_row 25 "OPERATOR ID"

# The pictures of the spool file, and the bar codes read back from them.
"$TK_BIN/tkshop" preview "$SPOOL" "$TK_TMP/both.png" >"$TK_TMP/preview.log" 2>&1 ||
  tk_fail "tkshop preview failed: $(cat "$TK_TMP/preview.log")"
grep -qF "pages 1-2 of 2" "$TK_TMP/preview.log" || tk_fail "preview: $(cat "$TK_TMP/preview.log")"
"$TK_BIN/tkshop" preview "$SPOOL" "$TK_TMP/905.png" --page 2 >"$TK_TMP/preview.log" 2>&1 ||
  tk_fail "tkshop preview --page 2 failed: $(cat "$TK_TMP/preview.log")"
if command -v zbarimg >/dev/null 2>&1; then
  codes=$(zbarimg --quiet --raw "$TK_TMP/both.png" | sort | tr '\n' '|')
  [ "$codes" = "   9010A|   9050A|" ] || tk_fail "bar codes read from the picture: \"$codes\""
  [ "$(zbarimg --quiet --raw "$TK_TMP/905.png")" = "   9050A" ] || tk_fail "page 2 does not read as ticket 905"
else
  echo "SKIP: zbarimg (Debian package zbar-tools) is not installed; the bar codes were not read back"
fi
if [ -n "$PICTURE" ]; then cp "$TK_TMP/905.png" "$PICTURE" || tk_fail "cannot write $PICTURE"; fi
tk_pass "demo tickets reprinted from Helpers into the spool file; their previews read as their bar codes"
