// The schedule of limit_rate: the first call notes the time; each later pass is due
// 1000/n ms after the last due time (kept fractional, so 30 passes a second are due every
// 33 1/3 ms); a call more than 16 ms past its due time returns at once and takes now as its
// due time, so a late pass restarts the schedule instead of hurrying to catch up.
#pragma once

#include <cstdint>
#include <optional>

namespace console {

class rate_limiter {
 public:
  static constexpr std::int64_t late_ns = 16'000'000;

  // Returns the steady time at which this pass is due: now or later.
  std::int64_t next_due(std::int64_t now_ns, int passes_per_second);

 private:
  std::optional<long double> due_ns_;
};

}  // namespace console
