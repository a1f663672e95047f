# Real-terminal test harness: runs a program in a detached tmux session of a given size,
# types keys into it, waits for texts on its screen and checks how it left the terminal.
# Screens are redrawn asynchronously, so every check of the screen polls until it holds.
# A test script sources this file and calls tk_setup with the bin directory ($1 from CMake).
#
#   tk_setup BIN_DIR                  temp folder, private tmux server, cleanup on exit
#   tk_make_shop DIR                  a fresh demo shop (tkshop init)
#   tk_start COLS ROWS DIR CMD...     run CMD in DIR in an COLSxROWS terminal
#   tk_start_in_shop COLS ROWS CMD... run CMD in a fresh demo shop ($TK_SHOP)
#   tk_send KEY...                    tmux key names (Up, F1, Escape, Enter, C-c, ...)
#   tk_type TEXT                      literal text
#   tk_wait_for TEXT [SECONDS]        until TEXT is on the screen (fails after SECONDS, default 60)
#   tk_wait_gone TEXT [SECONDS]       until TEXT is no longer on the screen
#   tk_wait_row N TEXT [SECONDS]      until screen row N (1-based) holds TEXT
#   tk_wait_exit [SECONDS]            until the program has ended; its status in $TK_STATUS
#   tk_assert_restored                terminal modes, screen and cursor as before the program
#   tk_assert_idle [SECONDS]          the program sleeps while it waits for a key
#   tk_resize COLS ROWS / tk_screen / tk_row N / tk_program_pid / tk_fail MSG / tk_pass MSG
#   tk_joined_screen                  the screen with wrapped lines joined (texts are searched in it)

set -u

TK_BIN=""
TK_TMP=""
TK_SESSION="tk"
TK_STATUS=""
TK_SHOP=""

tk_setup() {
  [ -n "${1:-}" ] || { echo "usage: $0 BIN_DIR" >&2; exit 2; }
  TK_BIN=$(cd "$1" && pwd) || exit 2
  command -v tmux >/dev/null 2>&1 || { echo "FAIL: tmux is not installed" >&2; exit 1; }
  TK_TMP=$(mktemp -d /tmp/tk_terminal.XXXXXX) || exit 1
  # The harness and the programs speak UTF-8; tmux also reports the screen in UTF-8.
  export LC_ALL=C.UTF-8
  unset TMUX
  trap tk_cleanup EXIT
}

tk_cleanup() {
  tmux -S "$TK_TMP/tmux.sock" kill-server >/dev/null 2>&1
  rm -rf "$TK_TMP"
}

tk_tmux() { tmux -u -S "$TK_TMP/tmux.sock" -f /dev/null "$@"; }

tk_make_shop() {
  "$TK_BIN/tkshop" init "$1" >"$TK_TMP/tkshop.log" 2>&1 ||
    tk_fail "tkshop init $1 failed: $(cat "$TK_TMP/tkshop.log")"
}

# Runs the command through a wrapper that notes the terminal modes before and after it,
# its process id and its exit status, then keeps the pane open so it can still be read.
tk_start() {
  local cols=$1 rows=$2 dir=$3
  shift 3
  rm -f "$TK_TMP/status" "$TK_TMP/program.pid" "$TK_TMP/stty.before" "$TK_TMP/stty.after"
  {
    echo '#!/bin/sh'
    # Ctrl-C reaches the whole foreground group; the wrapper must outlive it (a trap, not an
    # ignore, so that the program still starts with the default disposition).
    echo "trap : INT QUIT"
    printf 'cd %s || exit 1\n' "$(tk_quote "$dir")"
    printf 'stty -g > %s\n' "$(tk_quote "$TK_TMP/stty.before")"
    printf 'sh -c '\''echo $$ > "$0"; exec "$@"'\'' %s' "$(tk_quote "$TK_TMP/program.pid")"
    for arg in "$@"; do printf ' %s' "$(tk_quote "$arg")"; done
    printf '\nstatus=$?\n'
    printf 'stty -g > %s\n' "$(tk_quote "$TK_TMP/stty.after")"
    printf 'echo "$status" > %s\n' "$(tk_quote "$TK_TMP/status")"
    printf 'echo "TK-PROGRAM-ENDED $status"\n'
    # Long enough to read the screen; short enough that a killed test leaves nothing for long.
    printf 'exec sleep 300\n'
  } >"$TK_TMP/run.sh"
  tk_tmux new-session -d -s "$TK_SESSION" -x "$cols" -y "$rows" "sh $TK_TMP/run.sh" ||
    tk_fail "tmux could not start a session"
  local i
  for i in $(seq 1200); do
    [ -s "$TK_TMP/program.pid" ] && return 0
    sleep 0.05
  done
  tk_fail "the program did not start"
}

tk_start_in_shop() {
  local cols=$1 rows=$2
  shift 2
  TK_SHOP="$TK_TMP/shop"
  tk_make_shop "$TK_SHOP"
  tk_start "$cols" "$rows" "$TK_SHOP" "$@"
}

tk_quote() { printf "'%s'" "$(printf '%s' "$1" | sed "s/'/'\\\\''/g")"; }

tk_send() { tk_tmux send-keys -t "$TK_SESSION" "$@"; }
tk_type() { tk_tmux send-keys -t "$TK_SESSION" -l -- "$1"; }
tk_screen() { tk_tmux capture-pane -p -t "$TK_SESSION"; }
# The screen with lines the terminal wrapped joined again, for finding long messages.
tk_joined_screen() { tk_tmux capture-pane -p -J -t "$TK_SESSION"; }
tk_row() { tk_screen | sed -n "${1}p"; }
tk_resize() { tk_tmux resize-window -t "$TK_SESSION" -x "$1" -y "$2"; }
tk_program_pid() { cat "$TK_TMP/program.pid"; }
tk_pane_flag() { tk_tmux display-message -p -t "$TK_SESSION" "#{$1}"; }

tk_fail() {
  echo "FAIL: $*"
  if [ -n "$TK_TMP" ] && [ -S "$TK_TMP/tmux.sock" ]; then
    echo "--- screen:"
    tk_screen 2>/dev/null
    echo "---"
  fi
  exit 1
}

tk_pass() { echo "PASS: $*"; }

# Polls the screen every tenth of a second.
tk_wait_for() {
  local text=$1 seconds=${2:-60} i
  for i in $(seq $((seconds * 10))); do
    tk_joined_screen | grep -qF -- "$text" && return 0
    sleep 0.1
  done
  tk_fail "timed out after ${seconds}s waiting for \"$text\""
}

tk_wait_gone() {
  local text=$1 seconds=${2:-60} i
  for i in $(seq $((seconds * 10))); do
    tk_joined_screen | grep -qF -- "$text" || return 0
    sleep 0.1
  done
  tk_fail "\"$text\" still on the screen after ${seconds}s"
}

tk_wait_exit() {
  local seconds=${1:-60} i
  for i in $(seq $((seconds * 10))); do
    if [ -s "$TK_TMP/status" ]; then
      TK_STATUS=$(cat "$TK_TMP/status")
      return 0
    fi
    sleep 0.1
  done
  tk_fail "the program did not end within ${seconds}s"
}

tk_wait_row() {
  local number=$1 text=$2 seconds=${3:-60} i row
  for i in $(seq $((seconds * 10))); do
    row=$(tk_row "$number")
    case "$row" in *"$text"*) return 0 ;; esac
    sleep 0.1
  done
  tk_fail "row $number is \"$row\", expected it to hold \"$text\" (waited ${seconds}s)"
}

# After the program: line modes as before, main screen back, cursor shown, keypad normal.
tk_assert_restored() {
  [ -s "$TK_TMP/stty.after" ] || tk_fail "the program has not ended"
  cmp -s "$TK_TMP/stty.before" "$TK_TMP/stty.after" ||
    tk_fail "terminal modes not restored: before $(cat "$TK_TMP/stty.before"), after $(cat "$TK_TMP/stty.after")"
  [ "$(tk_pane_flag alternate_on)" = 0 ] || tk_fail "still on the alternate screen"
  [ "$(tk_pane_flag cursor_flag)" = 1 ] || tk_fail "cursor left hidden"
  [ "$(tk_pane_flag keypad_cursor_flag)" = 0 ] || tk_fail "cursor keys left in application mode"
}

# Fails when the program used more than a quarter of the CPU time of an idle wait: a key
# wait must sleep, not poll.
tk_assert_idle() {
  local seconds=${1:-2} pid before after
  pid=$(tk_program_pid)
  before=$(awk '{print $14 + $15}' "/proc/$pid/stat") || tk_fail "program $pid is not running"
  sleep "$seconds"
  after=$(awk '{print $14 + $15}' "/proc/$pid/stat") || tk_fail "program $pid ended while idle"
  [ $((after - before)) -le $(($(getconf CLK_TCK) * seconds / 4)) ] ||
    tk_fail "the program used $((after - before)) clock ticks in ${seconds}s while waiting for a key"
}
