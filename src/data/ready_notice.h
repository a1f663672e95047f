// Ready-for-pick-up notices: one per ticket completion, kept in the shop's notice outbox as
// checked lines, and given to the owner's sending command as a tab-separated line or a JSON
// line. Texts in a notice are the shop's CP437 bytes; the command gets UTF-8.
#pragma once
#include <string>

namespace tk {

// The notice outbox and the record of the notices sent, in the shop directory.
constexpr const char* kNoticeOutboxFile = "TKNOTICE.OUT";
constexpr const char* kNoticesSentFile = "TKNOTICE.SNT";

struct ReadyNotice {
  std::string id;              // one completion of one ticket: see ReadyNoticeId
  std::string customerCode;    // the ticket's customer code, trimmed
  std::string customerName;    // "BEN OKAFOR": first name and last name, trimmed
  std::string phone;           // "342-6544"
  std::string ticketNumber;    // trimmed
  int department = 0;          // 1-10
  std::string departmentName;  // trimmed
  int pieces = 0;
  std::string balance;         // the balance due, "23.85"
  std::string location;        // the rack location, trimmed
  std::string moment;          // when it was completed, "2026-12-22 09:30"
};

// The notice id of a completion: ticket number, department number and the completion stamp,
// "123456-1-1222260930"; a completion recorded again (by recovery) has the same id.
std::string ReadyNoticeId(const std::string& ticketNumber, int departmentIndex, const std::string& completeStamp);
// "342-6544" of a customer code that starts with a seven-digit phone number; "" otherwise.
std::string PhoneOfCustomerCode(const std::string& customerCode);
// A stamp MMDDYYhhmm as "YYYY-MM-DD HH:MM" (years 86-99 in the 1900s, the rest in the
// 2000s); "" when it is not one.
std::string MomentOfStamp(const std::string& stamp);

// The notice as a line of the outbox (without the line's check): "R1", then the fields
// tab-separated, a backslash, a tab or any control code inside a field written as \\, \t
// or \xHH, so that every byte a clerk typed comes back.
std::string EncodeOutboxLine(const ReadyNotice& notice);
// The notice of an outbox line; false when the line is not one.
bool DecodeOutboxLine(const std::string& line, ReadyNotice& notice);
// The notice id of an outbox line, "" when the line is not a notice.
std::string NoticeIdOfLine(const std::string& line);

// The notice for the sending command as one tab-separated UTF-8 line with its line end:
// id, customer code, name, phone, ticket, department number, department name, pieces,
// balance, location, moment. A tab, line end or other control code inside a field is a blank.
std::string NoticeTabLine(const ReadyNotice& notice);
// The same as one JSON object on a line of its own, every text a JSON string (quotes,
// backslashes and control codes escaped).
std::string NoticeJsonLine(const ReadyNotice& notice);

}  // namespace tk
