// When each frame of a whole game appears, and what it shows: the frame times and contents of
// two scripted games, compared with the golden lists in tests/game/golden. The lists were taken
// from a display side that ran every cycle of its grid; a display side that sleeps while it has
// nothing to do must show the same frames at the same times.
//
// On a mismatch the frames of the run are written to <name>.actual in the working folder, in
// the golden file's form, for a diff.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

#include "game/game.h"
#include "tests/game/game_session.h"

namespace game_test {
namespace {

namespace keys = sim::keys;
namespace scan = console::scan;

// One line a frame: its serial, the virtual time it was built and a digest of its cells.
std::string frame_line(const console::frame& f) {
  std::uint64_t h = 14'695'981'039'346'656'037u;  // FNV-1a
  for (const console::cell& c : f.page.cells) {
    for (std::uint8_t byte : {c.ch, c.fg, c.bg}) {
      h = (h ^ byte) * 1'099'511'628'211u;
    }
  }
  std::ostringstream line;
  line << f.serial << ' ' << f.built_at_ns << ' ' << std::hex << h << '\n';
  return line.str();
}

std::string golden(const std::string& name) {
  std::ifstream in(std::string(GOLDEN_DIR) + "/" + name);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

void expect_frames(const std::string& name, const std::string& frames) {
  const std::string expected = golden(name);
  EXPECT_FALSE(expected.empty()) << "no golden list " << name;
  if (frames != expected) {
    std::ofstream(name + ".actual") << frames;
    ADD_FAILURE() << "the frames differ from " << name << "; this run's are in " << name
                  << ".actual";
  }
}

// Every screen of the game once: the introduction, the prompt with typing and Backspace, the
// help screen's two waits, the inventory, a coffee screen, a pause at the prompt and the end
// prompt after QUIT.
TEST(frame_times, a_whole_game_shows_the_same_frames_at_the_same_times) {
  session s;
  std::string frames;
  s.platform().on_frame([&](const console::frame& f) { frames += frame_line(f); });
  s.take_introduction();
  s.wait(400 * ms);
  s.command("HELP");
  s.key();
  s.key();
  s.command("INVENTORY");
  s.key();
  s.command("MAKE COFFEE");
  s.key();
  s.type("AB\b\b");
  s.event(keys::press_role(console::key_role::pause, scan::pause));
  s.wait(700 * ms);
  s.key('z');
  s.command("QUIT");
  s.key();
  const sim::result r = s.play();
  EXPECT_TRUE(ended_with_exit_code_0(r));
  expect_frames("whole_game.frames", frames);
}

// Keys that land exactly on display cycles and frame slots, where a change of page 0 and the
// cycle that would show it fall at the same moment.
TEST(frame_times, keys_on_the_display_grid_show_the_same_frames_at_the_same_times) {
  sim::simulated_platform p;
  std::string frames;
  p.on_frame([&](const console::frame& f) { frames += frame_line(f); });
  const std::int64_t cycle = console::core::display_cycle_ns;
  std::int64_t t = 6 * cycle;  // a frame slot
  p.tap(t, ' ');
  for (char c : std::string("HELP\r")) {
    t += 5 * cycle;  // odd cycles and slots in turn
    p.tap(t, c, 2 * cycle);
  }
  t += 20 * cycle;
  p.tap(t, 'x', cycle);  // the help screen's first wait
  t += 13 * cycle;
  p.tap(t, 'x', cycle);  // its second
  for (char c : std::string("QUIT\r")) {
    t += 4 * cycle;
    p.tap(t, c, cycle);
  }
  t += 30 * cycle;
  p.tap(t, 'x', cycle);
  const sim::result r = p.run(game::run_game, t + 10 * seconds);
  EXPECT_TRUE(ended_with_exit_code_0(r));
  expect_frames("grid_keys.frames", frames);
}

}  // namespace
}  // namespace game_test
