// Shared by the benchmarks: runs two or more ways of doing the same work in blocks whose
// first place turns round from block to block and run to run (so drift and warm caches
// favour none), and sums a run of values up as min / median / max.
#pragma once
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <functional>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

inline double Us(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

struct Spread {
  double min = 0, median = 0, max = 0;
};
inline Spread SpreadOf(std::vector<double> values) {
  if (values.empty()) return {};
  std::sort(values.begin(), values.end());
  return {values.front(), values[values.size() / 2], values.back()};
}

// Microseconds per step of each way in each run: [way][run].
using Times = std::vector<std::vector<double>>;

// Runs `steps` steps of every way per run, `block` steps at a time, the way that goes
// first turning round each block.
inline Times Measure(int runs, int steps, int block, const std::vector<std::function<void(int run, int i)>>& ways) {
  const size_t n = ways.size();
  Times us(n, std::vector<double>(static_cast<size_t>(runs), 0.0));
  for (int run = 0; run < runs; ++run) {
    for (int start = 0, b = 0; start < steps; start += block, ++b) {
      int end = std::min(steps, start + block);
      for (size_t turn = 0; turn < n; ++turn) {
        size_t way = (turn + static_cast<size_t>(run + b)) % n;
        auto t0 = Clock::now();
        for (int i = start; i < end; ++i) ways[way](run, i);
        us[way][static_cast<size_t>(run)] += Us(Clock::now() - t0);
      }
    }
    for (size_t way = 0; way < n; ++way) us[way][static_cast<size_t>(run)] /= steps;
  }
  return us;
}

// The ratio of two ways in each run, summed up.
inline Spread RatioOf(const Times& us, size_t way, size_t baseline) {
  std::vector<double> ratios;
  for (size_t run = 0; run < us[way].size(); ++run) ratios.push_back(us[way][run] / us[baseline][run]);
  return SpreadOf(ratios);
}

// The tables of an index as the kit lays them out, for baselines that build one directly.
inline constexpr const char* kKitSchema =
    "CREATE TABLE meta(name TEXT PRIMARY KEY, value TEXT NOT NULL);"
    "CREATE TABLE used_numbers(rec INTEGER PRIMARY KEY);"
    "CREATE TABLE free_numbers(rec INTEGER PRIMARY KEY);"
    "CREATE TABLE keys(k INTEGER NOT NULL, key BLOB NOT NULL, rec INTEGER NOT NULL,"
    " PRIMARY KEY(k, key, rec)) WITHOUT ROWID;"
    "INSERT INTO meta VALUES('format', 'tk-index 1'), ('keys', '3');";

}  // namespace bench
