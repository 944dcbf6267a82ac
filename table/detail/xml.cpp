/*
 * Streams a part from the zip through expat to a handler. parse_part gives each unpacked piece to
 * Parser::feed; expat calls back into ParserEvents, which passes the event on and then stops the
 * parser if the handler has set its failure. A false from feed goes back to the zip's reading, and
 * parse_part turns the outcome into one error or none.
 */
#include "table/detail/xml.hpp"

#include <expat.h>

#include <limits>
#include <type_traits>

namespace table::detail {

static_assert(std::is_same_v<XML_Char, char>, "expat built with XML_UNICODE");

// expat's callbacks, each handing its event to the parser's handler.
struct ParserEvents {
    static void XMLCALL start(void* data, const XML_Char* name, const XML_Char** attrs)
    {
        auto* self = static_cast<Parser*>(data);
        self->handler_.where = XML_GetCurrentByteIndex(self->parser_);
        self->handler_.start(local_name(name), Attributes(attrs));
        self->stop_if_failed();
    }
    static void XMLCALL end(void* data, const XML_Char* name)
    {
        auto* self = static_cast<Parser*>(data);
        self->handler_.where = XML_GetCurrentByteIndex(self->parser_);
        self->handler_.end(local_name(name));
        self->stop_if_failed();
    }
    static void XMLCALL text(void* data, const XML_Char* s, int len)
    {
        auto* self = static_cast<Parser*>(data);
        self->handler_.text(std::string_view(s, static_cast<std::size_t>(len)));
        self->stop_if_failed();
    }
    static void XMLCALL doctype(void* data, const XML_Char* /*name*/, const XML_Char* /*sysid*/,
                                const XML_Char* /*pubid*/, int /*has_internal_subset*/)
    {
        auto* self = static_cast<Parser*>(data);
        // The handler's failure stays unset here, so parse_part reports the part as damaged.
        self->stopped_ = true;
        XML_StopParser(self->parser_, XML_FALSE);
    }
};

// With no encoding named, expat finds it from the part's own bytes.
Parser::Parser(XmlHandler& handler) : handler_(handler), parser_(XML_ParserCreate(nullptr))
{
    XML_SetUserData(parser_, this);
    XML_SetElementHandler(parser_, ParserEvents::start, ParserEvents::end);
    XML_SetCharacterDataHandler(parser_, ParserEvents::text);
    // No part of a workbook has a document type; one that does is refused
    // before it can declare an entity.
    XML_SetStartDoctypeDeclHandler(parser_, ParserEvents::doctype);
}

Parser::~Parser()
{
    XML_ParserFree(parser_);
}

bool Parser::feed(std::string_view piece, bool last)
{
    // XML_Parse takes its length as an int, so a longer piece goes in steps of at most
    // 1,073,741,823 bytes. The loop runs once even for an empty piece, which is how feed({}, true)
    // tells expat that the document has ended.
    const std::size_t step = std::numeric_limits<int>::max() / 2;
    do {
        const std::string_view part = piece.substr(0, step);
        piece.remove_prefix(part.size());
        if (XML_Parse(parser_, part.data(), static_cast<int>(part.size()),
                      last && piece.empty() ? XML_TRUE : XML_FALSE) != XML_STATUS_OK) {
            return false;
        }
    } while (!piece.empty());
    return !stopped_;
}

void Parser::stop_if_failed()
{
    // expat may still make a callback after a stop, such as the end of an empty element; stopped_
    // keeps that from stopping it again.
    if (handler_.failure && !stopped_) {
        stopped_ = true;
        XML_StopParser(parser_, XML_FALSE);
    }
}

std::optional<WorkbookError> parse_part(Zip& zip, const std::string& name, std::size_t limit,
                                        XmlHandler& handler)
{
    Parser parser(handler);
    if (!parser.ok()) {
        return problem(WorkbookProblem::damaged, name);
    }
    bool parsed = true;
    const PartStatus status = zip.read(name, limit, [&](std::string_view piece) {
        parsed = parser.feed(piece, false);
        return parsed;
    });
    // The handler's reason comes first, since a parse it cut short would otherwise be reported as
    // damaged.
    if (handler.failure) {
        return handler.failure;
    }
    if (status == PartStatus::too_large) {
        return problem(WorkbookProblem::part_too_large, name);
    }
    // The closing feed runs only when all before it went well. It finds a document that breaks off
    // with elements still open, and may itself call the handler, so failure is tested once more.
    if (status != PartStatus::read || !parsed || !parser.feed({}, true) || handler.failure) {
        return handler.failure ? handler.failure : problem(WorkbookProblem::damaged, name);
    }
    return std::nullopt;
}

}  // namespace table::detail
