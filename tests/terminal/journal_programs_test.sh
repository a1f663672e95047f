# The journal programs as a clerk uses them in a real terminal, on a demo shop holding open,
# picked-up and voided tickets: jrnprn, Update Journal through jrnupd with a wrong cut-off
# and then one that moves tickets, back in jrnprn, Print Journal onto the station's
# printer (and its preview), Initialize with the old journal kept, and the hand-over to
# the period-end menu, which this system does not have.
. "$(dirname "$0")/lib.sh"
tk_setup "$1"

TK_SHOP="$TK_TMP/shop"
tk_make_shop "$TK_SHOP"
"$TK_BIN/journal_update_helper" fill "$TK_SHOP" 40 >"$TK_TMP/fill.log" 2>&1 ||
  tk_fail "could not fill the shop: $(cat "$TK_TMP/fill.log")"
tk_start 80 25 "$TK_SHOP" env TK_STATION=1 TK_NOW="2026-12-22 09:30" "$TK_BIN/jrnprn"

tk_wait_row 1 "Pick Up Journal"
tk_wait_row 9 "1  Update Journal"
tk_wait_row 25 "Select Journal Option"
tk_assert_idle 1

# Update Journal: jrnupd takes over the terminal.
tk_type "1"
tk_wait_row 1 "Update Journal"
tk_wait_row 9 "EXIT ALL OTHER STATIONS TO DOS NOW!"
tk_wait_row 25 "Update Journal On or Before What Date ?"
tk_type "122326"
tk_wait_for " Invalid Date 122326 "
tk_send Escape
tk_wait_row 25 "Update Journal On or Before What Date ?"
tk_type "063094"
tk_wait_row 18 "Update Pick Ups Before: 06/30/94"
tk_wait_row 25 "Press <+> To Update Pick Ups"
tk_type "+"
# The update hands back to jrnprn by itself.
tk_wait_row 1 "Pick Up Journal"
tk_wait_row 25 "Select Journal Option"
[ -e "$TK_SHOP/TUpdR1.LOG" ] && tk_fail "the update left its log behind"
journal_size=$(stat -c %s "$TK_SHOP/OBJRNL.MAS")
[ "$journal_size" = $((58 * 21)) ] || tk_fail "the journal holds $journal_size bytes, expected the header and 20 tickets"

# Print Journal: the printer prompt, the three sorts, the print on the station's printer.
tk_type "2"
tk_wait_row 25 "Ready Printer With Paper...Press <->"
tk_type "-"
tk_wait_row 25 "Select Journal Option"
spool="$TK_SHOP/spool/station01.prn"
[ -s "$spool" ] || tk_fail "nothing reached the station's printer"
grep -q "PICK-UP JOURNAL" "$spool" || tk_fail "no pick-up section in the printout"
grep -q "VOID JOURNAL" "$spool" || tk_fail "no void section in the printout"
grep -q "Pick Up Count:               10" "$spool" || tk_fail "the pick-up count is not 10"
grep -q "Void Count:               10" "$spool" || tk_fail "the void count is not 10"
ls "$TK_SHOP"/TPkJour* >/dev/null 2>&1 && tk_fail "the tag files stayed after a whole print"
"$TK_BIN/tkshop" preview "$spool" "$TK_TMP/journal.png" --type 1 >"$TK_TMP/preview.log" 2>&1 ||
  tk_fail "tkshop preview failed: $(cat "$TK_TMP/preview.log")"
[ -s "$TK_TMP/journal.png" ] || tk_fail "the preview drew nothing"

# Initialize: Esc first changes nothing, then <+> empties it and keeps the old one.
tk_type "3"
tk_wait_row 25 "Press <+> To Initialize Journal"
tk_send Escape
tk_wait_row 25 "Select Journal Option"
[ "$(stat -c %s "$TK_SHOP/OBJRNL.MAS")" = "$journal_size" ] || tk_fail "Esc at Initialize changed the journal"
cp "$TK_SHOP/OBJRNL.MAS" "$TK_TMP/journal.before"
tk_type "3"
tk_wait_row 25 "Press <+> To Initialize Journal"
tk_type "+"
tk_wait_row 25 "Select Journal Option"
[ "$(stat -c %s "$TK_SHOP/OBJRNL.MAS")" = 58 ] || tk_fail "the journal was not initialized"
cmp -s "$TK_SHOP/OBJRNL-20261222-0930.MAS" "$TK_TMP/journal.before" ||
  tk_fail "the old journal was not kept beside it"

# Print again: nothing to print.
tk_type "2"
tk_wait_row 25 "Ready Printer With Paper...Press <->"
tk_type "-"
tk_wait_for " * File is Empty * "
tk_send Escape
tk_wait_for " * Journal Not Printed In Full - Print Journal Again * "
tk_send Escape
tk_wait_row 25 "Select Journal Option"

# Leaving the menu hands over to ENDMENU, which is not part of this system.
tk_send Escape
tk_wait_exit
[ "$TK_STATUS" = 127 ] || tk_fail "exit status $TK_STATUS, expected 127 for a missing ENDMENU"
tk_wait_for "cannot start ENDMENU"
tk_assert_restored
tk_pass "journal programs: update with a cut-off, print, preview, initialize, hand-over to ENDMENU"
