// Writes the documents' list of the options (docs/options.md) from the table
// of options, or checks that the file is what the table gives.
//
//   truescore_options_document FILE                    writes FILE
//   truescore_options_document --check FILE COMMAND    status 1, naming
//       COMMAND (the command that rewrites FILE), when FILE differs

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "class/options.hpp"

int main(int argc, char** argv)
{
    const std::string document = truescore_class::options_document();
    if (argc == 4 && std::string_view(argv[1]) == "--check") {
        std::ifstream in(argv[2], std::ios::binary);
        const std::string found{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        if (found == document) {
            return 0;
        }
        std::fprintf(stderr,
                     "%s is not what the table of options (words/option_words.hpp) gives.\n"
                     "Rewrite it with: %s\n",
                     argv[2], argv[3]);
        return 1;
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: truescore_options_document FILE | --check FILE COMMAND\n");
        return 2;
    }
    std::ofstream out(argv[1], std::ios::binary);
    out << document;
    out.close();
    if (!out) {
        std::fprintf(stderr, "%s could not be written.\n", argv[1]);
        return 1;
    }
    return 0;
}
