// Writes the page's texts (page_texts_json) to the file named by its one
// argument, for web/inline.cmake to put into the page.

#include <cstdio>
#include <string>

#include "web/page_texts.hpp"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: truescore_page_texts OUTPUT.json\n", stderr);
        return 2;
    }
    const std::string json = web::page_texts_json() + "\n";
    std::FILE* out = std::fopen(argv[1], "wb");
    if (out == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    const bool written = std::fwrite(json.data(), 1, json.size(), out) == json.size();
    if (std::fclose(out) != 0 || !written) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
