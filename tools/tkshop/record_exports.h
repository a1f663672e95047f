// tkshop tickets export and tkshop transactions export: the ticket master and the daily
// transaction file as CSV for a spreadsheet or an accountant, under a header row, money as
// plain decimals ("12.50", "-3.00") and dates as ISO dates ("2026-12-22", with the time
// as "2026-12-22 09:15" where the files keep one).
//
// Tickets, one row each (under kTicketsHeader), its items as "item;item"; with --items one
// row per item line instead (kTicketItemsHeader: the ticket's columns, then the line's).
// Postings, one row each (kPostingsHeader).
#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "command_dates.h"
#include "data/categories.h"
#include "data/customer_record.h"
#include "data/ticket_record.h"
#include "data/transaction_record.h"

namespace tk {

constexpr const char* kTicketsHeader =
    "Status,Ticket,Department,Customer Code,Customer,Dropped In,Due,Completed,Location,Closed,Pieces,Item Total,"
    "Discount,Sales Tax,Total,Prepaid,Balance,Dropped In By,Closed By,Items";
constexpr const char* kTicketItemsHeader =
    "Status,Ticket,Department,Customer Code,Customer,Dropped In,Due,Completed,Location,Closed,Pieces,Item Total,"
    "Discount,Sales Tax,Total,Prepaid,Balance,Dropped In By,Closed By,Line,Item Department,Category,Item,Colour,"
    "Pattern,Line Pieces,Price";
constexpr const char* kPostingsHeader =
    "Date,Time,Station,Operator,Code,Transaction,Department,Ticket,Customer Code,Name,Location,Pieces,Status,"
    "Tax Part,Amount,Tendered,Change,Method,Reference,Ticket Record";

// How the rows name things: departments by index, operators by number, customers by code
// (their "LAST, FIRST"; empty when not on file).
struct ExportNames {
  std::function<std::string(int departmentIndex)> department;
  std::map<int, std::string> operators;
  std::function<std::string(const std::string& customerCode)> customer;
  std::vector<CategoryItems> categories;  // by record number, for the items' names
};

// The CSV (UTF-8, CRLF line ends) of the tickets, in the order given.
std::string TicketsCsv(const std::vector<TicketRecord>& tickets, const ExportNames& names, bool itemRows);
// The CSV of the postings stamped from one day to another (all when from is empty).
std::string PostingsCsv(const std::vector<TransactionRecord>& postings, const ExportNames& names,
                        const CalendarDay* from, const CalendarDay* to);

// "tkshop tickets export DIR FILE [--open|--closed|--all] [--items]" and
// "tkshop transactions export DIR FILE [--date DATE | --from DATE --to DATE]", with the
// arguments after "export"; the exit status: 0 done, 1 failed, 2 the arguments are wrong.
int TicketsExportCommand(const std::vector<std::string>& arguments);
int TransactionsExportCommand(const std::vector<std::string>& arguments);

}  // namespace tk
