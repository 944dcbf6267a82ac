#pragma once

// Files handed to a C library that opens them by name with fopen and
// writes numbers with the C library's formatting (libxlsxwriter): the name
// it can open, and the C locale while it writes.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace files {

// The name by which a C library's fopen finds the existing file path.
//
// On Windows, built with MinGW-w64, fopen takes names in the ANSI code page
// (932 on Japanese Windows): the name is the path as it is when every
// character has a form there (or the code page is UTF-8), else its short
// (8.3) form, which is ASCII where the volume keeps short names.  Elsewhere
// it is the path's own bytes.
//
// Guarantees: nothing rather than a name that leads somewhere else; a name
// given names path itself (not a look-alike by best-fit conversion).
// Assumes: path exists, when it is beyond the code page (short names exist
// only for existing files).
std::optional<std::string> library_file_name(const std::filesystem::path& path);

// The C locale for the calling thread while the scope lives, for C
// libraries that write numbers with snprintf, which follows the thread's
// locale: 0.5 stays "0.5" under a German locale.
//
// Guarantees: the thread's locale is restored when the scope ends; other
// threads are not touched.  If the C locale cannot be made (no memory), the
// scope changes nothing.  On Windows it changes nothing: there the C
// library's numbers are taken as they come.
// Assumes: the scope ends on the thread that began it, and locale scopes on
// one thread end in the reverse order of their beginnings.
class CLocaleScope {
public:
    CLocaleScope();
    ~CLocaleScope();
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    struct Locales;
    std::unique_ptr<Locales> locales_;
};

}  // namespace files
