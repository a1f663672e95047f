// Usage text of the shop tool.
#include "shop_usage.h"

#include <cstdio>

namespace tk {

void PrintShopUsage() {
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
      "  tkshop takings DIR [--date DATE | --from DATE --to DATE] [--float AMOUNT] [--csv]\n"
      "                                  the day's sales, tax and pieces by department, payments by\n"
      "                                  method, short tenders, the drawer's cash and checks, per\n"
      "                                  station and operator, from the daily transactions (default\n"
      "                                  today); a range of days adds the journal's tickets\n"
      "  tkshop waiting DIR [--days N] [--csv]\n"
      "                                  the uncollected garments: open tickets due N days ago or\n"
      "                                  more (default 30), oldest first, with the totals\n"
      "  tkshop tickets export DIR FILE [--open|--closed|--all] [--items]\n"
      "                                  write the tickets as CSV (\"-\": standard output)\n"
      "  tkshop transactions export DIR FILE [--date DATE | --from DATE --to DATE]\n"
      "                                  write the postings as CSV (\"-\": standard output)\n"
      "  tkshop statement DIR CODE [--from DATE] [--station N] [OUT.png|OUT.txt]\n"
      "                                  an account's statement, printed on a station's printer,\n"
      "                                  drawn as a picture or written as text\n"
      "  tkshop preview FILE OUT.png --tags\n"
      "                                  draw what a tag printer was sent as its tags, one\n"
      "                                  picture per tag strip (OUT-1.png, OUT-2.png ... for more)\n"
      "  tkshop --help | --version\n"
      "\n"
      "DATE is YYYY-MM-DD. takings, waiting, tickets, transactions and statement take --help.\n");
}

}  // namespace tk
