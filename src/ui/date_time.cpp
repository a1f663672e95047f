// Date and time from the clock: stamps MMDDYYhhmm from the clock seam, the display date
// MM/DD/YY and the status line's clock text.
#include "ui/date_time.h"

#include <cstdio>

#include "ui/ui_layer.h"
#include "text/dates.h"

namespace tk {

namespace {

// Characters [first, first + count) of text, blank padded when the text is shorter.
std::string Part(const std::string& text, size_t first, size_t count) {
  std::string part = first < text.size() ? text.substr(first, count) : std::string();
  part.resize(count, ' ');
  return part;
}

}  // namespace

void MakeStamp(UiLayer& ctx, const std::string& dateText, const std::string& timeText) {
  const std::string year = dateText.size() >= 2 ? dateText.substr(dateText.size() - 2) : Part(dateText, 0, 2);
  ctx.date.Stamp = Part(dateText, 0, 2) + Part(dateText, 3, 2) + year + Part(timeText, 0, 2) + Part(timeText, 3, 2);
}

void Now(UiLayer& ctx) {
  MakeStamp(ctx, SystemDateText(ctx), SystemTimeText(ctx));
  ctx.date.ClockText = ClockTextOf(ctx.date.Stamp);
}

void ShowDate(UiLayer& ctx, std::string& date) {
  if (Part(date, 0, 6) == "      ") date = "000000";
  ctx.date.DateShown = Part(date, 0, 2) + "/" + Part(date, 2, 2) + "/" + Part(date, 4, 2);
}

namespace {

ClockReading ReadClock(UiLayer& ctx) {
  if (ctx.os.clock) return ctx.os.clock->Now();
  SystemClock system;
  return system.Now();
}

}  // namespace

std::string SystemDateText(UiLayer& ctx) {
  const ClockReading now = ReadClock(ctx);
  char text[16];
  std::snprintf(text, sizeof text, "%02d-%02d-%04d", now.month % 100, now.day % 100, now.year % 10000);
  return text;
}

long TodayDateNumber(UiLayer& ctx) {
  const ClockReading now = ReadClock(ctx);
  return static_cast<long>(now.year) * 10000 + now.month * 100 + now.day;
}

std::string SystemTimeText(UiLayer& ctx) {
  const ClockReading now = ReadClock(ctx);
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", now.hour % 100, now.minute % 100, now.second % 100);
  return text;
}

}  // namespace tk
