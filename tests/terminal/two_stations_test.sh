# Two counter stations side by side on one demo shop, each in its own terminal: each shows
# its own station number and works the menus; a third station beyond the count is refused.
. "$(dirname "$0")/lib.sh"
tk_setup "$1"

TK_SHOP="$TK_TMP/shop"
tk_make_shop "$TK_SHOP"
tk_start 80 25 "$TK_SHOP" env TK_STATION=1 TK_NOW="2026-12-22 09:30" "$TK_BIN/tkdesk"
tk_wait_row 25 "Stn: 1   9:30 AM"

# The second station runs in a session of its own on the same tmux server.
second() { tk_tmux capture-pane -p -t station2; }
second_wait_row() {
  local number=$1 text=$2 i
  for i in $(seq 600); do
    case "$(second | sed -n "${number}p")" in *"$text"*) return 0 ;; esac
    sleep 0.1
  done
  echo "--- station 2:"; second; tk_fail "station 2 row $number does not hold \"$text\""
}
tk_tmux new-session -d -s station2 -x 80 -y 25 \
  "cd '$TK_SHOP' && TK_STATION=2 TK_NOW='2026-12-22 09:31' '$TK_BIN/tkdesk'; echo STATION2-ENDED \$?; sleep 300"
second_wait_row 25 "Stn: 2   9:31 AM"

# Both sign on and open Price Look Up on the shared files at the same time.
tk_type "1"; tk_send Enter
tk_tmux send-keys -t station2 -l "2"; tk_tmux send-keys -t station2 Enter
tk_wait_row 25 "Select Option"
second_wait_row 25 "Select Option"
tk_type "52"
tk_tmux send-keys -t station2 -l "52"
tk_wait_row 25 "Select Department/Category"
second_wait_row 25 "Select Department/Category"
tk_wait_row 7 "1  DRY CLEANING"
second_wait_row 7 "1  DRY CLEANING"

# Station 2 lets Adjust run without the manager password; station 1 asks for it.
tk_send Escape; tk_tmux send-keys -t station2 Escape
tk_wait_row 25 "OPERATOR ID"
second_wait_row 25 "OPERATOR ID"
tk_type "1"; tk_send Enter; tk_type "53"
tk_wait_row 25 "MANAGER PASSWORD:"
tk_tmux send-keys -t station2 -l "2"; tk_tmux send-keys -t station2 Enter
tk_tmux send-keys -t station2 -l "53"
second_wait_row 25 "TICKET #"
second_wait_row 1 "ADJUST TICKET ITEMS"
tk_tmux send-keys -t station2 Escape
second_wait_row 25 "OPERATOR ID"

# A third station is more than the shop's two.
tk_tmux new-session -d -s station3 -x 80 -y 25 \
  "cd '$TK_SHOP' && TK_STATION=3 '$TK_BIN/tkdesk'; echo STATION3-ENDED \$?; sleep 300"
for i in $(seq 600); do
  tk_tmux capture-pane -p -t station3 | grep -q "STATION3-ENDED" && break
  sleep 0.1
done
screen3=$(tk_tmux capture-pane -p -t station3)
case "$screen3" in *"ERROR STATION # 3 > 2"*"STATION3-ENDED 2"*) ;; *) echo "$screen3"; tk_fail "station 3 was not refused" ;; esac
tk_pass "two stations side by side, a third refused"
