/*
 * The due time stays fractional in long double; the first call, or one more than late_ns late,
 * restarts at now, else the rounded due time, never before now, is returned.
 */
#include "console/pacing.h"

namespace console {

std::int64_t rate_limiter::next_due(std::int64_t now_ns, int passes_per_second) {
  if (!due_ns_) {
    due_ns_ = static_cast<long double>(now_ns);
    return now_ns;
  }
  *due_ns_ += 1e9L / passes_per_second;
  if (static_cast<long double>(now_ns) > *due_ns_ + late_ns) {
    due_ns_ = static_cast<long double>(now_ns);  // too late: the schedule starts again
    return now_ns;
  }
  auto due = static_cast<std::int64_t>(*due_ns_ + 0.5L);
  return due > now_ns ? due : now_ns;
}

}  // namespace console
