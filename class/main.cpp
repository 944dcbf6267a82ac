// truescore-class: a whole class's true-score estimates from the CSV file a
// spreadsheet saves, every figure the dialogue's own.

#include "class_run.hpp"
#include "console.hpp"

int main(int argc, char** argv)
{
    const auto con = console::open_system_console(truescore_class::all_texts());
    return truescore_class::run(*con, con->arguments(argc, argv));
}
