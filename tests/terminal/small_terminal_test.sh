# A terminal smaller than 80x25 gets a clear notice at start and on every resize, the screen
# comes back once it is large enough, and Ctrl-C then ends the program with the terminal restored.
. "$(dirname "$0")/lib.sh"
tk_setup "$1"

tk_start 70 20 "$TK_TMP" "$TK_BIN/console_probe_helper"
tk_wait_for "70x20"
tk_wait_for "needs at least 80x25"
tk_wait_gone "Console probe"
tk_type "x"  # keys typed on a screen that is not shown are dropped
tk_assert_idle 1

tk_resize 80 25
tk_wait_for "Console probe"
tk_wait_gone "70x20"
tk_wait_row 9 "Last key: [    ]"

tk_resize 79 25
tk_wait_for "79x25"
tk_assert_idle 1
tk_wait_gone "Console probe"
tk_resize 100 30
tk_wait_for "Console probe"
tk_wait_row 1 "Console probe"
tk_wait_row 9 "Last key: [    ]"
tk_assert_idle 1

tk_send C-c
tk_wait_exit
[ "$TK_STATUS" = 130 ] || tk_fail "status after Ctrl-C is $TK_STATUS, expected 130"
tk_wait_for "console_probe: ended by Ctrl-C"
tk_assert_restored
tk_pass "small terminal notice, resize and Ctrl-C"
