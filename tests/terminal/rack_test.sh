# Racking and tags in a real terminal, with the wand dock and the tag printer on
# pseudo-terminals (socat pairs) that the station opens as COM2 and COM1: a clerk racks
# 901 by hand, racks 902 and 905 from a wand transmission played into the dock's side,
# finds the locations recorded, and prints the tags of 901, which tkshop preview draws.
. "$(dirname "$0")/lib.sh"
tk_setup "$1"
command -v socat >/dev/null 2>&1 || tk_fail "socat is not installed"

export TK_NOW="2026-12-22 09:30"
TK_SHOP="$TK_TMP/shop"
tk_make_shop "$TK_SHOP"
# Station 1: printer type 01, tag printer on COM1, wand dock on COM2; it racks with a wand.
{ printf '01,12,21,00,00,00\r\n'; printf '%45s' ''; } | dd of="$TK_SHOP/Ob2.Mas" bs=64 seek=1 conv=notrunc status=none
sed -i '1s/^0,0,0,/0,0,1,/' "$TK_SHOP/OBSTN.MAS"
PIDS=""
trap 'for p in $PIDS; do kill "$p" 2>/dev/null; done; tk_cleanup' EXIT
for end in tags dock; do
  socat "pty,raw,echo=0,link=$TK_TMP/$end-station" "pty,raw,echo=0,link=$TK_TMP/$end-device" &
  PIDS="$PIDS $!"
done
for end in tags dock; do
  for i in $(seq 600); do [ -e "$TK_TMP/$end-device" ] && break; sleep 0.1; done
  [ -e "$TK_TMP/$end-device" ] || tk_fail "socat made no pseudo-terminal for the $end"
done
printf 'serial.1 = %s\nserial.2 = %s\n' "$TK_TMP/tags-station" "$TK_TMP/dock-station" >>"$TK_SHOP/tkhost.cfg"
cat "$TK_TMP/tags-device" >"$TK_TMP/tags.out" &
PIDS="$PIDS $!"

tk_start 80 25 "$TK_SHOP" env TK_STATION=1 "$TK_BIN/tkdesk"
tk_wait_row 25 "OPERATOR ID"
tk_type "1"; tk_send Enter
tk_wait_row 25 "Select Option"

# By hand: 901 gets location B5; a wrong empty answer beeps and is asked again.
tk_type "2"
tk_wait_row 25 "Select Rack Method"
tk_type "2"
tk_wait_row 25 "TICKET #"
tk_type "901"; tk_send Enter
tk_wait_row 25 "Enter Location"
tk_send Enter
tk_wait_row 25 "Enter Location"
tk_type "b5"; tk_send Enter
tk_wait_row 25 "TICKET #"
tk_type "901"; tk_send Enter
tk_wait_for "* Ticket Already Recorded To Location B5 *"
tk_send Escape
tk_wait_row 25 "TICKET #"
tk_send Escape
tk_wait_row 25 "OPERATOR ID"

# From the wand: bin 7 for 902 (SHIRT LAUNDRY), bin 8 for 905 (DRY CLEANING).
tk_type "1"; tk_send Enter
tk_wait_row 25 "Select Option"
tk_type "2"
tk_wait_row 25 "Select Rack Method"
tk_type "1"
tk_wait_row 25 "Select Scan Format"
tk_type "1"
tk_wait_row 25 "Press <+> to wait on Datawell"
tk_type "+"
tk_wait_for "Insert Wand In Datawell"
printf '\002I0205 WAND 01\r7\r   9021A\r8\r   9050A\r\003' >"$TK_TMP/dock-device"
tk_wait_row 25 "No More Tickets...Press <Enter>"
tk_wait_for "   2:      8       905   DRY CLEANIN"
tk_send Enter
tk_wait_for "Total Scans= 2          Error Scans= 0"
tk_type "3"
tk_wait_row 25 "OPERATOR ID"

# The locations are on the tickets.
tk_type "1"; tk_send Enter
tk_wait_row 25 "Select Option"
tk_type "2"
tk_wait_row 25 "Select Rack Method"
tk_type "2"
tk_wait_row 25 "TICKET #"
tk_type "902"; tk_send Enter
tk_wait_for "* Ticket Already Recorded To Location 7 *"
tk_send Escape
tk_wait_row 25 "TICKET #"
tk_type "905"; tk_send Enter
tk_wait_for "* Ticket Already Recorded To Location 8 *"
tk_send Escape
tk_wait_row 25 "TICKET #"
tk_send Escape
tk_wait_row 25 "OPERATOR ID"

# Helpers, Mark-In Tags: 901's eight pieces on the tag printer.
tk_type "1"; tk_send Enter
tk_wait_row 25 "Select Option"
tk_type "5"
tk_wait_for "7  Mark-In Tags"
tk_type "7"
tk_wait_row 1 "PRINT MARK-IN TAGS"
tk_wait_row 25 "TICKET #"
tk_type "901"; tk_send Enter
tk_wait_row 25 "Ready Mark-In Tag Printer...Press <->"
tk_type "-"
tk_wait_row 25 "TICKET #"
strip=$((27 + 8 * 5 * 27))
for i in $(seq 600); do [ "$(stat -c %s "$TK_TMP/tags.out")" -ge "$strip" ] && break; sleep 0.1; done
[ "$(stat -c %s "$TK_TMP/tags.out")" -eq "$strip" ] ||
  tk_fail "the tag printer got $(stat -c %s "$TK_TMP/tags.out") bytes, not $strip"
tk_send Escape
tk_wait_row 25 "OPERATOR ID"
"$TK_BIN/tkshop" preview "$TK_TMP/tags.out" "$TK_TMP/tags.png" --tags >"$TK_TMP/preview.log" 2>&1 ||
  tk_fail "tkshop preview --tags failed: $(cat "$TK_TMP/preview.log")"
grep -qF "strip 1, 8 tags" "$TK_TMP/preview.log" || tk_fail "preview: $(cat "$TK_TMP/preview.log")"
tk_pass "901 racked by hand, 902 and 905 from a wand transmission, 901's tags printed and drawn"
