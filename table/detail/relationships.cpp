/*
 * Follows an .xlsx package from its root relationships to the parts needed to read one sheet.
 * find_workbook comes first in both public functions, because the workbook's path is what locates
 * its sheet list and its own relationships. One handler gathers relationships and another the
 * sheets, and related_part joins the two by turning a sheet's relationship id, or a kind of part,
 * into a path through resolve. Problems come back as a WorkbookError, and nothing means success.
 */
#include "table/detail/relationships.hpp"

#include <algorithm>
#include <iterator>
#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "encoding/names.hpp"
#include "table/detail/xml.hpp"

namespace table::detail {

namespace {

// One relationship as written in the XML: target is still relative to the folder of the part that
// holds it, until resolve makes it a zip path.
struct Relationship {
    std::string id;
    std::string type;
    std::string target;
};

class RelationshipsHandler : public XmlHandler {
public:
    std::vector<Relationship> relationships;

    void start(std::string_view name, const Attributes& attrs) override
    {
        // An external target is no path in the zip, so it is dropped here and later lookups by id
        // or type cannot pick it.
        if (name != "Relationship" || attrs["TargetMode"].value_or("") == "External") {
            return;
        }
        // A missing attribute becomes an empty string and not an error, so the lookups have to
        // cope with empty fields.
        relationships.push_back({std::string(attrs["Id"].value_or("")),
                                 std::string(attrs["Type"].value_or("")),
                                 std::string(attrs["Target"].value_or(""))});
    }
    void end(std::string_view /*name*/) override {}
};

// The part a relationship's target names, from the folder of the part
// that holds it ("xl/"): "worksheets/sheet1.xml" is "xl/worksheets/sheet1.xml",
// "/xl/styles.xml" is "xl/styles.xml", ".." goes up.
std::string resolve(std::string_view folder, std::string_view target)
{
    std::string path = target.starts_with('/') ? std::string() : std::string(folder);
    if (target.starts_with('/')) {
        target.remove_prefix(1);
    }
    // Takes one step between slashes at a time. From "xl/worksheets/", the target "../styles.xml"
    // first cuts the path to "xl/", then adds "styles.xml".
    while (!target.empty()) {
        const std::size_t slash = target.find('/');
        const std::string_view step = target.substr(0, slash);
        // After the last step target is empty, which ends the loop and tells the code below that
        // no slash is to follow.
        target = slash == std::string_view::npos ? std::string_view() : target.substr(slash + 1);
        if (step == "..") {
            // A ".." with nothing left to go up from is ignored, so the path cannot climb above
            // the root of the zip.
            if (!path.empty()) {
                // The path ends in a slash here, so that goes first; otherwise rfind would find it
                // and nothing would be removed. "xl/worksheets/" becomes "xl/worksheets", then
                // "xl/"; "xl/" becomes "xl", then empty.
                path.pop_back();
                path.erase(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
            }
        } else if (!step.empty() && step != ".") {
            // Empty and "." steps add nothing, so "a//./b" gives "a/b".
            path += step;
            // Only a step with more after it gets a slash, so the finished path ends in the bare
            // file name.
            if (!target.empty()) {
                path += '/';
            }
        }
    }
    return path;
}

// Keeps the trailing slash, since resolve appends to the folder directly: "xl/workbook.xml" gives
// "xl/", and a part at the root gives an empty folder.
std::string folder_of(const std::string& part)
{
    const std::size_t slash = part.rfind('/');
    return slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
}

// Reads the relationships of a part into handler: "xl/workbook.xml" has
// "xl/_rels/workbook.xml.rels"; a part without that part has none.
std::optional<WorkbookError> read_relationships(Zip& zip, const std::string& part,
                                                const WorkbookLimits& limits, RelationshipsHandler& handler)
{
    // An empty part stands for the package itself: with no slash in it, the name comes out as
    // "_rels/.rels".
    const std::size_t slash = part.rfind('/');
    const std::string rels = slash == std::string::npos
                                 ? "_rels/" + part + ".rels"
                                 : part.substr(0, slash + 1) + "_rels/" + part.substr(slash + 1) + ".rels";
    // Having no relationships is no error: handler stays empty, and the caller decides whether it
    // can do without them.
    if (!zip.has(rels)) {
        return std::nullopt;
    }
    return parse_part(zip, rels, limits.part_bytes, handler);
}

// Compares only the last segment of the type's URI, so that differing prefixes before it do not
// matter. The slash has to stand right before kind: "styles" matches "x/styles" but not
// "x/mystyles". The size test comes first because it keeps the index below from wrapping under
// zero.
bool type_is(const Relationship& r, std::string_view kind)
{
    return r.type.size() > kind.size() && r.type.ends_with(kind) &&
           r.type[r.type.size() - kind.size() - 1] == '/';
}

// Which field of a relationship related_part compares with its key.
enum class Match { id, type };

// The part of the first relationship whose id is key, or whose type is of
// the kind key, from folder; or nothing.
std::string related_part(const std::vector<Relationship>& relationships, const std::string& folder,
                         Match match, std::string_view key)
{
    for (std::size_t i = 0; i < relationships.size(); ++i) {
        const Relationship& r = relationships[i];
        if (match == Match::id ? r.id == key : type_is(r, key)) {
            return resolve(folder, r.target);
        }
    }
    return {};
}

// A sheet as the workbook lists it; its position in the vector is its place in the workbook, which
// find_sheet counts on when choosing by number.
struct SheetEntry {
    std::string name;
    std::string id;  // the relationship that names its part
};

class WorkbookHandler : public XmlHandler {
public:
    std::vector<SheetEntry> sheets;

    void start(std::string_view name, const Attributes& attrs) override
    {
        if (name == "sheet") {
            sheets.push_back(
                {std::string(attrs["name"].value_or("")), std::string(attrs["id"].value_or(""))});
        }
    }
    void end(std::string_view /*name*/) override {}
};

// Which zip this is when it holds no workbook.
WorkbookError not_a_workbook(Zip& zip)
{
    // An OpenDocument file names its kind in a small part called "mimetype", so 256 bytes are
    // enough. If that read ends in any status but read, the answer is the general not_a_workbook.
    std::string mimetype;
    const PartStatus status = zip.read("mimetype", 256, [&](std::string_view piece) {
        mimetype += piece;
        return true;
    });
    if (status == PartStatus::read &&
        mimetype.starts_with("application/vnd.oasis.opendocument.spreadsheet")) {
        return problem(WorkbookProblem::ods);
    }
    return problem(WorkbookProblem::not_a_workbook);
}

// The workbook's part: the package's office document.
std::optional<WorkbookError> find_workbook(Zip& zip, const WorkbookLimits& limits, std::string& part)
{
    // part has to come in empty, as it is assigned only on a match. A zip without "_rels/.rels"
    // leaves package empty, so part stays empty and the check below reports it.
    RelationshipsHandler package;
    if (auto e = read_relationships(zip, "", limits, package)) {
        return e;
    }
    for (const Relationship& r : package.relationships) {
        if (type_is(r, "officeDocument")) {
            part = resolve("", r.target);
        }
    }
    // The part has to be XML and present in the zip; a target like "xl/workbook.bin" is turned
    // down here.
    if (part.empty() || !part.ends_with(".xml") || !zip.has(part)) {
        return not_a_workbook(zip);
    }
    return std::nullopt;
}

// Only A to Z are folded, byte by byte, so letters outside ASCII have to match exactly. The sizes
// are compared first because std::equal reads as many bytes of b as a has.
bool same_ascii_case(std::string_view a, std::string_view b)
{
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

// The sheet chosen: by its name, else (ASCII letters in any case) by it,
// else by it as column names are compared (encoding::fold_name: widths,
// white space; then ASCII letters in any case), else by its number (its
// digits as typed or full-width).  The first sheet that matches in the
// earliest of these ways.
std::optional<std::size_t> find_sheet(const std::vector<SheetEntry>& sheets, const SheetChoice& choice)
{
    if (!choice.sheet) {
        return sheets.empty() ? std::nullopt : std::optional<std::size_t>(0);
    }
    const std::string& wanted = *choice.sheet;
    // Each way of matching runs over all the sheets before the next, looser one starts. With
    // sheets "data" and "Data", asking for "Data" gives the second, though the first matches in
    // another case.
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        if (sheets[i].name == wanted) {
            return i;
        }
    }
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        if (same_ascii_case(sheets[i].name, wanted)) {
            return i;
        }
    }
    const std::string folded = encoding::fold_name(wanted);
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        // An empty folded name matches no sheet here, even one whose own name folds to nothing.
        if (!folded.empty() && same_ascii_case(encoding::fold_name(sheets[i].name), folded)) {
            return i;
        }
    }
    // Tried last, so a sheet named "2" wins over the second sheet. With three sheets, "3" gives
    // index 2, while "0" and "4" give nothing.
    if (const std::optional<std::size_t> n = whole_number(folded); n && *n >= 1 && *n <= sheets.size()) {
        return *n - 1;
    }
    return std::nullopt;
}

}  // namespace

std::optional<WorkbookError> find_sheet_names(Zip& zip, const WorkbookLimits& limits,
                                              std::vector<std::string>& names)
{
    std::string workbook;
    if (auto e = find_workbook(zip, limits, workbook)) {
        return e;
    }
    WorkbookHandler sheets;
    if (auto e = parse_part(zip, workbook, limits.part_bytes, sheets)) {
        return e;
    }
    // The names are moved out, as sheets is local and ends here. Nothing is added to names before
    // this point, so an error leaves it as it came.
    std::transform(sheets.sheets.begin(), sheets.sheets.end(), std::back_inserter(names),
                   [](SheetEntry& s) { return std::move(s.name); });
    return std::nullopt;
}

std::optional<WorkbookError> find_parts(Zip& zip, const SheetChoice& choice, const WorkbookLimits& limits,
                                        WorkbookParts& parts)
{
    // Writes parts.workbook at once, so that field can be filled even when a later step returns an
    // error.
    if (auto e = find_workbook(zip, limits, parts.workbook)) {
        return e;
    }
    WorkbookHandler sheets;
    if (auto e = parse_part(zip, parts.workbook, limits.part_bytes, sheets)) {
        return e;
    }
    RelationshipsHandler related;
    if (auto e = read_relationships(zip, parts.workbook, limits, related)) {
        return e;
    }
    const std::vector<Relationship>& relationships = related.relationships;
    // The workbook's targets are relative to its own folder, not to the root of the zip.
    const std::string folder = folder_of(parts.workbook);
    const std::optional<std::size_t> chosen = find_sheet(sheets.sheets, choice);
    if (!chosen) {
        // Carries the name asked for and all the sheets' names, so that the caller can show what
        // there was to choose from.
        WorkbookError e = problem(WorkbookProblem::no_sheet, choice.sheet.value_or(""));
        for (const SheetEntry& s : sheets.sheets) {
            e.sheets.push_back(s.name);
        }
        return e;
    }
    const SheetEntry& sheet = sheets.sheets[*chosen];
    parts.sheet_name = sheet.name;
    parts.sheet = related_part(relationships, folder, Match::id, sheet.id);
    if (parts.sheet.empty()) {
        return problem(WorkbookProblem::damaged, parts.workbook);
    }
    // Styles (which numbers are dates) and shared strings, where there are any.
    parts.styles = related_part(relationships, folder, Match::type, "styles");
    // A relationship may name a part the zip does not hold. Clearing the path makes that the same
    // as having no such relationship; for shared strings below, read_shared_strings then returns
    // without reading.
    if (!parts.styles.empty() && !zip.has(parts.styles)) {
        parts.styles.clear();
    }
    parts.shared_strings = related_part(relationships, folder, Match::type, "sharedStrings");
    if (!parts.shared_strings.empty() && !zip.has(parts.shared_strings)) {
        parts.shared_strings.clear();
    }
    return std::nullopt;
}

}  // namespace table::detail
