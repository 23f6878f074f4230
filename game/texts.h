// The texts of the game's screens, exactly as the player reads them.
#pragma once

#include <array>

namespace game::texts {

// The introduction: rows 1 to 7.
inline constexpr std::array<const char*, 7> introduction = {
    "",
    "",
    "After a late night of playing video games and watching reruns of Night Court.",
    "You wanted to call in sick and not wanting to waste a day just on staying up",
    "late. So with no one in sight, you decided why not make yourself a cup of",
    "coffee. Maybe this will keep you up long enough until your second wind kicks",
    "in. Besides, whats the worse that can happen in making a cup of coffee?",
};

// The title screen: row 3 is 56 spaces, rows 4 to 16 the banner, row 18 the hint.
inline constexpr const char* title_spacer =
    "                                                        ";
// draw_title_screen prints these with one print_line each, right after the spacer, so the 13
// entries fill rows 4 to 16; each doubled backslash prints as one.
inline constexpr std::array<const char*, 13> title_banner = {
    "   /~~~~~~~~/|",
    "   / /######/ / |",
    "  / /______/ /  |",
    " ============ /||",
    " |__________|/ ||        Halvane",
    "  |\\__,,__/    ||        Version 1.4",
    "  | __,,__     ||        Written by",
    "  |_\\====/%____||        the Halvane team",
    "  | /~~~~\\ %  / |",
    " _|/      \\%_/  |",
    "| |        | | /",
    "|__\\______/__|/",
    "~~~~~~~~~~~~~~",
};
// Printed on row 18, after an empty print_line on row 17.
inline constexpr const char* title_hint = "If you are stuck just type HELP.";

// Printed with no line end, so read_timed_line reads the cursor just after it and redraws the
// typed echo from that column on every pass.
inline constexpr const char* prompt = "> ";

// The countdown on row 2 from column 32: minutes, then seconds to the millisecond.
inline constexpr const char* countdown_picture = " ###:##.###";

// time_out_ending prints the empty entry with print_text alone and the others with print_line.
inline constexpr std::array<const char*, 5> time_out = {
    "The coffee isn't ready yet, your boss walks in, and looks at you like an",
    "idoit. -What, you don't know how to make a cup of coffee? That's it, pack",
    "up your things, you are fired.-",
    "",
    "Well, now your out of a job and still no coffee. Tough luck...",
};

// show_help prints each row with a line end; after the last row it waits for one key event, drains
// the buffer, then waits for a fresh key.
inline constexpr std::array<const char*, 10> help = {
    "HERE ARE SOME BASIC COMMANDS THAT CAN BE USED IN THE GAME...",
    "",
    "EXAMINE (OBJECT)             - EXAMINE AN OBJECT",
    "USE (OBJECT)                 - USE AN OBJECT",
    "INVENTORY                    - VIEW YOUR INVENTORY",
    "DRINK                        - DRINK COFFEE",
    "HELP                         - VIEW THIS SCREEN",
    "END                          - END GAME",
    "",
    "PRESS ANY KEY...",
};

// show_inventory prints this heading, a blank line, then each of the four item lines below only
// while its flag equals 1.
inline constexpr const char* inventory_heading = "INVENTORY...";
inline constexpr const char* water = "A cup cold water.";
inline constexpr const char* pouch =
    "A pouch serving pouch of fine ground up Columbian coffee beans.";
inline constexpr const char* maker = "A single cup coffee maker.";
inline constexpr const char* mug = "A run of the mill white mug.";
// Printed by show_inventory after a blank line; the help screen carries the same words as its own
// last row.
inline constexpr const char* press_any_key = "PRESS ANY KEY...";

// show_story prints each of the four story arrays on a cleared screen, one line at a time, then
// holds it until a fresh key. Each array's size is its line count: an initializer with fewer lines
// would leave null entries for the printing loop.
inline constexpr std::array<const char*, 1> pour_water = {
    "You pour the cup of water into the coffee maker.",
};
inline constexpr std::array<const char*, 1> put_coffee = {
    "You open the pouch and pour it's contents into the tray.",
};
inline constexpr std::array<const char*, 2> place_cup = {
    "You place the white mug on the traybe able to reach someone on this thing?",
    "But probably not, since no one's around for at least thirty miles or so.",
};
inline constexpr std::array<const char*, 3> make_coffee = {
    "With everything where it's suppose to be, you stand back, and listen as the",
    "coffee maker makes you the perfect cup of coffee. The smell fills the room",
    "and a sense of excitement overcomes you. It's almost ready...",
};

// win_ending prints these with print_line, then an empty line, win_thanks and win_title, before
// one key ends the program.
inline constexpr std::array<const char*, 4> win_story = {
    "You smell the aroma coming from the cup and as you take this is in.",
    "You place your lips over the rim and take a sip. Finally the rich",
    "taste of the hot coffee begins to wake you up. Finally the start",
    "to the perfect day.",
};
inline constexpr const char* win_thanks = "Thank you for playing.";
inline constexpr const char* win_title = "Halvane V1.4";

}  // namespace game::texts
