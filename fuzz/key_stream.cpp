/*
 * Turns fuzz input bytes into a time-ordered script of key events. Each argument byte is reduced
 * modulo the size of a fixed key table, so every byte picks a character, extended or modifier key.
 * A reader hands out bytes and returns 0 past the end. A builder appends each event at its running
 * time t and tracks the latest time anything is scheduled. decode reads two start-time bytes and
 * then one step per byte until it reaches max_steps, runs out of input or passes max_run_ns. It
 * then sets the halt time and sorts the events by time.
 */
#include "fuzz/key_stream.h"

#include <algorithm>
#include <array>

#include "console/key_codes.h"
#include "console/sim/simulated_platform.h"

namespace fuzz {
namespace {

namespace keys = console::sim::keys;
namespace scan = console::scan;

enum class kind : std::uint8_t { character, extended, modifier };

struct key {
  kind k;
  int value;  // the character's byte, or the scan code
};

std::vector<key> make_key_table() {
  std::vector<key> t;
  auto chars = [&](std::string_view s) {
    for (char c : s) t.push_back({kind::character, static_cast<unsigned char>(c)});
  };
  chars("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  chars("abcdefghijklmnopqrstuvwxyz");
  chars("0123456789");
  // A blank and the 32 ASCII punctuation marks.
  chars(" !\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~");
  // Backspace, Tab, Enter, Escape, Ctrl+A, Ctrl+C, Ctrl+Z, Delete's byte and two bytes of the
  // upper half that keyboard layouts give.
  for (int c : {8, 9, 13, 27, 1, 3, 26, 127, 0xE9, 0xA3}) t.push_back({kind::character, c});
  // Function, navigation and editing keys, sent as extended presses.
  for (int s : {scan::f1, scan::f1 + 1, scan::f1 + 4, scan::f10, scan::f11, scan::f12, scan::home,
                scan::up, scan::page_up, scan::left, scan::centre, scan::right, scan::end,
                scan::down, scan::page_down, scan::insert, scan::del}) {
    t.push_back({kind::extended, s});
  }
  // Modifier and lock keys, sent as modifier presses.
  for (int s :
       {scan::left_shift, scan::right_shift, scan::left_ctrl, scan::right_ctrl, scan::left_alt,
        scan::right_alt, scan::caps_lock, scan::num_lock, scan::scroll_lock, scan::left_super,
        scan::right_super, scan::menu, scan::print_screen, scan::sys_req, scan::ctrl_space}) {
    t.push_back({kind::modifier, s});
  }
  return t;
}

const std::vector<key>& key_table() {
  static const std::vector<key> t = make_key_table();
  return t;
}

const key& key_of(std::uint8_t arg) {
  const auto& t = key_table();
  // The table holds 137 keys, so byte 137 wraps to 'A' and byte 200 (200 % 137 = 63) gives '!'.
  return t[arg % t.size()];
}

// Reads the stream's bytes; past its end, every byte reads as 0.
class reader {
 public:
  explicit reader(std::span<const std::uint8_t> b) : bytes_(b) {}
  bool done() const { return at_ >= bytes_.size(); }
  // Returns 0 past the end, so a truncated step still reads its missing arguments.
  std::uint8_t next() { return at_ < bytes_.size() ? bytes_[at_++] : 0; }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t at_ = 0;
};

class builder {
 public:
  explicit builder(script& s) : s_(s) {}
  // The running virtual time in nanoseconds at which the next event is placed.
  std::int64_t t = 0;
  void add(const console::key_event& e) { add_at(t, e); }
  void add_at(std::int64_t at, const console::key_event& e) {
    s_.events.push_back({at, e});
    // last_ also covers releases scheduled ahead of t, which the halt time needs.
    last_ = std::max(last_, at);
  }
  // The release is placed at t + hold and t moves only to that point, so the following gap is
  // added by the caller.
  void keystroke(std::uint8_t arg, std::int64_t hold) {
    add(key_press(arg));
    add_at(t + hold, key_release(arg));
    t += hold;
  }
  void character(char c, std::int64_t hold) {
    add(keys::press(c));
    add_at(t + hold, keys::release(c));
    t += hold;
  }
  std::int64_t last() const { return last_; }

 private:
  script& s_;
  std::int64_t last_ = 0;
};

}  // namespace

const std::vector<std::string> phrases = {
    "HELP",
    "H",
    "INVENTORY",
    "INV",
    "ITEMS",
    "I",
    "POUR WATER INTO COFFEE MAKER",
    "PUT COFFEE INTO COFFEE MAKER",
    "PLACE CUP ON TRAY",
    "MAKE COFFEE",
    "DRINK COFFEE",
    "END",
    "QUIT",
    "EXIT",
    "Q",
    "DRINK",
    "EXAMINE MUG",
    "USE COFFEE MAKER",
    "",
};

std::size_t key_count() {
  return key_table().size();
}

std::uint8_t key_arg(int code) {
  for (std::size_t a = 0; a < key_count(); ++a) {
    if (key_press(static_cast<std::uint8_t>(a)).code == code) return static_cast<std::uint8_t>(a);
  }
  // When no key matches, 0 is returned, which is also the byte of the table's first key.
  return 0;
}

console::key_event key_press(std::uint8_t arg) {
  const key& k = key_of(arg);
  switch (k.k) {
    case kind::character:
      return keys::press(static_cast<char>(k.value));
    case kind::extended:
      return keys::press_extended(k.value);
    case kind::modifier:
      break;
  }
  // Modifier keys fall out of the switch to here.
  return keys::press_modifier(k.value);
}

console::key_event key_release(std::uint8_t arg) {
  const key& k = key_of(arg);
  switch (k.k) {
    case kind::character:
      return keys::release(static_cast<char>(k.value));
    case kind::extended:
      return keys::release_extended(k.value);
    case kind::modifier:
      break;
  }
  return keys::release_modifier(k.value);
}

double start_time_of_day(std::uint8_t b0, std::uint8_t b1) {
  const unsigned u = static_cast<unsigned>(b0) << 8 | b1;
  // Odd u: u >> 1 is at most 32767, so the start lies up to 1310680 ms (about 21.8 min) before
  // midnight. Even u, for example u = 27304: 13652 * 2637 = 36000324 ms, which is 10:00:00.324.
  std::int64_t tod_ms = (u & 1) != 0 ? day_ms - 1 - static_cast<std::int64_t>(u >> 1) * 40
                                     : static_cast<std::int64_t>(u >> 1) * 2637 % day_ms;
  return static_cast<double>(tod_ms) / 1000.0;
}

script decode(std::span<const std::uint8_t> bytes) {
  script s;
  reader in(bytes);
  const std::uint8_t b0 = in.next();
  const std::uint8_t b1 = in.next();
  s.start_time_of_day = start_time_of_day(b0, b1);
  // Rounded to the nearest millisecond so that the midnight arithmetic works in whole
  // milliseconds.
  const auto start_ms = static_cast<std::int64_t>(s.start_time_of_day * 1000.0 + 0.5);

  builder b(s);
  int floods = 0;
  for (std::size_t n = 0; n < max_steps && !in.done() && b.t < max_run_ns; ++n) {
    const std::uint8_t op = in.next();
    const int p = op & 0xF;
    // The high four bits can take all 16 values, and each one is a case.
    switch (static_cast<step>(op >> 4)) {
      case tap:
      case tap_2:
      case tap_3:
      case tap_4:
        // With p = 4, the key is held 60 ms and then followed by 20 ms, 80 ms in all.
        b.keystroke(in.next(), (20 + p * 10) * ms);
        b.t += 20 * ms;
        break;
      case press:
        b.add(key_press(in.next()));
        b.t += (p + 1) * 10 * ms;
        break;
      case release:
        b.add(key_release(in.next()));
        b.t += (p + 1) * 10 * ms;
        break;
      case phrase: {
        std::string text = phrases[in.next() % phrases.size()];
        if ((p & 1) != 0) {
          std::transform(text.begin(), text.end(), text.begin(),
                         [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
        }
        if ((p & 2) != 0) text = "  " + text + " ";
        // Enter ends the command, so even the empty phrase submits a line.
        text += '\r';
        for (char c : text) {
          // 40 ms held plus a 60 ms gap makes 100 ms per character.
          b.character(c, 40 * ms);
          b.t += 60 * ms;
        }
        break;
      }
      case gap:
        // At most (255 + 1) * (15 + 1) * 10 ms, which is 40.96 s.
        b.t += (in.next() + 1) * (p + 1) * 10 * ms;
        break;
      case long_gap:
        b.t += (in.next() + p * 16) * seconds;
        break;
      case midnight: {
        // The run time at which the clock next reads midnight, moved by the offset.
        const std::int64_t to_midnight = (day_ms - start_ms % day_ms) * ms;
        const std::int64_t target = to_midnight + (p - 8) * in.next() * ms;
        // Time never moves backwards; a target already past leaves t as it is.
        b.t = std::max(b.t, target);
        break;
      }
      case flood: {
        // Both arguments are read even after the flood limit is reached, so the steps that follow
        // stay aligned.
        const int count = 8191 + in.next();
        const std::uint8_t k = in.next();
        if (floods++ >= max_floods) break;
        // Every press is placed at the same moment t.
        for (int i = 0; i < count; ++i) {
          b.add(key_press(k));
          if ((p & 1) != 0 && i % 2 == 1) b.add(key_release(k));
        }
        b.t += 10 * ms;
        break;
      }
      case burst: {
        const int count = 16 + in.next() % 48;
        for (int i = 0; i < count; ++i) {
          // Letters cycle by 7 through the alphabet, offset by p; every fifth key is a blank.
          const char c = i % 5 == 4 ? ' ' : static_cast<char>('a' + (i * 7 + p) % 26);
          b.character(c, 1 * ms);
        }
        b.t += 20 * ms;
        break;
      }
      case repeat: {
        const int count = 1 + in.next() % 64;
        const std::uint8_t k = in.next();
        // Repeated presses with no release in between, then a single release.
        for (int i = 0; i < count; ++i) {
          b.add(key_press(k));
          b.t += 30 * ms;
        }
        b.add(key_release(k));
        b.t += 20 * ms;
        break;
      }
      case shifted: {
        const std::uint8_t k = in.next();
        b.add(keys::press_modifier(scan::left_shift));
        b.t += 20 * ms;
        b.keystroke(k, 40 * ms);
        b.t += 20 * ms;
        b.add(keys::release_modifier(scan::left_shift));
        b.t += 20 * ms;
        break;
      }
      case special: {
        const bool pause = p >= 14;
        const auto role = pause ? console::key_role::pause : console::key_role::alt_enter;
        const int code = pause ? scan::pause : scan::enter;
        // Both press and release are placed before t advances, so the release lands 40 ms later
        // and the step takes 60 ms.
        b.add(keys::press_role(role, code));
        b.add_at(b.t + 40 * ms, keys::release_role(role, code));
        b.t += 60 * ms;
        break;
      }
      case idle:
        b.t += (in.next() + 1) * 100 * ms;
        break;
    }
  }
  // The halt time is the later of t and the latest scheduled event, plus the settle time, capped
  // at max_run_ns.
  s.halt_after_ns = std::min(max_run_ns, std::max(b.t, b.last()) + settle_ns);
  // Events are kept in order of time; a release scheduled ahead may land after later steps.
  std::stable_sort(s.events.begin(), s.events.end(),
                   [](const timed_event& x, const timed_event& y) { return x.at_ns < y.at_ns; });
  return s;
}

}  // namespace fuzz
