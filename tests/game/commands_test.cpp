// The word table: which typed commands get which answer.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "tests/game/game_session.h"

namespace game_test {
namespace {

// The screens a typed command can bring up. The value none means nothing matched, and only a fresh
// prompt shows.
enum class answer {
  quit,
  help,
  inventory,
  pour_water,
  put_coffee,
  place_cup,
  make_coffee,
  win,
  none
};

struct word_case {
  std::string typed;
  answer expected;
};

// Lets gtest name a failing case by the typed text and the answer's number.
void PrintTo(const word_case& c, std::ostream* os) {
  *os << '"' << c.typed << "\" -> answer " << static_cast<int>(c.expected);
}

// What the player sees 300 ms after the Enter of the command; the countdown at the prompt is
// taken from `page`, as long as it is one.
rows screen_for(answer a, const std::string& typed, const console::page_cells& page) {
  // Builds the expected rows. For quit, the typed text is expected upper-cased on the title rows,
  // followed by the end prompt; most other answers expect fixed rows.
  switch (a) {
    case answer::quit: {
      std::string echo;
      // Cast to unsigned char because toupper on a negative char value is undefined.
      for (char ch : typed) echo += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
      return with_end_prompt(title_rows_counting(page, echo));
    }
    case answer::help:
      return help_rows();
    case answer::inventory:
      return inventory_rows();
    case answer::pour_water:
      return {{1, "You pour the cup of water into the coffee maker."}};
    case answer::put_coffee:
      return {{1, "You open the pouch and pour it's contents into the tray."}};
    case answer::place_cup:
      return {{1, "You place the white mug on the traybe able to reach someone on this thing?"},
              {2, "But probably not, since no one's around for at least thirty miles or so."}};
    case answer::make_coffee:
      return {{1, "With everything where it's suppose to be, you stand back, and listen as the"},
              {2, "coffee maker makes you the perfect cup of coffee. The smell fills the room"},
              {3, "and a sense of excitement overcomes you. It's almost ready..."}};
    case answer::win:
      return win_rows();
    case answer::none:
      return title_rows_counting(page);  // a fresh prompt
  }
  // Reached only for a value outside the listed enumerators.
  return {};
}

std::string lower(std::string s) {
  for (char& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return s;
}

// Alternates lower and upper case over letters only, so spaces do not reset it: MAKE COFFEE
// becomes mAkE cOfFeE.
std::string mixed(std::string s) {
  bool up = false;
  for (char& ch : s) {
    if (std::isalpha(static_cast<unsigned char>(ch))) {
      ch = static_cast<char>(up ? std::toupper(static_cast<unsigned char>(ch))
                                : std::tolower(static_cast<unsigned char>(ch)));
      up = !up;
    }
  }
  return s;
}

std::vector<word_case> word_cases() {
  const std::vector<std::pair<std::vector<std::string>, answer>> table = {
      {{"END", "QUIT", "EXIT", "Q"}, answer::quit},
      {{"HELP", "H"}, answer::help},
      {{"INVENTORY", "INV", "ITEMS", "I"}, answer::inventory},
      {{"POUR WATER INTO COFFEE MAKER"}, answer::pour_water},
      {{"PUT COFFEE INTO COFFEE MAKER"}, answer::put_coffee},
      {{"PLACE CUP ON TRAY"}, answer::place_cup},
      {{"MAKE COFFEE"}, answer::make_coffee},
      {{"DRINK COFFEE"}, answer::win},
  };
  std::vector<word_case> cases;
  // Each of the 15 phrases gives four cases: as written, lower case, mixed case, and mixed case
  // with two spaces before and three after.
  for (const auto& [phrases, a] : table) {
    for (const std::string& p : phrases) {
      cases.push_back({p, a});
      cases.push_back({lower(p), a});
      cases.push_back({mixed(p), a});
      cases.push_back({"  " + mixed(p) + "   ", a});
    }
  }
  // These 20 near misses must all match nothing. They include empty input, extra words, doubled
  // inner spaces and phrase parts, since only the whole phrase with its outer spaces trimmed
  // counts.
  for (const char* p : {"",
                        "   ",
                        "QUIT GAME",
                        "HELP ME",
                        "INVENTORY LIST",
                        "MAKE  COFFEE",
                        "MAKE COFFEE NOW",
                        "POUR WATER",
                        "PUT COFFEE",
                        "PLACE CUP",
                        "COFFEE",
                        "DRINK",
                        "DRINK  COFFEE",
                        "DRINK THE COFFEE",
                        "EXAMINE MUG",
                        "EXAMINE",
                        "USE MUG",
                        "USE",
                        "QQ",
                        "HE LP"}) {
    cases.push_back({p, answer::none});
  }
  return cases;
}

class word_table : public ::testing::TestWithParam<word_case> {};

TEST_P(word_table, answers_the_whole_phrase_in_any_case_with_spaces_around_it) {
  const word_case& c = GetParam();
  session s;
  s.take_introduction();
  s.command(c.typed);
  // The look is taken right after the command, and its page is read only after play has run the
  // session.
  int answer_look = s.look();
  s.play();
  const console::page_cells& page = s.page(answer_look);
  EXPECT_TRUE(shows(page, screen_for(c.expected, c.typed, page)));
}

INSTANTIATE_TEST_SUITE_P(commands, word_table, ::testing::ValuesIn(word_cases()));

// Each command shows its one screen, and the same command twice shows it twice.
TEST(commands, same_command_twice_gets_the_same_answer) {
  session s;
  s.take_introduction();
  // After each answer a key returns to the title screen. The second make coffee must bring the
  // same three rows, and the key after it the prompt again.
  s.command("make coffee");
  int first = s.look();
  s.key();
  s.command("make coffee");
  int second = s.look();
  s.key();
  int back = s.look();
  s.play();
  // The typed text is empty here because only quit uses it.
  EXPECT_TRUE(shows(s.page(first), screen_for(answer::make_coffee, "", s.page(first))));
  EXPECT_TRUE(shows(s.page(second), screen_for(answer::make_coffee, "", s.page(second))));
  EXPECT_TRUE(shows(s.page(back), title_rows_counting(s.page(back))));
}

}  // namespace
}  // namespace game_test
