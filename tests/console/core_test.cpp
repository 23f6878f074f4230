// The console core on the simulated platform: waits, pacing, presentation, the check between
// statements, end_program, the clock and run-time errors.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "console/console.h"
#include "console/key_codes.h"
#include "console/sim/simulated_platform.h"

namespace console {
namespace {

using namespace console::sim;

// The test's game: a function run on the simulated platform, with room for what it saw.
struct run_state {
  std::function<void()> body;
  simulated_platform* sim = nullptr;
  std::vector<std::int64_t> times;
  std::vector<int> codes;
  std::vector<std::string> keys;
  double clock = 0;
};
run_state g;

void entry() {
  g.body();
}
void note_time() {
  g.times.push_back(g.sim->now_ns());
}

class core_test : public ::testing::Test {
 protected:
  result play(std::function<void()> body, std::int64_t halt = 60 * seconds) {
    g = run_state{};
    g.body = std::move(body);
    g.sim = &sim;
    return sim.run(entry, halt);
  }
  simulated_platform sim{36'000.0};
};

// Reads keys until one comes, as the game's waiting loops do.
std::string wait_for_character() {
  for (;;) {
    std::string k = read_key();
    if (!k.empty()) return k;
  }
}

TEST_F(core_test, wait_for_key_ends_at_a_modifier_press_not_at_a_release_and_reads_nothing) {
  sim.at(0, keys::press('a'));  // queued before the wait: does not end it
  sim.at(10 * ms, keys::release('a'));
  sim.at(20 * ms, keys::press_modifier(scan::left_shift));
  play([] {
    wait_for_key();
    note_time();
    for (int k; (k = next_key_hit()) != 0;) g.codes.push_back(k);
    g.keys.push_back(read_key());
  });
  ASSERT_EQ(g.times.size(), 1u);
  EXPECT_EQ(g.times[0], 20 * ms);
  EXPECT_EQ(g.codes, (std::vector<int>{'a', -'a', code_of_scan(scan::left_shift)}));
  EXPECT_EQ(g.keys, (std::vector<std::string>{"a"}));
}

TEST_F(core_test, limit_rate_keeps_fractional_due_times_and_restarts_when_late) {
  sim.at(145 * ms, keys::press('x'));  // the 5th pass is 11.7 ms late: still on schedule
  sim.at(300 * ms, keys::press('y'));  // the 7th pass is far too late: a new schedule
  // At 20 passes a second the due times are whole nanoseconds, so that a pass can be exactly
  // 16 ms late.
  sim.at(500 * ms, keys::press('z'));      // the 9th pass is late: a new schedule
  sim.at(616 * ms, keys::press('w'));      // the 11th is exactly 16 ms late: still on schedule
  sim.at(716 * ms + 1, keys::press('v'));  // the 13th is 1 ns later than that: a new schedule
  play([] {
    for (int i = 0; i < 4; ++i) limit_rate(30), note_time();
    wait_for_key();
    limit_rate(30), note_time();
    limit_rate(30), note_time();
    wait_for_key();
    limit_rate(30), note_time();
    limit_rate(30), note_time();
    for (int i = 0; i < 3; ++i) {
      wait_for_key();
      limit_rate(20), note_time();
      limit_rate(20), note_time();
    }
  });
  std::vector<std::int64_t> expected{
      0,        33'333'333, 66'666'667, 100 * ms, 145 * ms,     166'666'667, 300 * ms, 333'333'333,
      500 * ms, 550 * ms,   616 * ms,   650 * ms, 716 * ms + 1, 766 * ms + 1};  // 1 ns more
  EXPECT_EQ(g.times, expected);
}

TEST_F(core_test, present_frame_waits_for_the_display_while_automatic_then_shows_at_once) {
  play([] {
    print_text("one", line_end::no);
    present_frame();  // automatic: waits for the display's next frame, then takes over
    note_time();
    print_text("two", line_end::no);
    limit_rate(1), limit_rate(1);  // a second passes: the display builds nothing
    note_time();
    present_frame();  // manual: at once
    note_time();
    auto_present();
    print_text("three", line_end::no);
    limit_rate(1);
  });
  ASSERT_EQ(g.times.size(), 3u);
  EXPECT_EQ(g.times[0], 33'333'334) << "the first frame slot";
  EXPECT_EQ(g.times[2], g.times[1]) << "a manual frame takes no time";

  std::vector<std::string> shown;
  for (const frame& f : sim.frames()) shown.push_back(row_text(f.page, 1).substr(0, 11));
  EXPECT_EQ(shown, (std::vector<std::string>{"one        ", "onetwo     ", "onetwothree"}));
  EXPECT_EQ(sim.frames()[1].built_at_ns, g.times[2]);
}

TEST_F(core_test, display_builds_no_frame_while_page_0_is_unchanged) {
  play([] {
    print_text("still", line_end::no);
    for (int i = 0; i < 5; ++i) limit_rate(1);
    move_cursor(5, 5);  // the cursor is not drawn
    for (int i = 0; i < 5; ++i) limit_rate(1);
  });
  EXPECT_EQ(sim.frames_shown(), 1u);
}

// The display side sleeps while it has nothing to do: no cycle runs on a still screen, whether
// frames are automatic or the game presents its own, and a loop of read_key waits for its key
// in one wait.
TEST_F(core_test, no_display_cycle_runs_and_no_wait_ends_while_the_screen_is_still) {
  sim.at(30 * seconds, keys::press('x'));
  sim.at(50 * seconds, keys::press('y'));
  play([] {
    print_text("still", line_end::no);
    g.keys.push_back(wait_for_character());  // automatic frames; page 0 shown and unchanged
    g.codes.push_back(static_cast<int>(g.sim->display_cycles_run()));
    g.codes.push_back(static_cast<int>(g.sim->waits()));
    present_frame();  // the game's own frames from here
    print_text(" and", line_end::no);
    present_frame();
    g.keys.push_back(wait_for_character());
    note_time();
  });
  EXPECT_EQ(g.keys, (std::vector<std::string>{"x", "y"}));
  EXPECT_EQ(g.times, (std::vector<std::int64_t>{50 * seconds}));
  // Two cycles up to the first frame slot, which shows "still"; then none until the key.
  EXPECT_EQ(g.codes, (std::vector<int>{2, 3}));
  // present_frame's wait for a slot takes one or two cycles more; the rest is manual.
  EXPECT_LE(sim.display_cycles_run(), 4u);
  EXPECT_LE(sim.waits(), 7u);
  EXPECT_EQ(sim.frames_shown(), 2u);  // "still", and "still and": the slot had nothing new
}

// A change of page 0 after a still spell wakes the display side, which shows it at the next
// frame slot of the grid that runs from the start (every second cycle of 16.67 ms), as a display
// side that never slept would. The change wakes it at once, not at the game's next wait.
TEST_F(core_test, a_change_after_a_still_spell_shows_at_the_next_frame_slot_of_the_grid) {
  constexpr std::int64_t cycle = core::display_cycle_ns;
  struct wake_case {
    std::int64_t change_at, shown_at;
    std::int64_t work = 0;  // how long the game computes after the change, before its next wait
  };
  const wake_case cases[] = {
      {300 * cycle - 1, 300 * cycle},  // just before a slot
      {300 * cycle, 302 * cycle},      // on a slot, which has run by then
      {301 * cycle, 302 * cycle},      // on the cycle between two slots
      {301 * cycle + 1, 302 * cycle},
      {301 * cycle + 1, 302 * cycle, 10 * cycle},  // the game's next wait comes 5 slots later
  };
  for (const wake_case& c : cases) {
    simulated_platform p;
    p.at(c.change_at, keys::press('k'));
    g = run_state{};
    g.sim = &p;
    g.body = [&c] {
      print_text("before", line_end::no);
      wait_for_character();
      print_text(" after", line_end::no);
      g.sim->work(c.work);
      wait_for_character();
    };
    p.run(entry, c.change_at + 1 * seconds);
    ASSERT_EQ(p.frames().size(), 2u) << "change at " << c.change_at << ", work " << c.work;
    EXPECT_EQ(p.frames()[1].built_at_ns, c.shown_at)
        << "change at " << c.change_at << ", work " << c.work;
    EXPECT_EQ(row_text(p.frames()[1].page, 1).substr(0, 12), "before after");
  }
}

// present_frame with automatic frames on waits for a frame slot after a still spell too: the
// woken display side picks its grid up again rather than run the cycles it slept through.
TEST_F(core_test, present_frame_after_a_still_spell_waits_for_the_next_frame_slot_of_the_grid) {
  constexpr std::int64_t cycle = core::display_cycle_ns;
  sim.at(301 * cycle + 1, keys::press('k'));
  play([] {
    print_text("still", line_end::no);
    wait_for_character();
    note_time();
    present_frame();
    note_time();
  });
  EXPECT_EQ(g.times, (std::vector<std::int64_t>{301 * cycle + 1, 302 * cycle}));
}

TEST_F(core_test, emptying_loops_and_drains_never_wait) {
  sim.at(0, keys::press('q'));
  sim.at(0, keys::press('r'));
  sim.at(1 * seconds, keys::press('z'));
  play([] {
    for (int turn = 0; turn < 1000; ++turn) {  // the timed input's emptying loop
      int code = next_key_hit();
      read_key();
      bool done = code == 0 && read_key().empty();
      if (done && turn > 10) break;
    }
    note_time();
    print_text("drain", line_end::yes);
    while (!read_key().empty()) {
    }
    note_time();
    g.keys.push_back(wait_for_character());  // a waiting loop may rest between reads
    note_time();
  });
  EXPECT_EQ(g.times, (std::vector<std::int64_t>{0, 0, 1 * seconds}))
      << "the waiting loop ends at once when its key comes";
  EXPECT_EQ(g.keys, (std::vector<std::string>{"z"}));
}

TEST_F(core_test, end_program_discards_waiting_keys_and_takes_one_fresh_key) {
  sim.at(0, keys::press('a'));
  sim.at(0, keys::press('b'));
  sim.at(50 * ms, keys::press_modifier(scan::left_ctrl));
  sim.at(100 * ms, keys::press_extended(scan::up));
  result r = play([] {
    set_text_colours(2, 0);
    move_cursor(30, 40);
    print_text("old text on the bottom row", line_end::no);
    end_program();
  });
  EXPECT_EQ(r.program.exit_code, 0);
  EXPECT_EQ(r.program.cause, stop_cause::ended);
  EXPECT_EQ(r.ended_at_ns, 100 * ms);
  EXPECT_EQ(row_text(sim.final_page(), 30), "Press any key to continue" + std::string(55, ' '));
  EXPECT_EQ(sim.final_page().at(30, 1), (cell{'P', 2, 0}));
  EXPECT_EQ(sim.final_page().at(30, 79), (cell{' ', 2, 0}));
  EXPECT_EQ(sim.running_core(), nullptr);
}

TEST_F(core_test, end_program_turns_automatic_presentation_back_on) {
  sim.at(1 * seconds, keys::press('k'));
  play([] {
    print_text("last frame", line_end::no);
    present_frame();
    end_program();
  });
  EXPECT_EQ(row_text(sim.last_frame().page, 30).substr(0, 25), "Press any key to continue");
}

TEST_F(core_test, clock_runs_on_from_the_time_of_day_read_at_start_and_wraps_at_midnight) {
  simulated_platform late{86'399.990};
  g = run_state{};
  g.sim = &late;
  late.at(20 * ms, keys::press('a'));
  late.at(1020 * ms, keys::press('b'));
  g.body = [] {
    g.times.push_back(std::llround(clock_seconds(0.001) * 1000));
    wait_for_key();
    g.times.push_back(std::llround(clock_seconds(0.001) * 1000));
    wait_for_key();
    g.times.push_back(std::llround(clock_seconds(1) * 1000));
  };
  late.run(entry, 10 * seconds);
  EXPECT_EQ(g.times, (std::vector<std::int64_t>{86'399'990, 10, 1'000}));
}

TEST_F(core_test, clock_rounds_to_the_accuracy_and_never_gives_86400) {
  simulated_platform almost{86'399.9996};
  g = run_state{};
  g.body = [] { g.clock = clock_seconds(0.001); };
  almost.run(entry);
  EXPECT_EQ(g.clock, 0.0);
}

TEST_F(core_test, a_recorded_error_is_reported_at_the_next_operation_with_its_line) {
  static unsigned line = 0;
  sim.answer_errors({true, false});
  result r = play([] {
    line = __LINE__ + 1;
    move_cursor(31, 1);
    note_time();  // reported here, at the next operation
    print_text("after", line_end::no);
    char_text(256);
    clear_screen();  // declined: the program ends with exit code 1
    note_time();
  });
  ASSERT_EQ(sim.errors().size(), 2u);
  EXPECT_EQ(sim.errors()[0].number, errors::position_off_screen.number);
  EXPECT_EQ(sim.errors()[0].line, line);
  EXPECT_EQ(sim.errors()[0].operation, "move_cursor");
  EXPECT_EQ(sim.errors()[1].number, errors::character_code_out_of_range.number);
  EXPECT_EQ(r.program.exit_code, 1);
  EXPECT_EQ(r.program.cause, stop_cause::declined);
  EXPECT_EQ(row_text(sim.final_page(), 1).substr(0, 5), "after")
      << "the failed move did not act; the next print went on from row 1";
}

struct bad_call {
  const char* name;
  void (*call)();
  int number;
  friend std::ostream& operator<<(std::ostream& o, const bad_call& c) { return o << c.name; }
};

class refused_values : public core_test, public ::testing::WithParamInterface<bad_call> {};

TEST_P(refused_values, record_an_error_instead_of_acting) {
  static void (*call)() = nullptr;
  call = GetParam().call;
  play([] {
    print_text("kept", line_end::no);
    call();
    cursor_row();
  });
  ASSERT_EQ(sim.errors().size(), 1u);
  EXPECT_EQ(sim.errors()[0].number, GetParam().number);
  EXPECT_EQ(row_text(sim.final_page(), 1).substr(0, 4), "kept");
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(each_operation, refused_values, ::testing::Values(
  bad_call{"screen_mode", [] { set_screen_mode(320, 200, 256); }, errors::no_such_screen_mode.number},
  bad_call{"colour", [] { set_text_colours(16, 0); }, errors::colour_out_of_range.number},
  bad_call{"background", [] { set_text_colours(2, -1); }, errors::colour_out_of_range.number},
  bad_call{"row_0", [] { move_cursor(0, 1); }, errors::position_off_screen.number},
  bad_call{"column_81", [] { move_cursor(1, 81); }, errors::position_off_screen.number},
  bad_call{"page_2", [] { copy_page(0, 2); }, errors::no_such_page.number},
  bad_call{"picture", [] { print_formatted("none", {1}); }, errors::picture_without_field.number},
  bad_call{"rate", [] { limit_rate(0); }, errors::rate_out_of_range.number},
  bad_call{"accuracy", [] { clock_seconds(0); }, errors::accuracy_out_of_range.number},
  bad_call{"code", [] { char_text(-1); }, errors::character_code_out_of_range.number}),
  [](const auto& test) { return std::string(test.param.name); });
// clang-format on

TEST_F(core_test, pause_waits_for_the_next_press_and_swallows_it) {
  sim.at(10 * ms, keys::press_role(key_role::pause, scan::pause));
  sim.at(20 * ms, keys::release_role(key_role::pause, scan::pause));
  sim.at(50 * ms, keys::press('x'));  // ends the pause, reaches neither queue
  sim.at(60 * ms, keys::release('x'));
  sim.at(80 * ms, keys::press('y'));
  play([] {
    g.keys.push_back(wait_for_character());
    note_time();
    for (int k; (k = next_key_hit()) != 0;) g.codes.push_back(k);
  });
  EXPECT_EQ(g.keys, (std::vector<std::string>{"y"}));
  EXPECT_EQ(g.times, (std::vector<std::int64_t>{80 * ms}));
  EXPECT_EQ(g.codes, (std::vector<int>{-code_of_scan(scan::pause), -'x', 'y'}));
}

// The repeats of a held key are not the next key press: they neither end a pause nor start
// one, and a pause swallows them. Each script ends with a fresh 'y' at 150 ms.
key_event repeat(key_event e) {
  e.repeat = true;
  return e;
}

struct held_case {
  const char* name;
  std::function<void(simulated_platform&)> script;
  std::vector<std::string> keys;
  std::vector<int> codes;
  friend std::ostream& operator<<(std::ostream& o, const held_case& c) { return o << c.name; }
};

class held_keys : public core_test, public ::testing::WithParamInterface<held_case> {};

TEST_P(held_keys, neither_end_nor_start_a_pause) {
  GetParam().script(sim);
  sim.at(150 * ms, keys::press('y'));
  play([] {
    for (std::string k; k != "y";) g.keys.push_back(k = wait_for_character());
    note_time();
    for (int k; (k = next_key_hit()) != 0;) g.codes.push_back(k);
  });
  EXPECT_EQ(g.keys, GetParam().keys);
  EXPECT_EQ(g.times, (std::vector<std::int64_t>{150 * ms}));
  EXPECT_EQ(g.codes, GetParam().codes);
}

const int pause_code = code_of_scan(scan::pause);

INSTANTIATE_TEST_SUITE_P(
    each, held_keys,
    ::testing::Values(
        held_case{"pause_repeating_while_paused",
                  [](simulated_platform& s) {
                    s.at(10 * ms, keys::press_role(key_role::pause, scan::pause));
                    for (int when : {20, 30, 40})
                      s.at(when * ms, repeat(keys::press_role(key_role::pause, scan::pause)));
                    s.at(50 * ms, keys::release_role(key_role::pause, scan::pause));
                    s.at(100 * ms, keys::press('x'));  // fresh: ends the pause, swallowed
                    s.at(110 * ms, keys::release('x'));
                  },
                  {"y"},
                  {-pause_code, -'x', 'y'}},
        held_case{"a_letter_repeating_while_paused",
                  [](simulated_platform& s) {
                    s.at(0, keys::press('z'));
                    s.at(5 * ms, repeat(keys::press('z')));  // not paused: typed again
                    s.at(10 * ms, keys::press_role(key_role::pause, scan::pause));
                    s.at(15 * ms, keys::release_role(key_role::pause, scan::pause));
                    for (int when : {20, 30, 40}) s.at(when * ms, repeat(keys::press('z')));
                    s.at(50 * ms, keys::release('z'));
                    s.at(100 * ms, keys::press('x'));
                    s.at(110 * ms, keys::release('x'));
                  },
                  {"z", "z", "y"},
                  {'z', 'z', -pause_code, -'z', -'x', 'y'}},
        held_case{"pause_repeating_after_a_key_ended_the_pause",
                  [](simulated_platform& s) {
                    s.at(10 * ms, keys::press_role(key_role::pause, scan::pause));
                    s.at(20 * ms, keys::press('x'));
                    s.at(25 * ms, keys::release('x'));
                    for (int when : {30, 40, 50})
                      s.at(when * ms, repeat(keys::press_role(key_role::pause, scan::pause)));
                    s.at(60 * ms, keys::release_role(key_role::pause, scan::pause));
                  },
                  {"y"},
                  {-'x', -pause_code, 'y'}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(core_test, a_paused_program_does_not_run_on) {
  sim.at(0, keys::press_role(key_role::pause, scan::pause));
  sim.at(2 * seconds, keys::press_modifier(scan::left_shift));
  play([] {
    print_text("x", line_end::no);  // waits here, at the check between statements
    note_time();
  });
  EXPECT_EQ(g.times, (std::vector<std::int64_t>{2 * seconds}));
}

TEST_F(core_test, alt_enter_is_swallowed_but_its_release_is_queued) {
  sim.at(10 * ms, keys::press_role(key_role::alt_enter, scan::enter));
  sim.at(20 * ms, keys::release_role(key_role::alt_enter, scan::enter));
  sim.at(30 * ms, keys::press('a'));
  play([] {
    wait_for_key();
    note_time();
    for (int k; (k = next_key_hit()) != 0;) g.codes.push_back(k);
    g.keys.push_back(read_key());
    g.keys.push_back(read_key());
  });
  EXPECT_EQ(g.times, (std::vector<std::int64_t>{30 * ms}));
  EXPECT_EQ(g.codes, (std::vector<int>{-code_of_scan(scan::enter), 'a'}));
  EXPECT_EQ(g.keys, (std::vector<std::string>{"a", ""}));
}

struct stop_case {
  const char* name;
  std::function<void(simulated_platform&)> script;
  stop_cause cause;
  friend std::ostream& operator<<(std::ostream& o, const stop_case& c) { return o << c.name; }
};

class stops : public core_test, public ::testing::WithParamInterface<stop_case> {};

TEST_P(stops, end_the_program_in_any_wait_with_exit_code_0) {
  GetParam().script(sim);
  result r = play([] {
    wait_for_key();
    note_time();  // never reached
  });
  EXPECT_TRUE(g.times.empty());
  EXPECT_EQ(r.program.cause, GetParam().cause);
  EXPECT_EQ(r.program.exit_code, 0);
  EXPECT_EQ(r.ended_at_ns, 250 * ms);
}

// A loop of read_key alone waits with no time limit: the stop still ends it at once.
TEST_P(stops, end_a_loop_of_read_key_at_once) {
  GetParam().script(sim);
  result r = play([] {
    wait_for_character();
    note_time();  // never reached
  });
  EXPECT_TRUE(g.times.empty());
  EXPECT_EQ(r.program.cause, GetParam().cause);
  EXPECT_EQ(r.ended_at_ns, 250 * ms);
}

INSTANTIATE_TEST_SUITE_P(
    each, stops,
    ::testing::Values(stop_case{"closed", [](simulated_platform& s) { s.close_at(250 * ms); },
                                stop_cause::closed},
                      stop_case{"ctrl_break",
                                [](simulated_platform& s) {
                                  s.at(250 * ms, keys::press_role(key_role::brk, scan::pause));
                                },
                                stop_cause::broken},
                      stop_case{"ctrl_break_while_paused",
                                [](simulated_platform& s) {
                                  s.at(10 * ms, keys::press_role(key_role::pause, scan::pause));
                                  s.at(250 * ms, keys::press_role(key_role::brk, scan::pause));
                                },
                                stop_cause::broken}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(core_test, full_queues_drop_as_the_console_promises) {
  for (int i = 0; i < 10'000; ++i) sim.at(0, keys::press(static_cast<char>('a' + i % 26)));
  play([] {
    g.codes.push_back(next_key_hit());
    int n = 1;
    while (next_key_hit() != 0) ++n;
    g.codes.push_back(n);
    while (true) {
      std::string k = read_key();
      if (k.empty()) break;
      g.keys.push_back(k);
    }
  });
  EXPECT_EQ(g.codes[0], 'a' + (10'000 - 8191) % 26) << "the oldest codes were dropped";
  EXPECT_EQ(g.codes[1], 8191);
  ASSERT_EQ(g.keys.size(), 15u) << "later keys were lost";
  EXPECT_EQ(g.keys.front(), "a");
  EXPECT_EQ(g.keys.back(), "o");
}

}  // namespace
}  // namespace console
