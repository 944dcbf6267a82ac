// truescore-class: a whole class's true-score estimates from the CSV file a
// spreadsheet saves, every figure the dialogue's own.

#include <string>
#include <vector>

#include "class/class_run.hpp"
#include "console/console.hpp"

int main(int argc, char** argv)
{
    // The language is known before the console opens, so that the console
    // checks the texts it will show; --lang's values are ASCII, the same in
    // any code page.
    const std::vector<std::string> raw(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0));
    const words::Lang lang = truescore_class::language(raw, words::language_of(console::user_language()));
    const auto con = console::open_system_console(truescore_class::all_texts(lang));
    return truescore_class::run(*con, con->arguments(argc, argv), lang, console::legacy_encoding());
}
