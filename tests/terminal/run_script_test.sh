# ./run on a fresh clone, as a newcomer starts the counter: it builds the four programs and
# nothing else (no tests, no benchmarks, no test helpers), makes the demo shop in the clone
# and starts the counter there at the sign-on.
. "$(dirname "$0")/lib.sh"
tk_setup "$1"

source_dir=$(cd "$(dirname "$0")/../.." && pwd)
if ! git -C "$source_dir" rev-parse --verify -q HEAD >/dev/null 2>&1; then
  echo "SKIP: $source_dir is not a git checkout with a commit to clone"
  exit 77
fi
clone="$TK_TMP/clone"
git clone -q "$source_dir" "$clone" || tk_fail "git clone of $source_dir failed"

tk_start 80 25 "$clone" env TK_STATION=1 TK_NOW="2026-12-22 09:30" ./run
# The build runs first, in the same terminal; a loaded machine takes a while.
tk_wait_row 25 "OPERATOR ID" 1800
tk_wait_row 1 "CRYSTAL CLEANERS"

[ -d "$clone/demo-shop" ] || tk_fail "./run made no demo shop in the clone"
built=$(cd "$clone/build/bin" && ls | sort | tr '\n' ' ')
[ "$built" = "jrnprn jrnupd tkdesk tkshop " ] ||
  tk_fail "./run built \"$built\", expected only the programs \"jrnprn jrnupd tkdesk tkshop \""

# Signed on and out again: Exit hands over to the missing master menu program.
tk_type "1"
tk_send Enter
tk_wait_row 25 "Select Option"
tk_send Escape
tk_wait_for "EXIT MENU? (Y,N)"
tk_type "y"
tk_wait_exit
[ "$TK_STATUS" = 127 ] || tk_fail "status after the hand-over is $TK_STATUS, expected 127"
tk_assert_restored
tk_pass "./run on a fresh clone builds only the programs and starts the counter"
