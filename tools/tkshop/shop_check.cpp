// The shop check: the keys of every keyed file against the records that build them, the
// tickets against the postings of their history, customers, charges, the cross-reference
// and the journal against one another; read again while stations run until what is found
// has stayed (a transaction under way is no damage); and the report.
#include "shop_check.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <cstdio>
#include <set>
#include <thread>
#include <tuple>

#include "context/program_context.h"
#include "data/account_tables.h"
#include "data/customer_record.h"
#include "data/journal_record.h"
#include "data/record_fields.h"
#include "platform/cp437.h"
#include "platform/network_shell.h"
#include "shop_context.h"
#include "shop_snapshot.h"
#include "text/format_amount.h"
#include "text/text_justify.h"
#include "values/dec4.h"

namespace tk {

namespace {

// Compares one reading of a shop with itself and turns what disagrees into findings, with notes
// and a line per file beside them. CheckShop and OpeningSales go through CheckOnce, which opens
// the directory, reads it into a ShopData and hands that to a Checker, while CheckShopData takes
// data already read. The Checker first sorts tickets and postings into shared maps, and its later
// steps lean on what earlier ones filled. CheckShop repeats the reading while stations run, and
// CheckCommand prints the report and turns the outcome into an exit status.
constexpr const char* kVoidPrepayReference = "*VOID PREPAY*";
// Notes of one kind listed before the rest are only counted.
constexpr size_t kNotesListed = 10;

// --- Words of the report -------------------------------------------------------------

// A text of the files as the report shows it: UTF-8, control bytes as "?".
std::string Shown(const std::string& text) {
  std::string printable;
  // The cast matters where char is signed: a CP437 byte such as 0x81 would be negative there, fall
  // below 0x20 and be shown as "?" instead of its letter.
  for (char c : text) printable += static_cast<unsigned char>(c) < 0x20 || c == 0x7f ? '?' : c;
  return Cp437ToUtf8(printable);
}
std::string Quoted(const std::string& key) { return "\"" + Shown(key) + "\""; }
std::string Amount(const Decimal& value) { return Trim(FormattedAmount(value, 9, 2)); }
// Also called with a digit taken from an index key, so a number outside the three states must
// still give words: 7 comes out as "status 7".
std::string StatusWord(int status) {
  switch (status) {
    case kTicketOpen: return "open";
    case kTicketPickedUp: return "picked up";
    case kTicketVoided: return "voided";
    default: return "status " + std::to_string(status);
  }
}
// Trims before justifying, so "1001" and "1001  " both become "  1001". Maps keyed by ticket
// number must be filled and searched with this form, or equal tickets do not meet.
std::string Number6(const std::string& number) { return FitText(Trim(number), 6, Justify::kRight); }
// The stored department index counts from 0 and the report from 1: index 0 is shown as department
// 1.
std::string TicketName(int departmentIndex, const std::string& number) {
  return "ticket " + Trim(number) + " of department " + std::to_string(departmentIndex + 1);
}
std::string TicketName(const TicketRecord& t) { return TicketName(t.DepartmentIndex, t.TicketNumber); }
// The common form for comparing customer codes: "ab12" and "AB12  " both become "AB12" filled up
// to ten characters. Case and padding therefore never cause a finding.
std::string Code10(const std::string& code) { return FitText(UpperCase(Trim(code)), 10, Justify::kLeft); }
// A stamp MMDDYYhhmm as MM/DD/YY hh:mm (as stored when it is no date).
std::string StampText(const std::string& stamp) {
  // Must come before the cuts below: substr throws when its start lies past the end of the text,
  // and a damaged stamp may be that short.
  if (SortableStamp(stamp).empty()) return Quoted(stamp);
  std::string text = stamp.substr(0, 2) + "/" + stamp.substr(2, 2) + "/" + stamp.substr(4, 2);
  // A date without a time stops before this: "122426" gives 12/24/26, while "1224261730" gives
  // 12/24/26 17:30.
  if (stamp.size() >= 10) text += " " + stamp.substr(6, 2) + ":" + stamp.substr(8, 2);
  return text;
}
std::string Record(int record) { return "record " + std::to_string(record); }
std::string Counted(size_t n, const std::string& thing) { return std::to_string(n) + " " + thing + (n == 1 ? "" : "s"); }
std::string Records(const std::vector<int>& records) {
  std::string text = records.size() == 1 ? "record " : "records ";
  for (size_t i = 0; i < records.size(); ++i) text += (i ? ", " : "") + std::to_string(records[i]);
  return text;
}
// Messages of SQLite or of the reader may run over several lines, while the report gives a finding
// one line.
std::string OneLine(std::string text) {
  std::replace(text.begin(), text.end(), '\n', ' ');
  return Trim(text);
}
// Amounts compared as the records hold them: a dec4 keeps six digits.
bool SameAmount(const Decimal& a, const Decimal& b) { return RoundToDec4(a) == RoundToDec4(b); }

// Whatever matches none of the tests is called a drawer exchange, so callers pass only codes that
// IsTicketCode accepts. A new ticket code has to be added in both places, or its findings would
// carry the wrong words.
const char* CodeWord(const std::string& code) {
  if (code == transaction_code::kDropIn) return "the drop-in";
  if (code == transaction_code::kRack) return "the rack location";
  if (code == transaction_code::kCashPickUp) return "the cash pick-up";
  if (code == transaction_code::kAdjust) return "an adjustment";
  if (code == transaction_code::kVoid) return "the void";
  if (code == transaction_code::kPrepayment) return "a prepayment";
  if (code == transaction_code::kBilledPickUp) return "the billed pick-up";
  return "a drawer exchange";
}
// Decides which postings are matched to tickets in ReadPostings. A drawer exchange belongs to no
// ticket and is left out, so it can never become an orphan.
bool IsTicketCode(const std::string& code) {
  return code == transaction_code::kDropIn || code == transaction_code::kRack ||
         code == transaction_code::kCashPickUp || code == transaction_code::kAdjust ||
         code == transaction_code::kVoid || code == transaction_code::kPrepayment ||
         code == transaction_code::kBilledPickUp;
}
bool IsPickUp(const std::string& code) {
  return code == transaction_code::kCashPickUp || code == transaction_code::kBilledPickUp;
}
// The codes after which a ticket may leave the ticket master; CheckOrphans excuses postings on the
// strength of them.
bool Closes(const std::string& code) { return IsPickUp(code) || code == transaction_code::kVoid; }

// --- The check ------------------------------------------------------------------------

// A ticket as postings name it: department index, number right-justified in 6.
using TicketId = std::pair<int, std::string>;

// A keyed ticket of the ticket master and the postings of its history.
struct KeyedTicket {
  // Counted from 1, as record numbers are throughout; the bytes lie at this number less 1 in the
  // list of records.
  int record = 0;
  // Points into the Checker's onFile_, which therefore must not change once the keyed tickets are
  // collected.
  const TicketRecord* t = nullptr;
  std::string dropIn;  // SortableStamp of the drop-in
  // Pointers into the Checker's postings_, in the order of that list.
  std::vector<const StampedPosting*> postings;
};

// Checks one ShopData once. The members are working state that Run fills along the way, and a
// second Run on the same object would add to it, so each reading gets a Checker of its own.
class Checker {
 public:
  Checker(const ShopData& data, const CheckOptions& options, ShopCheck& out)
      : data_(data), options_(options), out_(out) {}

  // The order counts. ReadPostings finds owners among the tickets ReadTickets collected;
  // CheckTickets and CheckCrossReference look customers up in what CheckCustomers gathered;
  // CheckSales needs the voided tickets that CheckJournal read. Moved ahead of its source, a step
  // would find an empty map and either skip its test or judge wrongly.
  void Run() {
    for (const KeyedData& d : data_.keyed) Present(d);
    ReadTickets();
    ReadPostings();
    CheckCustomers();
    CheckTickets();
    CheckTransactions();
    CheckHistories();
    CheckOrphans();
    CheckCharges();
    CheckCrossReference();
    CheckJournal();
    CheckSales();
    CheckUnfinishedWork();
  }

 private:
  // A finding makes the check fail. What merely could not be judged goes to Note, which leaves the
  // exit status alone.
  void Add(const std::string& file, const std::string& where, const std::string& problem) {
    out_.findings.push_back({file, where, problem});
  }
  void Note(const std::string& note) { out_.notes.push_back(note); }

  // A master file or its index missing, or not read whole.
  void Present(const KeyedData& d) {
    const KeyedFile& f = d.file;
    if (f.kind == KeyedKind::kCrossReference) {
      // A shop may do without the cross-reference altogether, so both halves missing is no finding
      // and gives no line in the report. One half without the other is a finding.
      if (!d.dataPresent && !d.indexPresent) return;
      if (!d.dataPresent || !d.indexPresent)
        Add(d.dataPresent ? f.indexPath : f.dataPath, "",
            std::string("is missing: the account cross-reference is incomplete, and charges go to the customers' own "
                        "accounts"));
    } else {
      if (!d.dataPresent) Add(f.dataPath, "", std::string("is missing: the ") + f.label + " is not on the disk");
      if (!d.indexPresent) Add(f.indexPath, "", std::string("is missing: the ") + f.label + " has no index");
    }
    if (d.indexPresent && !d.indexRead) Add(f.indexPath, "", OneLine(d.problem));
    if (d.indexRead && !d.index.problem.empty()) Add(f.indexPath, "", "SQLite's check: " + OneLine(d.index.problem));
    if (d.dataPresent && !d.dataRead) Add(f.dataPath, "", OneLine(d.problem));
    // Bytes left over after the last whole record. With records of 100 bytes, a file of 250 holds
    // two records and 50 of the 100 bytes of record 3.
    if (d.data.tailBytes > 0)
      Add(f.dataPath, Record(static_cast<int>(d.data.records.size()) + 1),
          "the file ends inside this record (" + std::to_string(d.data.tailBytes) + " of " +
              std::to_string(f.recordLength) + " bytes): it is cut short");
    std::string line = f.dataPath + "  " + f.label + ": " + Counted(d.data.records.size(), "record");
    if (d.indexRead) line += ", " + std::to_string(d.index.usedRecords.size()) + " keyed";
    if (f.kind == KeyedKind::kTransactions) {
      const std::vector<StampedPosting> postings = PostingsOf(d.data);
      const std::string first = FirstPostingMoment(postings);
      // The first moment is in sortable form, so the posting it came from is looked up again to
      // show its stamp as stored. Without any dated posting the line says nothing about a
      // beginning.
      for (const StampedPosting& p : postings)
        if (!first.empty() && p.when == first) {
          line += ", postings from " + StampText(p.r.Stamp);
          break;
        }
    }
    // An index that could not be read is called damaged as well, not only one in which SQLite's
    // check found a problem.
    if (d.indexPresent) line += "; index " + f.indexPath + (d.indexRead && d.index.problem.empty() ? " sound" : " damaged");
    if (d.dataPresent || d.indexPresent) out_.files.push_back(line);
  }

  // The keys of a keyed file against what its records build. expected: the keys of each
  // record that holds one of the file's kind; mayGoUnkeyed: whether such a record may lie
  // without keys; mismatch: one finding for a record whose keys differ, instead of one per
  // key (empty: none).
  void CheckKeys(const KeyedData& d, const std::map<int, std::vector<std::string>>& expected, const char* what,
                 const std::function<bool(int)>& mayGoUnkeyed,
                 const std::function<std::string(int, const std::vector<std::string>&,
                                                 const std::vector<std::string>&)>& mismatch = nullptr) {
    // Without the index every record would seem to lack its keys, and without the data file every
    // key would seem to lead past the end. Present has already told of the cause, so the flood of
    // findings is held back.
    if (!d.indexRead || !d.dataPresent) return;
    const KeyedFile& f = d.file;
    const int count = static_cast<int>(d.data.records.size());
    std::map<int, std::vector<std::string>> keysOf;
    for (const IndexContents::Key& k : d.index.keys) {
      std::vector<std::string>& keys = keysOf[k.record];
      // Gives each key number a fixed place, key 1 at position 0, with an empty text where a key
      // is missing. At least one place is made, so actual[0] can be read below for any record the
      // index names.
      keys.resize(static_cast<size_t>(std::max(d.index.keyCount, 1)));
      if (k.keyNumber >= 1 && k.keyNumber <= d.index.keyCount) keys[static_cast<size_t>(k.keyNumber - 1)] = k.key;
    }
    // Keys past the end of the file, told as one range at a time.
    std::vector<int> past;
    for (int r : d.index.usedRecords)
      if (r > count) past.push_back(r);
    // Joins neighbours that follow one another: 12, 13, 14 and 20 give "records 12-14" and "record
    // 20". A file cut short by hundreds of records then makes one finding instead of hundreds.
    for (size_t i = 0; i < past.size();) {
      size_t j = i;
      while (j + 1 < past.size() && past[j + 1] == past[j] + 1) ++j;
      const std::string range = i == j ? Record(past[i]) : "records " + std::to_string(past[i]) + "-" + std::to_string(past[j]);
      Add(f.indexPath, range,
          "keys lead past the end of " + f.dataPath + ", which holds " + Counted(static_cast<size_t>(count), "record") +
              ": the file is cut short, or a record was keyed and never written");
      i = j + 1;
    }
    const std::set<int> used(d.index.usedRecords.begin(), d.index.usedRecords.end());
    for (int r : d.index.usedRecords) {
      // Numbers above count were told as ranges above; skipping them here also keeps the access to
      // the record list within its bounds.
      if (r < 1 || r > count) continue;
      const std::vector<std::string> actual = keysOf.count(r) ? keysOf[r] : std::vector<std::string>{};
      auto it = expected.find(r);
      // The record builds no keys because it is blank or holds nothing of this kind, yet the index
      // leads to it.
      if (it == expected.end()) {
        const std::string first = actual.empty() ? "" : " (" + Quoted(actual[0]) + ")";
        Add(f.dataPath, Record(r),
            "keys lead here" + first + ", but it holds no " + what +
                (IsBlankRecord(d.data.records[static_cast<size_t>(r - 1)]) ? " (it is blank)" : ""));
        continue;
      }
      const std::vector<std::string>& built = it->second;
      // Compares number, order and text of the keys in one go; the work below is only for records
      // that differ.
      if (actual == built) continue;
      if (mismatch) {
        // An empty answer means the caller has no single explanation for the difference, and the
        // keys are then told one by one.
        const std::string told = mismatch(r, actual, built);
        if (!told.empty()) {
          Add(f.dataPath, Record(r), told);
          continue;
        }
      }
      for (size_t k = 0; k < built.size(); ++k) {
        // A key the index lacks, whether its place is empty or the list is shorter, is reported as
        // missing rather than as a wrong text.
        const std::string have = k < actual.size() ? actual[k] : "";
        if (have == built[k]) continue;
        Add(f.indexPath, "key " + std::to_string(k + 1) + " of " + Record(r),
            (have.empty() ? std::string("is missing") : "is " + Quoted(have)) + ", but the record builds " +
                Quoted(built[k]));
      }
    }
    // The other direction: records that hold something but cannot be reached through the index.
    for (const auto& [r, keys] : expected) {
      // The test for keys stands first, so mayGoUnkeyed is asked only about records without any.
      // The callback for tickets counts its calls and relies on that.
      if (used.count(r) || (mayGoUnkeyed && mayGoUnkeyed(r))) continue;
      Add(f.dataPath, Record(r), std::string("holds a ") + what + " (" + Quoted(keys[0]) + "), but no key leads to it");
    }
  }

  // --- Reading the tickets and postings once ---

  void ReadTickets() {
    tickets_ = data_.Find(KeyedKind::kTickets);
    if (!tickets_) return;
    // Both keyed and unkeyed ticket records are kept, because CheckTickets and CheckOrphans judge
    // those without keys as well.
    onFile_ = TicketsOf(tickets_->data);
    std::set<int> used;
    // When the index could not be read, used stays empty and no ticket counts as keyed. Steps that
    // would take this for missing tickets ask for indexRead themselves.
    if (tickets_->indexRead) used.insert(tickets_->index.usedRecords.begin(), tickets_->index.usedRecords.end());
    for (const TicketOnFile& t : onFile_) {
      if (!used.count(t.record)) continue;
      KeyedTicket k;
      k.record = t.record;
      k.t = &t.t;
      k.dropIn = SortableStamp(t.t.DropInStamp);
      keyed_.push_back(k);
    }
    // The pointers are taken in a second pass, once keyed_ has its final size: a push_back may
    // move the elements and leave earlier pointers dangling. One number can stand for several
    // tickets, hence a list for each.
    for (KeyedTicket& k : keyed_) keyedByNumber_[{k.t->DepartmentIndex, Number6(k.t->TicketNumber)}].push_back(&k);
  }

  void ReadPostings() {
    transactions_ = data_.Find(KeyedKind::kTransactions);
    if (!transactions_) return;
    postings_ = PostingsOf(transactions_->data);
    // The moment from which the transaction file can be expected to hold postings; Covers measures
    // against it.
    first_ = FirstPostingMoment(postings_);
    // Each posting of a ticket goes to the keyed ticket of its department and number that
    // was dropped in last at or before it.
    for (const StampedPosting& p : postings_) {
      // Postings of no ticket or without a date cannot be placed in a history. CheckTransactions
      // reports the bad stamp, so they are not made orphans as well.
      if (!IsTicketCode(p.r.TransactionCode) || p.when.empty()) continue;
      const TicketId id{p.r.DepartmentIndex, Number6(p.r.TicketNumber)};
      postingsByNumber_[id].push_back(&p);
      // Numbers can come round again, so the date decides. With 1001 dropped in on March 1 and
      // again on September 1, a posting of May 10 goes to the first ticket, one of September 2 to
      // the second, and one of February 27 to neither.
      KeyedTicket* owner = nullptr;
      auto it = keyedByNumber_.find(id);
      if (it != keyedByNumber_.end())
        for (KeyedTicket* k : it->second)
          if (!k->dropIn.empty() && k->dropIn <= p.when && (!owner || k->dropIn > owner->dropIn)) owner = k;
      if (owner) {
        owner->postings.push_back(&p);
        // Lets PrepaidOfVoid go from a void posting back to its ticket. The key is the address of
        // the element in postings_, so lookups must use that element and not a copy.
        ownerOf_[&p] = owner;
      } else {
        orphans_.push_back(&p);
      }
    }
  }

  // Whether the transaction file holds what happened at a moment: it began at or before it.
  bool Covers(const std::string& when) const { return !first_.empty() && !when.empty() && when >= first_; }

  // --- Customers ---

  void CheckCustomers() {
    const KeyedData* d = data_.Find(KeyedKind::kCustomers);
    if (!d) return;
    std::map<int, std::vector<std::string>> expected;
    std::map<std::string, std::vector<int>> byCode;
    for (size_t i = 0; i < d->data.records.size(); ++i) {
      // No keys means the record holds no customer, and such a record is not expected in the
      // index.
      std::vector<std::string> keys = CustomerKeysOf(d->data.records[i]);
      if (keys.empty()) continue;
      const int r = static_cast<int>(i) + 1;
      // Reads keys[0] before the next statement moves the keys away; the two must stay in this
      // order.
      byCode[Code10(keys[0])].push_back(r);
      expected[r] = std::move(keys);
      // When two records share a code, the later one stays here. That does no harm, because later
      // steps only ask whether a code is present; the double code is found through byCode.
      customers_[Code10(DecodeCustomer(d->data.records[i]).CustomerCode)] = r;
    }
    // No exception is passed, so a customer record without a key is always a finding, unlike a
    // ticket record.
    CheckKeys(*d, expected, "customer", nullptr);
    for (const auto& [code, records] : byCode)
      if (records.size() > 1)
        Add(d->file.dataPath, Records(records), "each holds customer " + Quoted(Trim(code)) + ": a code names one customer");
  }

  // --- Tickets ---

  // A ticket record left without keys that is no damage: a copy of a keyed record's ticket
  // no further along than it (the copy a void used to leave behind), or a ticket no posting
  // knows (a save that never finished: its posting undone with it, or never made). One the
  // postings show to have been saved is damage, and so is a copy further along than the
  // keyed record (a transaction left half done).
  bool MayGoUnkeyed(const TicketOnFile& t) const {
    const TicketId id{t.t.DepartmentIndex, Number6(t.t.TicketNumber)};
    // The drop-in stamp tells a copy of the same ticket from another ticket with the same number.
    // The comparison relies on status numbers rising as a ticket moves on: an equal or lower one
    // is an older copy, a higher one is work the keyed record missed.
    if (auto it = keyedByNumber_.find(id); it != keyedByNumber_.end())
      for (const KeyedTicket* k : it->second)
        if (k->t->DropInStamp == t.t.DropInStamp) return t.t.TicketStatus <= k->t->TicketStatus;
    const std::string dropIn = SortableStamp(t.t.DropInStamp);
    // A posting at or after the drop-in shows that the ticket was saved, so its missing keys are
    // damage. Earlier postings belong to a previous ticket with the same number and prove nothing.
    if (auto it = postingsByNumber_.find(id); it != postingsByNumber_.end() && !dropIn.empty())
      for (const StampedPosting* p : it->second)
        if (p->when >= dropIn) return false;
    return true;
  }

  void CheckTickets() {
    if (!tickets_) return;
    Context scratch;
    std::map<int, std::vector<std::string>> expected;
    std::map<int, const TicketOnFile*> byRecord;
    for (const TicketOnFile& t : onFile_) {
      // Keys are built afresh from each ticket's fields, for records without keys too, since
      // CheckKeys needs them to notice those.
      expected[t.record] = TicketKeysOf(scratch, t.t);
      byRecord[t.record] = &t;
    }
    const std::string data = tickets_->file.dataPath;
    CheckKeys(
        *tickets_, expected, "ticket",
        [&](int r) {
          // CheckKeys passes only record numbers found in expected, and byRecord is filled
          // alongside it, so the lookup always finds a ticket.
          if (!MayGoUnkeyed(*byRecord[r])) return false;
          // Counts the excused records for the note at the end of this method.
          ++unkeyed_;
          return true;
        },
        [&](int r, const std::vector<std::string>& actual, const std::vector<std::string>& built) {
          // The same keys under another status digit: the ticket is closed on one side only.
          if (actual.size() != built.size() || actual.empty() || actual[0].empty()) return std::string();
          // The first character of a ticket's keys is its status digit. If the index holds "0A"
          // and "0B" where the record builds "1A" and "1B", only the status differs and one
          // finding says so.
          const char digit = actual[0][0];
          // One key with another digit or another rest rules this explanation out, and the empty
          // text makes CheckKeys list the keys singly.
          for (size_t k = 0; k < built.size(); ++k)
            if (actual[k].empty() || actual[k][0] != digit || actual[k].substr(1) != built[k].substr(1))
              return std::string();
          const TicketRecord& t = byRecord[r]->t;
          return TicketName(t) + " is " + StatusWord(t.TicketStatus) + " in its record, but its keys say " +
                 StatusWord(digit - '0') + ": it is both open and closed";
        });
    std::map<std::pair<int, std::string>, std::vector<const KeyedTicket*>> byNumber;
    for (const KeyedTicket& k : keyed_) {
      byNumber[{k.t->DepartmentIndex, Number6(k.t->TicketNumber)}].push_back(&k);
      const std::string damaged = DamagedTicketAmount(tickets_->data.records[static_cast<size_t>(k.record - 1)]);
      if (!damaged.empty()) Add(data, Record(k.record), TicketName(*k.t) + ": its " + damaged + " is no amount");
      if (k.dropIn.empty())
        Add(data, Record(k.record), TicketName(*k.t) + ": its drop-in stamp " + Quoted(k.t->DropInStamp) + " is no date");
      // An open ticket has no closing to date, so its close stamp is not looked at.
      if (k.t->TicketStatus != kTicketOpen && SortableStamp(k.t->CloseStamp).empty())
        Add(data, Record(k.record),
            TicketName(*k.t) + " is " + StatusWord(k.t->TicketStatus) + ", but its close stamp " +
                Quoted(k.t->CloseStamp) + " is no date");
      // With no customers read at all the question is skipped; otherwise a missing customer master
      // would add a finding for each ticket.
      if (!customers_.empty() && !customers_.count(Code10(k.t->CustomerCode)))
        Add(data, Record(k.record),
            TicketName(*k.t) + " is for customer " + Quoted(Trim(k.t->CustomerCode)) +
                ", who is not in the customer master");
    }
    // A number of a department may be keyed once in the ticket master. Two records, one open and
    // one closed, are named as such, since that is what a half-finished pick-up or void looks
    // like.
    for (const auto& [number, same] : byNumber) {
      if (same.size() < 2) continue;
      std::vector<int> records;
      bool open = false, closed = false;
      for (const KeyedTicket* k : same) {
        records.push_back(k->record);
        (k->t->TicketStatus == kTicketOpen ? open : closed) = true;
      }
      Add(data, Records(records),
          TicketName(*same[0]->t) + (open && closed ? " is both open and closed: each record is keyed"
                                                    : " is keyed on more than one record"));
    }
    // These records are no damage, so they are summed up in one note instead of being listed.
    if (unkeyed_ > 0)
      Note(Counted(static_cast<size_t>(unkeyed_), "ticket record") + " without keys hold no ticket the postings " +
           "know (saves that never finished, copies a void left): not counted as tickets");
  }

  // --- The daily transactions ---

  void CheckTransactions() {
    if (!transactions_) return;
    const KeyedFile& f = transactions_->file;
    std::map<int, std::vector<std::string>> expected;
    for (size_t i = 0; i < transactions_->data.records.size(); ++i) {
      const std::string& bytes = transactions_->data.records[i];
      // Blank records are free space and hold no values to count.
      if (IsBlankRecord(bytes)) continue;
      const size_t values = DecodeRecordValues(bytes).texts.size();
      if (values != static_cast<size_t>(kTransactionValues))
        Add(f.dataPath, Record(static_cast<int>(i) + 1),
            "holds " + std::to_string(values) + " values, not the " + std::to_string(kTransactionValues) +
                " of a posting");
    }
    for (const StampedPosting& p : postings_) {
      const TransactionRecord& r = p.r;
      // The key is made from the posting's own code, department and ticket, not taken from its
      // stored key value. The index is thus held against the fields, and a wrong stored value gets
      // a finding of its own.
      const std::string key = MakeTransactionKey(r.TransactionCode, r.DepartmentIndex, r.TicketNumber);
      expected[p.record] = {key};
      if (r.TransactionKey != key)
        Add(f.dataPath, Record(p.record),
            "its key value is " + Quoted(r.TransactionKey) + ", but its code, department and ticket make " + Quoted(key));
      if (p.when.empty()) Add(f.dataPath, Record(p.record), "its stamp " + Quoted(r.Stamp) + " is no date");
      if (!IsTicketCode(r.TransactionCode) && r.TransactionCode != transaction_code::kDrawerExchange)
        Add(f.dataPath, Record(p.record), Quoted(r.TransactionCode) + " is no transaction code");
    }
    CheckKeys(*transactions_, expected, "posting", nullptr);
  }

  // Each keyed ticket has exactly the postings of its history, as far as the transaction
  // file reaches back.
  void CheckHistories() {
    if (!transactions_ || !tickets_) return;
    // Without the index keyed_ is empty and the loop would pass without testing anything, so a
    // note says that this part was left out.
    if (!tickets_->indexRead) {
      Note("the tickets' postings are not checked: the ticket index cannot be read");
      return;
    }
    const std::string file = transactions_->file.dataPath;
    for (KeyedTicket& k : keyed_) {
      const TicketRecord& t = *k.t;
      // Without a date no posting was assigned to the ticket, and each one would look missing.
      // CheckTickets has already reported the stamp.
      if (k.dropIn.empty()) continue;
      const std::string name = TicketName(t);
      std::vector<const StampedPosting*> dropIns, pickUps, voids, racks, prepays, voidPrepays;
      Decimal posted;  // the drop-in and its adjustments
      Decimal prepaid;
      for (const StampedPosting* p : k.postings) {
        const std::string& code = p->r.TransactionCode;
        if (code == transaction_code::kDropIn) dropIns.push_back(p);
        if (IsPickUp(code)) pickUps.push_back(p);
        if (code == transaction_code::kVoid) voids.push_back(p);
        if (code == transaction_code::kRack) racks.push_back(p);
        // A drop-in of 18.50 and an adjustment of -2.00 come to 16.50, which is compared with the
        // ticket total further down.
        if (code == transaction_code::kDropIn || code == transaction_code::kAdjust) posted += p->r.PostedAmount;
        if (code == transaction_code::kPrepayment) {
          // A prepayment given back by a void carries the same code and is told apart by its
          // reference. It stays out of the prepaid sum, because the ticket goes on showing what
          // had been prepaid.
          if (p->r.PayReference == kVoidPrepayReference) {
            voidPrepays.push_back(p);
          } else {
            prepays.push_back(p);
            prepaid += p->r.PostedAmount;
          }
        }
        if (Code10(p->r.CustomerCode) != Code10(t.CustomerCode))
          Add(file, Record(p->record),
              std::string("posts ") + CodeWord(code) + " of " + name + " for customer " +
                  Quoted(Trim(p->r.CustomerCode)) + ", but the ticket is for " + Quoted(Trim(t.CustomerCode)));
      }
      auto records = [](const std::vector<const StampedPosting*>& ps) {
        std::vector<int> r;
        for (const StampedPosting* p : ps) r.push_back(p->record);
        return r;
      };
      // The drop-in.
      if (dropIns.size() > 1) {
        Add(file, Records(records(dropIns)), name + " has " + std::to_string(dropIns.size()) + " drop-in postings");
      } else if (dropIns.empty()) {
        // A missing drop-in posting counts only if the file reaches back that far; a ticket older
        // than the first posting may lack it.
        if (Covers(k.dropIn))
          Add(tickets_->file.dataPath, Record(k.record),
              name + " was dropped in at " + StampText(t.DropInStamp) +
                  ", after the daily transactions begin, but has no drop-in posting");
      } else if (dropIns[0]->r.Stamp != t.DropInStamp) {
        Add(file, Record(dropIns[0]->record),
            "the drop-in posting of " + name + " is stamped " + StampText(dropIns[0]->r.Stamp) +
                ", but the ticket was dropped in at " + StampText(t.DropInStamp));
      }
      // Closed once, as the ticket says.
      const std::string closeWhen = SortableStamp(t.CloseStamp);
      // Looks only at tickets that have the given status. Postings that contradict the status are
      // left to the two loops after the calls, so one fault is not told twice.
      auto closing = [&](const std::vector<const StampedPosting*>& found, int status, const char* word,
                         const Decimal& amount) {
        if (t.TicketStatus != status) return;
        if (found.size() > 1) {
          Add(file, Records(records(found)), name + " is " + word + " " + std::to_string(found.size()) + " times");
        } else if (found.empty()) {
          // If the close stamp is no date, Covers says no and nothing is added here; CheckTickets
          // has told of the stamp.
          if (Covers(closeWhen))
            Add(tickets_->file.dataPath, Record(k.record),
                name + " was " + word + " at " + StampText(t.CloseStamp) + ", but has no posting of it");
        } else {
          // The stamps are compared as stored, since one closing writes the same moment to both
          // the ticket and its posting.
          if (found[0]->r.Stamp != t.CloseStamp)
            Add(file, Record(found[0]->record),
                "the posting of " + name + " " + word + " is stamped " + StampText(found[0]->r.Stamp) +
                    ", but the ticket was closed at " + StampText(t.CloseStamp));
          if (!SameAmount(found[0]->r.PostedAmount, amount))
            Add(file, Record(found[0]->record),
                "the posting of " + name + " " + word + " posts " + Amount(found[0]->r.PostedAmount) + ", but the ticket " +
                    (status == kTicketPickedUp ? "had " + Amount(amount) + " to pay" : "totals " + Amount(amount)));
        }
      };
      // The prepaid amount is held as a negative number, so adding it leaves what was to be paid:
      // a total of 20.00 with -5.00 prepaid gives a posting of 15.00.
      closing(pickUps, kTicketPickedUp, "picked up", t.TicketTotal + t.PrepaidAmount);
      // A void posts the full total; the prepayment goes back in a posting of its own.
      closing(voids, kTicketVoided, "voided", t.TicketTotal);
      for (const StampedPosting* p : pickUps)
        if (t.TicketStatus != kTicketPickedUp)
          Add(file, Record(p->record),
              name + " is " + StatusWord(t.TicketStatus) + " in the ticket master, but this posting picks it up at " +
                  StampText(p->r.Stamp) + (t.TicketStatus == kTicketOpen ? ": it is both open and closed" : ""));
      for (const StampedPosting* p : voids)
        if (t.TicketStatus != kTicketVoided)
          Add(file, Record(p->record),
              name + " is " + StatusWord(t.TicketStatus) + " in the ticket master, but this posting voids it at " +
                  StampText(p->r.Stamp) + (t.TicketStatus == kTicketOpen ? ": it is both open and closed" : ""));
      // Racked before its completed stamp (a location recorded again posts nothing).
      const std::string completed = SortableStamp(t.CompleteStamp);
      for (const StampedPosting* p : racks)
        if (completed.empty() || p->when > completed)
          Add(file, Record(p->record),
              "posts a rack location of " + name + " at " + StampText(p->r.Stamp) + ", but the ticket " +
                  (completed.empty() ? std::string("was never completed") : "was completed at " + StampText(t.CompleteStamp)));
      // The money of a ticket whose whole history the file holds.
      if (Covers(k.dropIn)) {
        // The sum is held back when there is no drop-in posting, because that gap has been
        // reported above and would only show up again as a wrong total.
        if (!SameAmount(posted, t.TicketTotal) && !dropIns.empty())
          Add(tickets_->file.dataPath, Record(k.record),
              name + " totals " + Amount(t.TicketTotal) + ", but its drop-in and adjustment postings come to " +
                  Amount(posted));
        // The sign is turned before comparing: prepayments of 3.00 and 2.00 come to 5.00, and the
        // ticket must hold -5.00.
        if (!SameAmount(prepaid, -t.PrepaidAmount))
          Add(tickets_->file.dataPath, Record(k.record),
              name + " holds " + Amount(-t.PrepaidAmount) + " prepaid, but its prepayment postings come to " +
                  Amount(prepaid));
      }
      // A posting that gives a prepayment back is as negative as the amount on the ticket, so the
      // two are compared without turning the sign.
      for (const StampedPosting* p : voidPrepays) {
        if (t.TicketStatus != kTicketVoided)
          Add(file, Record(p->record), "posts the prepayment of " + name + " back, but the ticket is " +
                                           StatusWord(t.TicketStatus));
        else if (!SameAmount(p->r.PostedAmount, t.PrepaidAmount))
          Add(file, Record(p->record),
              "posts " + Amount(p->r.PostedAmount) + " of the prepayment of " + name + " back, but " +
                  Amount(-t.PrepaidAmount) + " was prepaid");
      }
      if (voidPrepays.size() > 1)
        Add(file, Records(records(voidPrepays)), "each posts the prepayment of " + name + " back");
    }
  }

  // Postings of tickets that are in no keyed record: only a ticket closed later may have
  // left the ticket master (the journal update takes closed tickets alone).
  void CheckOrphans() {
    // Without the ticket index no ticket counts as keyed and each ticket posting would be an
    // orphan, so nothing can be concluded.
    if (!transactions_ || !tickets_ || !tickets_->indexRead) return;
    std::set<std::pair<int, std::string>> unkeyed;  // tickets held by records without keys
    if (tickets_ && tickets_->indexRead) {
      const std::set<int> used(tickets_->index.usedRecords.begin(), tickets_->index.usedRecords.end());
      for (const TicketOnFile& t : onFile_)
        if (!used.count(t.record)) unkeyed.insert({t.t.DepartmentIndex, Number6(t.t.TicketNumber)});
    }
    // A first pass gathers the closings, so that the second can excuse a drop-in whose pick-up
    // stands further on in the file.
    std::map<TicketId, std::string> lastClosed;  // the latest closing posting of each ticket in no keyed record
    for (const StampedPosting* q : orphans_) {
      if (!Closes(q->r.TransactionCode)) continue;
      std::string& last = lastClosed[{q->r.DepartmentIndex, Number6(q->r.TicketNumber)}];
      // A fresh entry is an empty text, which is less than any moment, so the first closing is
      // always taken.
      if (q->when > last) last = q->when;
    }
    for (const StampedPosting* p : orphans_) {
      const int department = p->r.DepartmentIndex;
      const std::string number = Number6(p->r.TicketNumber);
      if (unkeyed.count({department, number})) continue;  // told as that record's finding
      auto closed = lastClosed.find({department, number});
      // A drop-in of March 1 is excused by a pick-up of March 5, and the pick-up by itself. A
      // prepayment of March 9 with no closing after it is reported.
      if (closed != lastClosed.end() && closed->second >= p->when) continue;
      Add(transactions_->file.dataPath, Record(p->record),
          std::string("posts ") + CodeWord(p->r.TransactionCode) + " of " + TicketName(department, p->r.TicketNumber) +
              " at " + StampText(p->r.Stamp) +
              ", but no keyed ticket of the ticket master is it, and it was never picked up or voided");
    }
  }

  // --- Charges, the cross-reference, the journal ---

  void CheckCharges() {
    const KeyedData* d = data_.Find(KeyedKind::kCharges);
    if (!d) return;
    std::map<int, std::vector<std::string>> expected;
    struct Charge {
      int record;
      ChargeRecord c;
      std::string day;
      // Set once a billed pick-up has claimed this charge, so that one charge cannot answer for
      // two pick-ups.
      bool matched = false;
    };
    std::vector<Charge> charges;
    for (size_t i = 0; i < d->data.records.size(); ++i) {
      if (IsBlankRecord(d->data.records[i])) continue;
      Charge c{static_cast<int>(i) + 1, ChargeFromValues(DecodeRecordValues(d->data.records[i])), ""};
      c.day = SortableStamp(c.c.Date);
      std::string key;
      MakeChargeKey(c.c.CustomerCode, c.c.EntryType, c.c.Reference, key);
      // As with postings, the expected key is built from the fields of the record and is not read
      // from the index.
      expected[c.record] = {key};
      charges.push_back(std::move(c));
    }
    CheckKeys(*d, expected, "charge", nullptr);
    if (!transactions_) return;
    // The day the charges begin. Billed pick-ups from before it are not expected to have a charge
    // here.
    std::string firstCharge;
    for (const Charge& c : charges)
      if (!c.day.empty() && (firstCharge.empty() || c.day < firstCharge)) firstCharge = c.day;
    // Charges by what a billed pick-up posts: department, ticket, day.
    std::map<std::tuple<int, std::string, std::string>, std::vector<Charge*>> byTicket;
    // Pointers are taken only now that charges is complete, because they must stay valid while the
    // pick-ups are matched.
    for (Charge& c : charges) {
      const std::string& ref = c.c.Reference;
      // The ticket number stands in the last six characters of the reference; a shorter reference
      // is used whole, which also keeps the subtraction from going below zero.
      const std::string ticket = ref.size() >= 6 ? ref.substr(ref.size() - 6) : ref;
      byTicket[{c.c.DepartmentIndex, Number6(ticket), c.c.Date}].push_back(&c);
    }
    int billed = 0;
    for (const StampedPosting& p : postings_) {
      if (p.r.TransactionCode != transaction_code::kBilledPickUp || p.when.empty()) continue;
      // Counted even when no charge matches, since the note at the end needs the number when the
      // charges file is empty.
      ++billed;
      Charge* match = nullptr;
      // The first six characters of a stamp are its date, the form in which a charge holds its
      // day.
      auto it = byTicket.find({p.r.DepartmentIndex, Number6(p.r.TicketNumber), p.r.Stamp.substr(0, 6)});
      // Takes the first free charge of the same amount. Two pick-ups of 12.00 for one ticket and
      // day need two charges; with one charge, the second pick-up is reported.
      if (it != byTicket.end())
        for (Charge* c : it->second)
          if (!c->matched && SameAmount(c->c.Amount, p.r.PostedAmount)) {
            match = c;
            break;
          }
      if (match) match->matched = true;
      else if (!firstCharge.empty() && p.when.substr(0, 8) >= firstCharge.substr(0, 8))
        Add(transactions_->file.dataPath, Record(p.record),
            "the billed pick-up of " + TicketName(p.r.DepartmentIndex, p.r.TicketNumber) + " at " + StampText(p.r.Stamp) +
                " (" + Amount(p.r.PostedAmount) + ") has no charge in " + d->file.dataPath);
    }
    // The reverse question, asked after the matching is finished: charges no pick-up claimed, as
    // far as the postings reach back.
    for (const Charge& c : charges)
      if (!c.matched && Covers(c.day))
        Add(d->file.dataPath, Record(c.record),
            "the charge of " + Amount(c.c.Amount) + " to " + Quoted(Trim(c.c.CustomerCode)) + " for reference " +
                Quoted(Trim(c.c.Reference)) + " on " + StampText(c.c.Date) + " has no billed pick-up posting");
    // With no charges the starting day stays empty, so the loop above reported none of these
    // pick-ups; the note says that they were not compared.
    if (charges.empty() && billed > 0)
      Note(std::to_string(billed) + " billed pick-ups are not checked against the charges file, which is empty " +
           "(emptied since, or never written)");
  }

  void CheckCrossReference() {
    const KeyedData* d = data_.Find(KeyedKind::kCrossReference);
    // Present has already dealt with a cross-reference that is missing or only half there.
    if (!d || !d->dataPresent || !d->indexPresent) return;
    Context scratch;
    std::map<int, std::vector<std::string>> expected = KeysToBuild(scratch, data_, KeyedKind::kCrossReference);
    CheckKeys(*d, expected, "house account", nullptr);
    for (const auto& [r, keys] : expected) {
      const RecordValues v = DecodeRecordValues(d->data.records[static_cast<size_t>(r - 1)]);
      // Value 2 of the record is the account's customer code and value 1 its class. As with
      // tickets, the question is dropped when no customers could be read.
      if (!customers_.empty() && !customers_.count(Code10(v.Text(2))))
        Add(d->file.dataPath, Record(r),
            "the house account " + Quoted(Trim(v.Text(2))) + " of class " + Quoted(Trim(v.Text(1))) +
                " is not in the customer master");
    }
  }

  void CheckJournal() {
    if (!data_.journalPresent) return;
    const DataRecords& j = data_.journal;
    const std::string& file = data_.journalPath;
    if (j.tailBytes > 0)
      Add(file, Record(static_cast<int>(j.records.size()) + 1), "the file ends inside this record: it is cut short");
    const int count = static_cast<int>(j.records.size());
    // Record 1 is the header. An empty journal has none, so the first ticket record is taken as
    // the next free one and the loop below does not run.
    const int next = count >= 1 ? JournalNextFree(j.records[0]) : kFirstJournalTicket;
    // The next free record lies one past the last used: with 58 in the header, 57 records must be
    // there. Records beyond that number are no fault.
    if (next - 1 > count)
      Add(file, Record(1),
          "the header says the next free record is " + std::to_string(next) + ", but the journal holds " +
              std::to_string(count) + " records");
    int journalized = 0;
    // Both limits are needed: records from next onward are not in use, and a header that promises
    // too much must not lead the reading past the end of the file.
    for (int r = kFirstJournalTicket; r < next && r <= count; ++r) {
      const JournalRecord jr = DecodeJournalRecord(j.records[static_cast<size_t>(r - 1)]);
      if (jr.TicketStatus != kTicketPickedUp && jr.TicketStatus != kTicketVoided) {
        Add(file, Record(r), "holds no picked-up or voided ticket (status " + std::to_string(jr.TicketStatus) + ")");
        continue;
      }
      ++journalized;
      // Kept for PrepaidOfVoid, which looks here for voided tickets that have left the ticket
      // master.
      journal_.push_back({r, jr});
      auto same = keyedByNumber_.find({jr.DepartmentIndex, Number6(jr.TicketNumber)});
      if (same == keyedByNumber_.end()) continue;
      // A number may have been given again since, so number and department alone prove nothing.
      // Status, close date and total must agree as well before the ticket counts as held in both
      // places.
      for (const KeyedTicket* k : same->second)
        if (k->t->TicketStatus == jr.TicketStatus && CloseDateOf(k->t->CloseStamp) == jr.CloseDate.substr(0, 6) &&
            SameAmount(k->t->TicketTotal, jr.TicketTotal))
          Add(tickets_->file.dataPath, Record(k->record),
              TicketName(*k->t) + " is in the ticket master and also in the journal (record " + std::to_string(r) + ")");
    }
    out_.files.push_back(file + "  journal: " + Counted(static_cast<size_t>(journalized), "ticket"));
  }

  // --- Sales to date ---

  // The voided ticket of a void posting: its prepaid amount; false when neither the ticket
  // master nor the journal holds it any more.
  bool PrepaidOfVoid(const StampedPosting& p, Decimal& prepaid) const {
    // The ticket master comes first because the link is exact; the journal has to be searched by
    // department, number and close date.
    if (auto it = ownerOf_.find(&p); it != ownerOf_.end()) {
      prepaid = it->second->t->PrepaidAmount;
      return true;
    }
    for (const auto& [record, jr] : journal_)
      if (jr.TicketStatus == kTicketVoided && jr.DepartmentIndex == p.r.DepartmentIndex &&
          Number6(jr.TicketNumber) == Number6(p.r.TicketNumber) && jr.CloseDate.substr(0, 6) == CloseDateOf(p.r.Stamp)) {
        prepaid = jr.PrepaidAmount;
        return true;
      }
    return false;
  }

  void CheckSales() {
    const KeyedData* d = data_.Find(KeyedKind::kCustomers);
    if (!d || !transactions_) return;
    // What the postings changed each customer's sales to date by: prepayments (not those a
    // void posts back), billed pick-ups of account customers, and a void takes its ticket's
    // prepayment off again.
    std::map<std::string, Decimal> change;
    std::set<std::string> unknown;
    // Holds pointers into decoded, which is filled completely before this map is and does not
    // change afterwards.
    std::map<std::string, const CustomerRecord*> customers;
    std::vector<CustomerRecord> decoded;
    decoded.reserve(d->data.records.size());
    for (const std::string& bytes : d->data.records) decoded.push_back(DecodeCustomer(bytes));
    for (const CustomerRecord& c : decoded)
      if (!Trim(c.CustomerCode).empty()) customers[Code10(c.CustomerCode)] = &c;
    // Drop-ins, adjustments and cash pick-ups fall through every branch: they leave sales to date
    // as it was.
    for (const StampedPosting& p : postings_) {
      const std::string code = Code10(p.r.CustomerCode);
      const std::string& kind = p.r.TransactionCode;
      if (kind == transaction_code::kPrepayment && p.r.PayReference != kVoidPrepayReference) {
        change[code] += p.r.PostedAmount;
      } else if (kind == transaction_code::kBilledPickUp) {
        auto it = customers.find(code);
        // Only customers of type "A" have billed pick-ups counted in their sales; a code not in
        // the master is skipped.
        if (it != customers.end() && Trim(it->second->CustomerType) == "A") change[code] += p.r.PostedAmount;
      } else if (kind == transaction_code::kVoid) {
        Decimal prepaid;
        // The prepaid amount is negative, so adding it undoes the prepayment: 5.00 counted earlier
        // and -5.00 now leave nothing.
        if (PrepaidOfVoid(p, prepaid)) change[code] += prepaid;
        else unknown.insert(code);
      }
    }
    opening_.clear();
    std::vector<std::string> differing;
    for (size_t i = 0; i < decoded.size(); ++i) {
      const CustomerRecord& c = decoded[i];
      if (Trim(c.CustomerCode).empty()) continue;
      const std::string code = Code10(c.CustomerCode);
      // What the figure was before the postings. Sales of 140.00 with 25.00 prepaid and 15.00
      // billed since give an opening of 100.00. A customer without postings has a change of zero.
      const Decimal opening = c.SalesToDate - change[code];
      // Filed under the trimmed code as stored, not in the form of Code10; the lookup in
      // openingSales below uses the same form, and the two must stay alike.
      opening_[Trim(c.CustomerCode)] = opening;
      // If a voided ticket can no longer be found, its prepayment is unknown and no comparison is
      // made. The opening figure is still filed.
      if (unknown.count(code)) continue;
      if (options_.openingSales) {
        auto it = options_.openingSales->find(Trim(c.CustomerCode));
        // A customer the opening figures do not name starts from zero, so one added since is
        // checked by its postings alone.
        const Decimal expected = (it == options_.openingSales->end() ? Decimal() : it->second) + change[code];
        if (!SameAmount(expected, c.SalesToDate))
          Add(d->file.dataPath, Record(static_cast<int>(i) + 1),
              "customer " + Quoted(Trim(c.CustomerCode)) + " has sales to date of " + Amount(c.SalesToDate) +
                  ", but its opening figure and its postings since give " + Amount(expected));
      } else if (!opening.IsZero()) {
        differing.push_back("customer " + Quoted(Trim(c.CustomerCode)) + ": sales to date " + Amount(c.SalesToDate) +
                            ", of which the postings account for " + Amount(change[code]));
      }
    }
    // Without opening figures a remainder proves nothing, since it may be older than the file. It
    // is therefore a note, cut after the first kNotesListed customers so that the report stays
    // readable.
    if (!differing.empty()) {
      Note(std::to_string(differing.size()) + " customers hold sales to date beyond what the daily transactions "
           "account for (from before the file began, or set by an import; not checked):");
      for (size_t i = 0; i < differing.size() && i < kNotesListed; ++i) Note("  " + differing[i]);
      if (differing.size() > kNotesListed) Note("  and " + std::to_string(differing.size() - kNotesListed) + " more");
    }
    if (!unknown.empty())
      Note(std::to_string(unknown.size()) + " customers have a voided ticket no file holds any more: their sales to "
           "date are not checked");
  }

  // --- Work left half done ---

  void CheckUnfinishedWork() {
    // Half-finished work counts as a finding, although the program clears it up itself later,
    // because the files do not agree until then.
    if (!data_.unfinishedSave.empty())
      Add(data_.pendingSavePath, "",
          "a ticket save stopped half way (" + data_.unfinishedSave +
              "): the next drop-in saved at any station finishes or undoes it");
    else if (!data_.pendingSaveRead)
      Note("the pending-save note " + data_.pendingSavePath + " was not read: a station held the counter lock throughout");
    for (const UnfinishedIntent& x : data_.unfinishedIntents)
      Add(x.logPath, "",
          "a " + x.what + " of station " + std::to_string(x.station) +
              " stopped half way: the station's next start, or any station's next transaction, undoes it");
    if (data_.updateLogPresent)
      Add(data_.updateLogPath, "",
          "a journal update stopped half way: the next program started (tkdesk, jrnupd or jrnprn) finishes or undoes it");
  }

 public:
  // Stays empty when the customer or transaction file is not among the data. CheckOnce copies it
  // after Run.
  std::map<std::string, Decimal> opening_;  // filled by CheckSales

 private:
  // The three references are borrowed: data, options and result must outlive the Checker.
  const ShopData& data_;
  const CheckOptions& options_;
  ShopCheck& out_;
  // Null when the data holds no such file, so a step tests it before use. CheckJournal gets by
  // without, because it reaches the pointer only through a keyed ticket.
  const KeyedData* tickets_ = nullptr;
  const KeyedData* transactions_ = nullptr;
  std::vector<TicketOnFile> onFile_;
  std::vector<KeyedTicket> keyed_;
  // Pointers in orphans_, postingsByNumber_, ownerOf_ and the keyed tickets lead into this list,
  // so it is filled once and then left alone.
  std::vector<StampedPosting> postings_;
  std::vector<const StampedPosting*> orphans_;
  std::map<TicketId, std::vector<KeyedTicket*>> keyedByNumber_;
  std::map<TicketId, std::vector<const StampedPosting*>> postingsByNumber_;
  std::map<const StampedPosting*, const KeyedTicket*> ownerOf_;
  std::string first_;
  std::map<std::string, int> customers_;  // record by code (upper case, in 10)
  std::vector<std::pair<int, JournalRecord>> journal_;
  int unkeyed_ = 0;
};

// Reads a shop and checks it once.
bool CheckOnce(const std::string& directory, const CheckOptions& options, ShopCheck& round, std::string& error,
               std::map<std::string, Decimal>* opening = nullptr) {
  ShopContext shop;
  if (!OpenShop(shop, directory, error)) return false;
  ShopData data;
  if (!ReadShop(shop, data, error)) return false;
  // Starts from an empty result, so a repeated reading does not add to the findings of the one
  // before.
  round = ShopCheck{};
  // CheckShop decides by this list whether to read again: with nobody running, a finding cannot be
  // a transaction under way.
  round.runningStations = shop.network->RunningStations();
  round.rounds = 1;
  Checker checker(data, options, round);
  checker.Run();
  if (opening) *opening = checker.opening_;
  return true;
}

}  // namespace

// Serves as the line in the report and also as the identity of a finding when CheckShop compares
// two readings.
std::string Finding::Text() const {
  return file + (where.empty() ? "" : " " + where) + ": " + problem;
}

void CheckShopData(const ShopData& data, const CheckOptions& options, ShopCheck& result) {
  // Adds to what result already holds; a caller who wants this check alone passes an empty one.
  Checker(data, options, result).Run();
}

bool CheckShop(const std::string& directory, const CheckOptions& options, ShopCheck& result, std::string& error) {
  ShopCheck round;
  if (!CheckOnce(directory, options, round, error)) return false;
  result = round;
  // While stations run, a finding may be a transaction under way: only what stays through
  // every reading until it settles is kept.
  const auto start = std::chrono::steady_clock::now();
  // The pause doubles up to one second: 50, 100, 200, 400, 800, then 1000 ms. A short transaction
  // is waited out quickly, and a long one does not keep the disk busy.
  int pauseMs = 50;
  // Ends as soon as nothing is left, no station ran during the last reading, or the time to settle
  // is used up. In a quiet shop the first reading is final.
  while (!result.findings.empty() && !round.runningStations.empty() &&
         std::chrono::steady_clock::now() - start < std::chrono::milliseconds(options.settleMs)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
    pauseMs = std::min(pauseMs * 2, 1000);
    if (!CheckOnce(directory, options, round, error)) return false;
    std::set<std::string> now;
    for (const Finding& f : round.findings) now.insert(f.Text());
    std::vector<Finding> stayed;
    // The list can only shrink: a finding stays when the new reading words it exactly the same,
    // and one that first turns up later is not added, since it may itself be work in progress.
    for (const Finding& f : result.findings)
      if (now.count(f.Text())) stayed.push_back(f);
    result.findings = std::move(stayed);
    // File lines and notes are not sifted like findings; they describe the latest reading.
    result.files = round.files;
    result.notes = round.notes;
    // Gathers the stations of all readings, each one once, so the report also names a station that
    // has stopped in the meantime.
    for (int station : round.runningStations)
      if (std::find(result.runningStations.begin(), result.runningStations.end(), station) ==
          result.runningStations.end())
        result.runningStations.push_back(station);
    ++result.rounds;
  }
  std::sort(result.runningStations.begin(), result.runningStations.end());
  return true;
}

bool OpeningSales(const std::string& directory, std::map<std::string, Decimal>& opening, std::string& error) {
  // The full check runs because the opening figures come out of it, but its findings are dropped;
  // the return value only says whether the shop could be read.
  ShopCheck ignored;
  return CheckOnce(directory, CheckOptions{}, ignored, error, &opening);
}

std::string CheckReport(const std::string& directory, const ShopCheck& check) {
  std::string text = "Shop check of " + directory + "\n";
  for (const std::string& line : check.files) text += "  " + line + "\n";
  if (!check.runningStations.empty()) {
    text += "  read while station";
    text += check.runningStations.size() > 1 ? "s " : " ";
    for (size_t i = 0; i < check.runningStations.size(); ++i)
      text += (i ? ", " : "") + std::to_string(check.runningStations[i]);
    text += " ran: read " + std::to_string(check.rounds) + " times, what was found kept only when it stayed\n";
  }
  if (!check.notes.empty()) {
    text += "Notes:\n";
    for (const std::string& note : check.notes) text += "  " + note + "\n";
  }
  // Notes stand above this line and do not alter the verdict, which depends on the findings alone.
  if (check.findings.empty()) return text + "Every invariant holds.\n";
  text += std::to_string(check.findings.size()) + (check.findings.size() == 1 ? " finding" : " findings") + ":\n";
  for (const Finding& f : check.findings) text += "  " + f.Text() + "\n";
  return text + "The shop is not consistent.\n";
}

int CheckCommand(const std::vector<std::string>& arguments) {
  constexpr const char* kUsage =
      "usage: tkshop check DIR\n"
      "  checks every invariant of the shop in DIR (keys against records, tickets against the postings of\n"
      "  their history, charges, the journal, SQLite's check of every index); runs while stations work.\n"
      "  Exit status 0 when every invariant holds, 1 when something was found or the shop cannot be read.\n";
  if (arguments.size() == 1 && arguments[0] == "--help") {
    // Asked-for help goes to standard output with status 0; the same text after wrong arguments
    // goes to standard error with status 2.
    std::fputs(kUsage, stdout);
    return 0;
  }
  // Anything else starting with "--" is taken for a mistyped option and not for a folder, so it
  // gets the usage text instead of a message about a missing shop.
  if (arguments.size() != 1 || arguments[0].compare(0, 2, "--") == 0) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  ShopCheck check;
  std::string error;
  if (!CheckShop(arguments[0], CheckOptions{}, check, error)) {
    std::fprintf(stderr, "tkshop: %s\n", error.c_str());
    return 1;
  }
  std::fputs(CheckReport(arguments[0], check).c_str(), stdout);
  // Status 1 covers findings and an unreadable shop alike; the latter is told apart by its message
  // on standard error.
  return check.findings.empty() ? 0 : 1;
}

}  // namespace tk
