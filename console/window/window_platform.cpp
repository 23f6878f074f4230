/*
 * Three eventfds wake three threads: the game thread waits on wake_fd_, the display thread on
 * display_fd_, and the main loop polls notice_fd_. The frame to show and any open error question
 * sit under mutex_, and every change to them bumps version_ and signals the main thread so it
 * redraws. ask_continue blocks the game thread on a condition variable until answer or
 * close_questions.
 */
#include "console/window/window_platform.h"

#include <poll.h>
#include <sched.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <limits>
#include <stdexcept>

#include "console/window/error_box.h"

namespace console::window {
namespace {

int make_eventfd() {
  // Non-blocking, so draining an unsignalled fd returns at once. Each write adds to the counter,
  // so several signals before one drain give a single wake.
  int fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (fd < 0) throw std::runtime_error("eventfd failed");
  return fd;
}

void signal_fd(int fd) {
  const std::uint64_t one = 1;
  while (write(fd, &one, sizeof one) < 0 && errno == EINTR) {
  }
}

void drain_fd(int fd) {
  std::uint64_t count = 0;
  // One read takes the whole counter and resets it to zero.
  while (read(fd, &count, sizeof count) < 0 && errno == EINTR) {
  }
}

// Waits until `fd` is signalled or the steady clock, now at `now_ns`, reaches `until_ns` (with
// no time, for as long as it takes), and takes the signal. Written on ppoll, not on a condition
// variable's timed wait: a timed wait takes its deadline from the monotonic clock and never
// ends when that clock runs sped up in tests.
void wait_for_signal(int fd, std::int64_t now_ns, std::optional<std::int64_t> until_ns) {
  pollfd pfd{fd, POLLIN, 0};
  if (!until_ns) {
    if (ppoll(&pfd, 1, nullptr, nullptr) > 0) drain_fd(fd);
    return;
  }
  const std::int64_t left = *until_ns - now_ns;
  // A passed deadline returns without draining, so a pending signal is kept for the next wait.
  if (left <= 0) return;
  constexpr std::int64_t longest = 3'600'000'000'000;  // an hour; the caller waits again
  // With two hours left, it waits one hour and returns early.
  const std::int64_t wait = left < longest ? left : longest;
  // For example, 1'500'000'000 ns becomes {1, 500'000'000}.
  const timespec ts{static_cast<std::time_t>(wait / 1'000'000'000),
                    static_cast<long>(wait % 1'000'000'000)};
  if (ppoll(&pfd, 1, &ts, nullptr) > 0) drain_fd(fd);
}

}  // namespace

window_platform::window_platform()
    : wake_fd_(make_eventfd()), notice_fd_(make_eventfd()), display_fd_(make_eventfd()) {}

window_platform::~window_platform() {
  close(wake_fd_);
  close(notice_fd_);
  close(display_fd_);
}

std::int64_t window_platform::steady_ns() {
  timespec ts{};
  clock_gettime(CLOCK_BOOTTIME, &ts);
  return std::int64_t{ts.tv_sec} * 1'000'000'000 + ts.tv_nsec;
}

std::int64_t window_platform::time_of_day_ms() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  std::tm local{};
  const std::time_t seconds = ts.tv_sec;
  localtime_r(&seconds, &local);
  // At 13:05:07.250 this gives 47107 seconds, so 47'107'250 ms.
  const std::int64_t in_day = std::int64_t{local.tm_hour} * 3600 + local.tm_min * 60 + local.tm_sec;
  return in_day * 1000 + ts.tv_nsec / 1'000'000;
}

void window_platform::wait_until(std::int64_t until_ns) {
  constexpr std::int64_t forever = std::numeric_limits<std::int64_t>::max();
  // The largest int64 value means no deadline.
  wait_for_signal(wake_fd_, steady_ns(),
                  until_ns == forever ? std::nullopt : std::optional<std::int64_t>(until_ns));
}

void window_platform::wake() {
  signal_fd(wake_fd_);
}

void window_platform::wake_display() {
  // The time is stored before the signal, so the woken display thread reads it.
  display_woken_at_.store(steady_ns());
  signal_fd(display_fd_);
}

void window_platform::display_wait(std::optional<std::int64_t> until_ns) {
  wait_for_signal(display_fd_, steady_ns(), until_ns);
}

void window_platform::stop_display() {
  signal_fd(display_fd_);
}

void window_platform::yield() {
  sched_yield();
}

void window_platform::show_frame(const frame& f) {
  {
    std::lock_guard l(mutex_);
    presented_ = f.page;
    ++version_;
  }
  notify_main();
}

bool window_platform::ask_continue(const error_report& report) {
  std::unique_lock l(mutex_);
  // After close_questions, no box is shown and the answer is "go on".
  if (closed_) return true;
  question_ = report;
  answer_.reset();
  ++version_;
  l.unlock();
  notify_main();
  l.lock();
  // close_questions ends the wait with no answer, which value_or turns into true.
  answered_.wait(l, [&] { return answer_.has_value() || closed_; });
  const bool go_on = answer_.value_or(true);
  // Clearing both and bumping the version takes the box out of the next picture.
  question_.reset();
  answer_.reset();
  ++version_;
  l.unlock();
  notify_main();
  return go_on;
}

void window_platform::take_notice() {
  drain_fd(notice_fd_);
}

void window_platform::notify_main() {
  signal_fd(notice_fd_);
}

window_platform::picture window_platform::current_picture() {
  std::lock_guard l(mutex_);
  if (question_) return {with_error_box(presented_, *question_), version_};
  return {presented_, version_};
}

std::uint64_t window_platform::picture_version() {
  std::lock_guard l(mutex_);
  return version_;
}

bool window_platform::asking() {
  std::lock_guard l(mutex_);
  // This turns false as soon as an answer is set, even before ask_continue clears the question.
  return question_.has_value() && !answer_.has_value();
}

void window_platform::answer(bool go_on) {
  {
    std::lock_guard l(mutex_);
    // Only the first answer to an open question counts.
    if (!question_ || answer_) return;
    answer_ = go_on;
  }
  answered_.notify_all();
}

void window_platform::close_questions() {
  {
    std::lock_guard l(mutex_);
    // closed_ is never reset, so every later ask_continue returns at once.
    closed_ = true;
  }
  answered_.notify_all();
}

}  // namespace console::window
