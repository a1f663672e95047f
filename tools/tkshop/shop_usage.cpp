// Usage text of the shop tool.
#include "shop_usage.h"

#include <cstdio>

namespace tk {

// Writes the command summary of tkshop to standard output in a single call. It reads no arguments,
// keeps no state and returns nothing, so the exit status stays with the caller, and what it prints
// is the same on each call. The text is written by hand: nothing here ties it to the code that
// parses a command's options, so a change there has to be carried over.
void PrintShopUsage() {
  // The whole text is the format string and no arguments follow it, so a percent sign added to it
  // must be doubled or printf would look for a value. The literals are joined into one string
  // without separators, so each printed line needs its own newline. Descriptions start after 34
  // characters: "tkshop init DIR" with its indent takes 17 and is padded with 17 spaces, while
  // "tkshop customers export DIR FILE" fills all 34 and so has its description on the next line.
  std::printf(
      "tkshop - set up and look after a shop's files\n\n"
      "Usage:\n"
      "  tkshop init DIR                 write a complete demo shop into DIR\n"
      "  tkshop password DIR             set the manager password (read from standard input,\n"
      "                                  stored as a salted hash)\n"
      "  tkshop password DIR --hash-existing\n"
      "                                  replace a plain password in Ob2.Mas by its hash\n"
      "  tkshop prices export DIR FILE   write the price book (departments, categories, items,\n"
      "                                  prices, pieces) as CSV to FILE (\"-\": standard output)\n"
      "  tkshop prices import DIR FILE   read an edited CSV back; any bad row refuses the whole\n"
      "                                  file with its line number, and nothing is changed\n"
      "  tkshop customers export DIR FILE\n"
      "                                  write the customers as CSV to FILE (\"-\": standard output)\n"
      "  tkshop customers import DIR FILE\n"
      "                                  update customers by their code and add new ones; any bad\n"
      "                                  row refuses the whole file, and nothing is changed; refused\n"
      "                                  while a counter is running\n"
      "  tkshop price-changes DIR        print the price changes Adjust recorded on tickets of\n"
      "                                  earlier days, per garment category\n"
      "  tkshop preview FILE OUT.png [--type N] [--page N]\n"
      "                                  draw what a station sent to its receipt printer (its\n"
      "                                  spool file) as a PNG picture of the paper, read as\n"
      "                                  printer type N (default 1); a long file: its last\n"
      "                                  pages, or those from page N on\n"
      "  tkshop takings DIR [--date MM/DD/YY] [--csv]\n"
      "                                  the day's totals from the daily transactions (default\n"
      "                                  today): cash, checks and cards taken, charges billed,\n"
      "                                  drawer exchanges, voids, per station and per operator\n"
      "  tkshop preview FILE OUT.png --tags\n"
      "                                  draw what a tag printer was sent as its tags, one\n"
      "                                  picture per tag strip (OUT-1.png, OUT-2.png ... for more)\n"
      "  tkshop check DIR                check every invariant of the shop (keys, tickets and their\n"
      "                                  postings, charges, the journal, every index); runs while\n"
      "                                  stations work; exit status 0 only when all hold\n"
      "  tkshop rebuild DIR [FILE]       build the index of FILE (or of every keyed file) anew from\n"
      "                                  its data records; refused while a station runs\n"
      "  tkshop backup DIR OUT           copy the running shop, as of one moment, into the new folder\n"
      "                                  OUT and check the copy\n"
      "  tkshop --help | --version\n");
}

}  // namespace tk
