#pragma once

// The class program's options into a plan: the table of options
// (words/option_words.hpp) set up in CLI11, the arguments read by it, the
// choices of how to read and score the class read as the web page reads its
// fields (scoring::read_choices), and the files checked.  The help and the
// documents' list of the options come from the same table.

#include <string>
#include <variant>
#include <vector>

#include "class/plan.hpp"
#include "console/console.hpp"
#include "encoding/decode.hpp"
#include "words/language.hpp"

namespace truescore_class {

// The run that args ask for, for a console whose numbers, paths and windows
// it takes into account, speaking lang unless --lang says otherwise and
// reading a file that is not Unicode in legacy unless --encoding says
// otherwise; or why the options are refused.  Refusals come in one order,
// the first one found: the options as a whole, --lang, --max-input, the
// choices (in scoring::read_choices's order), then the files.
std::variant<Plan, Error> make_plan(const std::vector<std::string>& args, console::Console& con,
                                    words::Lang lang, encoding::Encoding legacy);

// The help in lang: its introduction, the options from the table with
// their defaults, the exit statuses.
std::string help_text(words::Lang lang);

// The documents' list of the options (docs/options.md): the table in
// English, then in Japanese, its defaults filled in as the help fills them.
std::string options_document();

}  // namespace truescore_class
