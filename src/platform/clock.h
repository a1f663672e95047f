// The clock seam: the system date and time, or a fixed moment from TK_NOW for tests and demos.
#pragma once
#include <memory>
#include <string>

namespace tk {

struct ClockReading {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual ClockReading Now() = 0;
  // Milliseconds of a clock that is never set back, for pacing what is drawn (the system's
  // steady clock, for a fixed clock too).
  virtual long long SteadyMilliseconds();
};

class SystemClock : public Clock {
 public:
  ClockReading Now() override;
};

class FixedClock : public Clock {
 public:
  explicit FixedClock(ClockReading reading) : reading_(reading) {}
  ClockReading Now() override { return reading_; }
  void Set(ClockReading reading) { reading_ = reading; }

 private:
  ClockReading reading_;
};

// Parses "YYYY-MM-DD HH:MM" or "YYYY-MM-DD HH:MM:SS", every digit in its place; false when
// the text is of another form or names a moment that does not exist (2026-02-30, 24:00).
bool ParseClockText(const std::string& text, ClockReading& out);
// The system clock when TK_NOW is not set (or empty), else a clock fixed at its moment; a
// TK_NOW that does not parse ends the program with a message saying the form it must have.
std::unique_ptr<Clock> MakeClockFromEnvironment();

}  // namespace tk
