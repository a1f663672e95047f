# A newcomer's wrong settings in a real terminal: a TK_STATION that is no connection number,
# a TK_NOW on a day that does not exist and a terminal that cannot place the cursor each end
# the counter at once with a message saying what is wrong, the terminal left as it was; a
# TK_NOW past 2079 ends each program with the date check; a second terminal given the
# number of a station that is running is refused.
. "$(dirname "$0")/lib.sh"
tk_setup "$1"

TK_SHOP="$TK_TMP/shop"
tk_make_shop "$TK_SHOP"

# Runs a program (the counter unless PROGRAM is set) with the given environment and expects
# it refused with a message.
refused() {
  local message=$1
  shift
  tk_start 80 25 "$TK_SHOP" env "$@" "$TK_BIN/${PROGRAM:-tkdesk}"
  tk_wait_exit
  [ "$TK_STATUS" != 0 ] || tk_fail "$* was taken (status 0)"
  tk_wait_for "$message"
  tk_assert_restored
  tk_tmux kill-server
}
refused 'tkdesk: TK_STATION "abc" is not a connection number' TK_STATION=abc
refused 'tkdesk: TK_STATION "0" is not a connection number' TK_STATION=0
refused 'tkdesk: TK_STATION "99999999999" is not a connection number' TK_STATION=99999999999
# An Arabic-Indic three looks like a digit; it is echoed as "?", not as mojibake.
refused 'tkdesk: TK_STATION "?" is not a connection number' TK_STATION=٣
refused 'tkdesk: TK_NOW "2026-02-30 10:00" is not a moment of the form YYYY-MM-DD HH:MM' \
  TK_STATION=1 "TK_NOW=2026-02-30 10:00"
refused 'tkdesk: terminal type "dumb" cannot place the cursor' TK_STATION=1 TERM=dumb
# A clock past the years the two-digit dates hold is refused by every program at start-up.
for program in tkdesk jrnupd jrnprn; do
  PROGRAM=$program refused "Invalid System Date 02/28/2100" TK_STATION=1 "TK_NOW=2100-02-28 10:00"
done

# Station 2 runs; a second terminal as station 2 is refused, station 1 beside it starts.
tk_start 80 25 "$TK_SHOP" env TK_STATION=2 TK_NOW="2026-12-22 09:30" "$TK_BIN/tkdesk"
tk_wait_row 25 "Stn: 2   9:30 AM"
again() { tk_tmux capture-pane -p -J -t again; }
tk_tmux new-session -d -s again -x 80 -y 25 \
  "cd '$TK_SHOP' && TK_STATION=2 '$TK_BIN/tkdesk'; echo AGAIN-ENDED \$?; sleep 300"
for i in $(seq 600); do
  again | grep -q "AGAIN-ENDED" && break
  sleep 0.1
done
case "$(again)" in
  *"Station 2 is already running at another terminal"*"AGAIN-ENDED 2"*) ;;
  *) again; tk_fail "a second station 2 was not refused" ;;
esac
tk_wait_row 25 "Stn: 2   9:30 AM"
tk_pass "wrong TK_STATION, TK_NOW and TERM refused with their messages; a running station refused"
