# The customer look-up of the drop-in as clerks use it in real terminals on a fresh demo
# shop: station 1 finds a customer by phone through the look-alikes, by name, and pages
# through eleven look-alikes, and types a new name with accents; station 2 is refused the customer station 1 is serving, and
# gets it once station 1's program has been killed.
. "$(dirname "$0")/lib.sh"
tk_setup "$1"

TK_SHOP="$TK_TMP/shop"
tk_make_shop "$TK_SHOP"
tk_start 80 25 "$TK_SHOP" env TK_STATION=1 TK_NOW="2026-12-22 09:30" "$TK_BIN/tkdesk"
tk_wait_row 25 "OPERATOR ID"
tk_type "1"; tk_send Enter
tk_wait_row 25 "Select Option"
tk_type "1"
tk_wait_row 1 "DROP-IN TICKETS"
tk_wait_row 25 "PHONE #"

# By name: the whole name key is taken at once, with the account figures.
tk_type "+"
tk_wait_row 25 "LAST,FIRST NAME"
tk_type "brooks,henry"; tk_send Enter
tk_wait_row 3 "Code: 555-8877BHE"
tk_wait_row 4 "Balance:   612.40  Avail Cred:  -112.40"
tk_send Escape
tk_wait_row 25 "PHONE #"

# Eleven look-alikes of one name key: ten, then the eleventh after Space.
tk_type "+"; tk_wait_row 25 "LAST,FIRST NAME"
tk_type "smith,jo"; tk_send Enter
tk_wait_row 1 "CUSTOMER LOOK ALIKES"
tk_wait_row 18 "0 5552010JS  SMITH        JOHN W"
tk_wait_for "<Space>=Display More"
tk_send Space
tk_wait_row 9 "1 5552011JS  SMITH        JOHNETTE"
tk_send Escape
tk_wait_row 25 "PHONE #"

# A new customer typed with accents at this UTF-8 terminal: ü goes into the code page and
# comes back upper-cased as Ü; a snowman, which the code page lacks, is refused and not shown.
tk_type "+"; tk_wait_row 25 "LAST,FIRST NAME"
tk_type "Müller,Jürgen☃"
tk_wait_row 25 "LAST,FIRST NAME  Müller,Jürgen_"
tk_send Enter
tk_wait_row 4 "Name: MÜLLER,JÜRGEN"
tk_wait_row 3 "Code: MULLER ,JUR"
tk_wait_row 21 "NEW CUSTOMER"
tk_send Escape
tk_wait_row 25 "PHONE #"

# By phone: the two customers of the seven digits; the second one chosen and served.
tk_type "3426544"
tk_wait_row 9 "1 3426544OKA"
tk_wait_row 10 "2 3426544OKB"
tk_type "2"
tk_wait_row 3 "Code: 342-6544OKB"
tk_wait_row 4 "Name: OKAFOR BENJAMIN"

# Station 2 asks for the same customer and is refused at once.
second() { tk_tmux capture-pane -p -t station2; }
second_wait_row() {
  local number=$1 text=$2 i
  for i in $(seq 600); do
    case "$(second | sed -n "${number}p")" in *"$text"*) return 0 ;; esac
    sleep 0.1
  done
  echo "--- station 2:"; second; tk_fail "station 2 row $number does not hold \"$text\""
}
send2() { tk_tmux send-keys -t station2 "$@"; }
tk_tmux new-session -d -s station2 -x 80 -y 25 \
  "cd '$TK_SHOP' && TK_STATION=2 TK_NOW='2026-12-22 09:31' '$TK_BIN/tkdesk'; sleep 300"
second_wait_row 25 "OPERATOR ID"
send2 -l "2"; send2 Enter
second_wait_row 25 "Select Option"
send2 -l "1"
second_wait_row 25 "PHONE #"
send2 -l "3426544"
second_wait_row 10 "2 3426544OKB"
send2 -l "2"
second_wait_row 25 "* Customer in Use - Locked * ...Press <Esc>"
send2 Escape
second_wait_row 25 "PHONE #"

# Station 1's program is killed: its lock goes with it, and station 2 gets the customer.
kill -9 "$(tk_program_pid)"
tk_wait_exit
send2 -l "3426544"
second_wait_row 10 "2 3426544OKB"
send2 -l "2"
second_wait_row 3 "Code: 342-6544OKB"
second_wait_row 4 "Name: OKAFOR BENJAMIN"
tk_pass "customer look-up by name, look-alikes and phone; accents typed; a served customer refused at another station"
