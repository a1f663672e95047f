// The ready-notice codec: ids, the outbox line with its escapes, and the two forms the
// sending command reads.
#include "data/ready_notice.h"

#include <cstdio>
#include <vector>

#include "platform/cp437.h"
#include "text/text_justify.h"

namespace tk {

namespace {

// Turns a notice into three text forms and reads one of them back. Fields fixes the order and
// names once: EncodeOutboxLine, NoticeTabLine and NoticeJsonLine all walk its list and differ in
// how they treat a value, while DecodeOutboxLine picks the same fields out by position. The outbox
// form is reversible through Escape and Unescape; the tab form gives up control codes to stay
// splittable. The id, phone and moment functions prepare values for a notice's fields.
constexpr const char* kLineTag = "R1";
constexpr size_t kFieldCount = 11;  // after the tag
constexpr int kStampLength = 10;

bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

bool AllDigits(const std::string& text) {
  if (text.empty()) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

std::string Escape(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    if (c == '\\') {
      // Doubled, so that a typed \x41 comes back as those four characters and not as the letter A.
      out += "\\\\";
    } else if (c == '\t') {
      out += "\\t";
    } else if (IsControl(c)) {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Stops at the first bad or cut-off sequence, leaving out half filled, so the text counts only
// when the result is true. Hex digits of either case are taken: \x0A and \x0a both give a line
// feed.
bool Unescape(const std::string& text, std::string& out) {
  out.clear();
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out += text[i];
      continue;
    }
    if (i + 1 >= text.size()) return false;
    const char kind = text[++i];
    if (kind == '\\') {
      out += '\\';
    } else if (kind == 't') {
      out += '\t';
    } else if (kind == 'x' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 && HexDigit(text[i + 2]) >= 0) {
      out += static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
      i += 2;
    } else {
      return false;
    }
  }
  return true;
}

// Splitting comes before unescaping: Escape leaves no raw tab in a field, so each one found is a
// separator. Empty fields are kept, so two tabs in a row or one at the end still yield an empty
// string and positions do not shift.
std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> fields;
  size_t at = 0;
  for (;;) {
    const size_t tab = line.find('\t', at);
    fields.push_back(line.substr(at, tab == std::string::npos ? std::string::npos : tab - at));
    if (tab == std::string::npos) return fields;
    at = tab + 1;
  }
}

bool ParseCount(const std::string& text, int& value) {
  // With one to six digits and nothing else, std::stoi can neither overflow nor throw; 999999 is
  // the largest count.
  if (!AllDigits(text) || text.size() > 6) return false;
  value = std::stoi(text);
  return true;
}

// The notice's texts in the order both sending forms give them, with their JSON names.
struct NamedField {
  const char* name;
  std::string value;
  bool number;
};

// DecodeOutboxLine reads by index into this order, so a field added or moved here must change
// there and in kFieldCount too. Texts are still raw CP437 at this point.
std::vector<NamedField> Fields(const ReadyNotice& n) {
  return {{"id", n.id, false},
          {"customer_code", n.customerCode, false},
          {"name", n.customerName, false},
          {"phone", n.phone, false},
          {"ticket", n.ticketNumber, false},
          {"department", std::to_string(n.department), true},
          {"department_name", n.departmentName, false},
          {"pieces", std::to_string(n.pieces), true},
          {"balance", n.balance, false},
          {"location", n.location, false},
          {"moment", n.moment, false}};
}

// CP437 text as UTF-8 for the tab-separated form: every control code a blank.
std::string TabSafe(const std::string& text) {
  std::string plain = text;
  for (char& c : plain)
    if (IsControl(static_cast<unsigned char>(c))) c = ' ';
  return Cp437ToUtf8(plain);
}

std::string JsonString(const std::string& cp437) {
  std::string out = "\"";
  // Converted first and escaped after: the bytes of a multi-byte UTF-8 character are all 0x80 or
  // above, so none of them matches a test below.
  for (unsigned char c : Cp437ToUtf8(cp437)) {
    if (c == '"') {
      out += "\\\"";
    } else if (c == '\\') {
      out += "\\\\";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\r') {
      out += "\\r";
    } else if (IsControl(c)) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\u%04x", c);
      out += hex;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

}  // namespace

std::string ReadyNoticeId(const std::string& ticketNumber, int departmentIndex, const std::string& completeStamp) {
  return Trim(ticketNumber) + "-" + std::to_string(departmentIndex + 1) + "-" + Trim(completeStamp);
}

std::string PhoneOfCustomerCode(const std::string& customerCode) {
  const std::string code = Trim(customerCode);
  // Letters after the seventh digit are ignored, and seven zeros count as no phone.
  if (code.size() < 7 || !AllDigits(code.substr(0, 7)) || code.substr(0, 7) == "0000000") return "";
  return code.substr(0, 3) + "-" + code.substr(3, 4);
}

std::string MomentOfStamp(const std::string& stamp) {
  if (stamp.size() != kStampLength || !AllDigits(stamp)) return "";
  const int month = std::stoi(stamp.substr(0, 2)), day = std::stoi(stamp.substr(2, 2));
  const int year = std::stoi(stamp.substr(4, 2)), hour = std::stoi(stamp.substr(6, 2));
  const int minute = std::stoi(stamp.substr(8, 2));
  if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59) return "";
  char text[48];
  // The century turns at 86: 0704991715 gives 1999-07-04 17:15, while a year of 79 becomes 2079.
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", year >= 86 ? 1900 + year : 2000 + year, month, day,
                hour, minute);
  return text;
}

std::string EncodeOutboxLine(const ReadyNotice& n) {
  std::string line = kLineTag;
  for (const NamedField& f : Fields(n)) line += "\t" + Escape(f.value);
  return line;
}

bool DecodeOutboxLine(const std::string& line, ReadyNotice& n) {
  const std::vector<std::string> raw = SplitTabs(line);
  if (raw.size() != kFieldCount + 1 || raw[0] != kLineTag) return false;
  std::vector<std::string> v(kFieldCount);
  for (size_t i = 0; i < kFieldCount; ++i)
    if (!Unescape(raw[i + 1], v[i])) return false;
  // Built apart from n, so a line refused further down leaves the caller's notice as it was.
  ReadyNotice out;
  out.id = v[0];
  out.customerCode = v[1];
  out.customerName = v[2];
  out.phone = v[3];
  out.ticketNumber = v[4];
  out.departmentName = v[6];
  out.balance = v[8];
  out.location = v[9];
  out.moment = v[10];
  if (out.id.empty() || !ParseCount(v[5], out.department) || !ParseCount(v[7], out.pieces)) return false;
  n = out;
  return true;
}

std::string NoticeIdOfLine(const std::string& line) {
  ReadyNotice n;
  return DecodeOutboxLine(line, n) ? n.id : "";
}

std::string NoticeTabLine(const ReadyNotice& notice) {
  std::string line;
  const std::vector<NamedField> fields = Fields(notice);
  for (size_t i = 0; i < fields.size(); ++i) line += (i ? "\t" : "") + TabSafe(fields[i].value);
  return line + "\n";
}

std::string NoticeJsonLine(const ReadyNotice& notice) {
  std::string line = "{";
  for (const NamedField& f : Fields(notice)) {
    if (line.size() > 1) line += ",";
    // Names are plain constants and numbers come from std::to_string, so only the text values need
    // to go through JsonString.
    line += "\"" + std::string(f.name) + "\":" + (f.number ? f.value : JsonString(f.value));
  }
  return line + "}\n";
}

}  // namespace tk
