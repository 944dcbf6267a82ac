#pragma once

// The class program's run, over any console: options into a plan, then read,
// score and write, and one exit that gives the message and the status.
// main only wires the system console to it.

#include <string>
#include <string_view>
#include <vector>

#include "console/console.hpp"
#include "encoding/decode.hpp"
#include "words/language.hpp"

namespace truescore_class {

// Exit statuses.
inline constexpr int exit_done = 0;           // every examinee was scored and written
inline constexpr int exit_bad_input = 1;      // the file could not be read or scored; nothing written
inline constexpr int exit_usage = 2;          // an unknown option or a bad value
inline constexpr int exit_output_failed = 3;  // an output could not be written

// Runs the program with the given arguments (argv[1] on, UTF-8), speaking
// lang unless --lang says otherwise, reading a file that is not Unicode in
// legacy unless --encoding says otherwise.
int run(console::Console& con, const std::vector<std::string>& args, words::Lang lang = words::Lang::ja,
        encoding::Encoding legacy = encoding::Encoding::cp932);

// The language a run speaks: --lang's when it names one, else lang.
words::Lang language(const std::vector<std::string>& args, words::Lang lang);

// Every option the program takes ("--items", "-h", ...), as its parser
// knows them.
std::vector<std::string> option_names();

// Every text the program may write in lang, to check that a console can
// show it.
std::string all_texts(words::Lang lang);

}  // namespace truescore_class
