/*
 * Runs one dialogue on the system console and returns its exit status.
 */
#include "console/console.hpp"
#include "dialogue/dialogue.hpp"

int main()
{
    const auto con = console::open_system_console(truescore::all_texts());
    return truescore::run_dialogue(*con);
}
