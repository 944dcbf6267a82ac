#pragma once

#include <istream>
#include <memory>
#include <ostream>

#include "codec.hpp"
#include "console.hpp"

namespace console {

// text with each "\n" written as "\r\n".
std::string with_crlf(std::string_view text);

// A console over byte streams: input and output in the codec's encoding,
// diagnostics on a separate stream.  With crlf, line breaks are written as
// CRLF.  The streams must outlive the console.
class StreamConsole final : public Console {
public:
    StreamConsole(std::istream& in, std::ostream& out, std::ostream& err, NumberFormat numbers,
                  std::unique_ptr<const Codec> codec = std::make_unique<Utf8Codec>(), bool crlf = false);

    void write(std::string_view text) override;
    void report(std::string_view line) override;
    LineStatus read_line(std::string& line) override;
    const NumberFormat& numbers() const override;

private:
    void put(std::ostream& to, std::string_view text);

    std::istream& in_;
    std::ostream& out_;
    std::ostream& err_;
    NumberFormat numbers_;
    std::unique_ptr<const Codec> codec_;
    bool crlf_;
};

}  // namespace console
