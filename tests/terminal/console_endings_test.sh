# Every way a program on the terminal console ends gives the terminal back: a fatal end with
# its message, SIGTERM, a hand-over to the next program (which finds the terminal restored and
# gets the time clock's command-line text), and a closed terminal (the program must not linger).
. "$(dirname "$0")/lib.sh"
tk_setup "$1"

# Fatal end: message after the screen is given back, status from the program.
tk_start 80 25 "$TK_TMP" "$TK_BIN/console_probe_helper"
tk_wait_row 1 "Console probe"
tk_type "F"
tk_wait_exit
[ "$TK_STATUS" = 3 ] || tk_fail "status after a fatal end is $TK_STATUS, expected 3"
tk_wait_for "console_probe: fatal end asked for"
tk_assert_restored
tk_tmux kill-server

# SIGTERM while waiting for a key.
tk_start 80 25 "$TK_TMP" "$TK_BIN/console_probe_helper"
tk_wait_row 1 "Console probe"
kill -TERM "$(tk_program_pid)"
tk_wait_exit
[ "$TK_STATUS" = 143 ] || tk_fail "status after SIGTERM is $TK_STATUS, expected 143"
tk_wait_for "console_probe: ended by a termination signal"
tk_assert_restored
tk_tmux kill-server

# Hand-over: the next program comes from the program directory of the host settings, found
# whatever the case of its name, and sees the terminal as it was before.
mkdir -p "$TK_TMP/suite"
cat >"$TK_TMP/suite/rtcorb.sh" <<SCRIPT
#!/bin/sh
printf '%s|' "\$#" "\$@" > "$TK_TMP/handed.txt"
stty -g > "$TK_TMP/stty.next"
echo "time clock running"
SCRIPT
chmod +x "$TK_TMP/suite/rtcorb.sh"
echo "programs = $TK_TMP/suite" >"$TK_TMP/tkhost.cfg"
tk_start 80 25 "$TK_TMP" "$TK_BIN/console_probe_helper"
tk_wait_row 1 "Console probe"
tk_type "H"
tk_wait_exit
[ "$TK_STATUS" = 0 ] || tk_fail "status of the handed-over program is $TK_STATUS, expected 0"
tk_wait_for "time clock running"
[ "$(cat "$TK_TMP/handed.txt")" = "1|RTCLOCK TKDESK  |" ] ||
  tk_fail "the next program got \"$(cat "$TK_TMP/handed.txt")\", expected 1|RTCLOCK TKDESK  |"
cmp -s "$TK_TMP/stty.before" "$TK_TMP/stty.next" || tk_fail "the next program found the terminal modes changed"
tk_assert_restored
tk_tmux kill-server

# A missing next program: clear message and status 127.
rm "$TK_TMP/suite/rtcorb.sh"
tk_start 80 25 "$TK_TMP" "$TK_BIN/console_probe_helper"
tk_wait_row 1 "Console probe"
tk_type "H"
tk_wait_exit
[ "$TK_STATUS" = 127 ] || tk_fail "status for a missing program is $TK_STATUS, expected 127"
tk_wait_for "console_probe: cannot start RTCORB: no such program in $TK_TMP/suite or on PATH"
tk_assert_restored
tk_tmux kill-server

# Closed terminal: the program goes away instead of spinning on a dead terminal.
tk_start 80 25 "$TK_TMP" "$TK_BIN/console_probe_helper"
tk_wait_row 1 "Console probe"
pid=$(tk_program_pid)
tk_tmux kill-server
for i in $(seq 600); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
  kill -KILL "$pid"
  tk_fail "the program was still running 5s after its terminal was closed"
fi
tk_pass "fatal end, SIGTERM, hand-over, missing program and closed terminal"
