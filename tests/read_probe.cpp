// Reads the file named by its argument with files::read_file and says what
// came of it: "read <bytes>", or the reason it could not.  The files tests
// run it as another user.

#include <cstdio>
#include <string>
#include <variant>

#include "files/reason.hpp"
#include "files/whole_file.hpp"

int main(int argc, char** argv)
{
    if (argc != 2) {
        return 2;
    }
    const auto read = files::read_file(argv[1]);
    if (const std::string* bytes = std::get_if<std::string>(&read)) {
        std::printf("read %zu\n", bytes->size());
        return 0;
    }
    const char* name = "other";
    switch (files::reason_of(std::get<files::ReadFailure>(read).error)) {
        case files::Reason::not_found:
            name = "not_found";
            break;
        case files::Reason::permission_denied:
            name = "permission_denied";
            break;
        case files::Reason::is_a_folder:
            name = "is_a_folder";
            break;
        case files::Reason::no_space:
            name = "no_space";
            break;
        case files::Reason::read_only:
            name = "read_only";
            break;
        case files::Reason::too_large:
            name = "too_large";
            break;
        case files::Reason::other:
            break;
    }
    std::printf("%s\n", name);
    return 0;
}
