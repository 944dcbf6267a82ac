#pragma once

// A class's records read into examinees: the columns chosen from the first
// records, then every examinee's id, score as written, score and item
// scores, in file order.  What is wrong with a cell is noted as it is met.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "estimate/item_cells.hpp"
#include "estimate/ranks.hpp"
#include "number_text/format.hpp"
#include "scoring/detail/cell_reader.hpp"
#include "scoring/detail/columns.hpp"
#include "scoring/detail/score_column.hpp"
#include "scoring/detail/layout.hpp"
#include "scoring/scoring.hpp"
#include "table/csv.hpp"
#include "table/shared_work.hpp"

namespace scoring {

// The examinees of a class as read, unranked: one entry per data record, in
// file order.
struct Examinees {
    bool has_id = false;
    std::string id_header;  // the header's text of the id column, or empty
    TextColumn ids;
    TextColumn score_texts;
    std::vector<std::optional<double>> scores;
    // The scores sorted (estimate::sorted_keys), one run per part of the
    // file that was sorted on its own; none where they are not sorted yet.
    std::vector<std::vector<estimate::Keyed>> sorted_runs;
    // Every examinee's item scores, row by row, where items were chosen:
    // nothing for a blank item left missing, 0 for one scored 0.
    estimate::ItemCells item_cells;
    // With a key (Choices::keyed): each examinee's answer to each item, row
    // by row, a byte per cell (0: omitted, c: answer_options[item][c - 1]);
    // each item's answers, those met and its keys, in answer_form sorted by
    // their bytes; and its correct answers.  item_cells then hold the
    // answers scored, 1 for a correct one and 0 for another.
    std::vector<unsigned char> answers;
    std::vector<std::vector<std::string>> answer_options;
    std::vector<std::vector<std::string>> key;
    std::size_t blank_items_zeroed = 0;     // blank item cells scored 0
    std::size_t rows_with_blank_items = 0;  // the rows that held them
    Columns columns;
    std::vector<std::string> column_names;  // the header's texts, trimmed; empty without a header
    table::Format format;
    ScoreSource score_source = ScoreSource::given;  // as RankedClass's
    std::vector<std::size_t> total_columns;         // as RankedClass's
    Layout layout;
    // The id columns after the first (columns.more_ids), and the columns
    // kept (columns.kept), in order.
    std::vector<CarriedColumn> more_ids, kept;
    // The sum (mod 2^64) of a mix of each examinee's line (rows_mark_of):
    // readings of one file that took the same records as examinees have
    // the same mark in any order of parts, and readings that took others
    // differ but for a chance of about 2^-64.
    std::uint64_t rows_mark = 0;
};

// The part of Examinees::rows_mark of a record at line.
constexpr std::uint64_t rows_mark_of(std::size_t line)
{
    // splitmix64's finalizer: every bit of line stirs every bit.
    std::uint64_t z = static_cast<std::uint64_t>(line) + 0x9E3779B97F4A7C15U;
    z = (z ^ (z >> 30U)) * 0xBF58476D1CE4E5B9U;
    z = (z ^ (z >> 27U)) * 0x94D049BB133111EBU;
    return z ^ (z >> 31U);
}

// How many records are read before the columns are chosen.
inline constexpr std::size_t records_ahead = 64;

// The reading of a class's records, one by one (table::RecordVisitor): the
// first records_ahead records that are not blank are held until the columns
// are chosen from them (the header found among them by find_header, the
// records above it skipped, a header over two rows joined into one; then
// choose_columns, with the header, or the first record where none was
// found, as the possible header and the record after it as the one below
// it), the rest are examinees as they come, but for the records that are
// not pupils (row_label): left out and counted in Examinees::layout unless
// choices.all_rows, a summary's only where no pupil's record follows it.
// A points row among the held records gives the items' maxima, above which
// an item score is refused (Problem::above_maximum).
// Without a score column chosen, the score is the column whose header names
// a total, else the last column that holds data in the records held below
// the header (in the first where it is alone), unless it holds dates, text
// or grades (pick_score_column); a record further down with data beyond it
// is read like any other.  Cells refused for one reason in one column are
// kept as one error (Error::cells); with --items and --score a total that is
// not its items' sum is refused, and a row whose items are all blank has no
// score.  Blank records, and with choices.header_row the lines above it, are
// skipped.
class ClassReading {
public:
    // in_sheet: the records are a workbook's, so that errors name the cell
    // (D7) too.  choices and fmt must outlive the reading.
    ClassReading(const Choices& choices, const numbers::NumberFormat& fmt, bool in_sheet);

    void record(const std::vector<table::Cell>& record);

    // Makes this reading keep no ids (Examinees::ids left empty): for a
    // reading beside another of the same records whose ids it can take
    // (see Examinees::rows_mark).  Before the first record.
    void keep_no_ids() { keep_ids_ = false; }
    bool keeps_ids() const { return keep_ids_; }

    // Calls chosen once the columns are chosen, on the thread that reads the
    // record that lets them be chosen (see bulk's reading in parts).
    void on_columns(std::function<void()> chosen) { on_columns_ = std::move(chosen); }

    // Makes this reading go on from the columns that earlier chose: every
    // record that is not blank is an examinee's.  Assumes earlier chose them.
    void continue_after(const ClassReading& earlier);

    // Takes in the examinees of later, readings that went on after this one
    // (continue_after) in the order of their parts, after these: their texts,
    // scores and item scores copied after these, their counts added; later
    // are left empty.  Where all sorted their scores, later's sorted runs
    // join these, their positions moved past the examinees before them; else
    // none is kept.  Each column is taken in by a block of loop (one index
    // each of four), so the columns are copied side by side where loop runs
    // blocks so.  Records held back as summaries in a reading that a later
    // one with pupils follows are read as pupils in their place (the
    // readings then taken in one by one, their scores sorted again as a
    // whole); those after the last pupil are held back here.
    void append(std::span<ClassReading* const> later, const BlockLoop& loop = one_block);

    // Sorts the scores read so far into one run (estimate::sorted_keys), so
    // that a part of a file is sorted where it is read.
    void sort_scores();

    // Room for a class of at most records records in a text of chars bytes,
    // so that the columns seldom move as they grow: the ids and the score
    // texts take half the text each at most where they are all it holds
    // (beyond that they grow as they must).  Where the system commits memory
    // lazily, untouched room takes none.
    void reserve(std::size_t records, std::size_t chars);

    // Whether the columns could not be chosen as the user asked (an error
    // that finish gives alone).
    bool columns_refused() const { return column_error_.has_value(); }
    // Whether a cell was found wrong.
    bool cells_refused() const { return !errors_.errors.empty(); }

    // The examinees read from a text or sheet of format, the columns chosen
    // from what was held where fewer than records_ahead records came; or the
    // error of the columns, Problem::empty where no record holds data, or
    // the cells found wrong.
    std::variant<Examinees, Errors> finish(const table::Format& format) &&;

private:
    void choose();
    // Room for the item cells of the records reserve was told of.
    void reserve_items();
    // The score column without --score, from first and the records below
    // it (pick_score_column), or why it cannot be taken.
    std::variant<ScorePick, Error> default_score_column(
        const std::vector<table::Cell>& first, std::span<const std::vector<table::Cell>> below) const;
    // Notes how the score column was taken, and with --items alone which
    // columns of rows (the held records below the header) hold their sum.
    void note_score_source(const ScorePick& pick, std::span<const std::vector<table::Cell>> rows);
    std::optional<double> number_in(const table::Cell* cell);
    // An item's cell read as number_in reads it, a text of 1 to 3 ASCII
    // digits (no leading 0) at once: whole, with no decimals to note.
    struct ItemScore {
        double value = 0;
        bool present = false;  // not blank
        bool whole = false;    // read by its digits: value is a whole number below 1000
    };
    ItemScore item_score(const table::Cell* cell);
    // The whole number a cell's text of 1 to 3 ASCII digits (no leading 0)
    // spells, where digits are read at once (CellReader::digits_read_at_once);
    // nothing for any other cell.  Notes nothing.
    std::optional<int> digits_in(const table::Cell* cell) const;
    // Reads a row whose every item cell holds digits (digits_in) of a score
    // below 255 and at most its item's maximum into row_codes_, and gives
    // their sum; nothing for any other row, which items reads cell by cell.
    std::optional<unsigned> small_whole_row(const std::vector<table::Cell>& record);
    std::vector<std::uint8_t> row_codes_;  // small_whole_row's
    void add_error(Error e);
    // Notes a record above --header-row, skipped, in what was read.
    void skip_above_header(const std::vector<table::Cell>& record);
    void examinee(const std::vector<table::Cell>& record);
    // A row's items: their total where it has one, and whether every item
    // cell was blank.
    struct ItemSum {
        std::optional<double> sum;
        bool all_blank = false;
    };
    ItemSum items(const std::vector<table::Cell>& record);
    // The total of a row as read against its items' sum: refused
    // (total_mismatch) where they differ.
    void check_total(const table::Cell& total, double value, double sum);
    // Whether every cell of record in absent_when_blank_ is blank
    // (false where there are none).
    bool blank_where_items_are(const std::vector<table::Cell>& record) const;
    // The refusal of blank item cells scored 0 on a scale without 0, where
    // --blank-items was not given.
    std::optional<Error> blanks_off_scale() const;
    // Fills in each cell error's header, and whether it is every cell of its
    // column, from first.
    void name_cell_errors();
    void carry(const std::vector<table::Cell>& record);
    // Items scored against a key (keyed_items.cpp).  Whether record is the
    // key's row, not yet taken: a cell outside the items bears its label.
    bool is_key_row(const std::vector<table::Cell>& record) const;
    // The key from its row, left out of the examinees.
    void take_key(const std::vector<table::Cell>& record);
    // A pupil's answers read into answer codes (their scores wait for the key).
    void keyed_pupil(const std::vector<table::Cell>& record);
    // Every pupil's answers scored against the key, their totals as the
    // scores (blank answers as blank items are); or why they cannot be.
    std::optional<Error> score_against_key();

    const Choices& choices_;
    bool keyed_ = false;
    std::string key_label_;                                     // Choices::key_row, folded
    std::optional<std::vector<std::vector<std::string>>> key_;  // as given, or once its row is taken
    std::vector<std::vector<std::string>> options_;             // each item's answers, in the order met
    const numbers::NumberFormat& fmt_;
    CellReader cells_;
    bool in_sheet_ = false;
    std::vector<std::vector<table::Cell>> held_;     // the first records, until the columns are chosen
    std::optional<std::vector<table::Cell>> first_;  // the first record, once they are
    std::optional<Columns> columns_;
    // Without items given: the columns the header names as numbered items
    // (numbered_run), where the score is another column.  A row whose every
    // such cell is blank is an absent examinee's, whatever its score cell
    // holds (a copied formula's total of 0).
    std::vector<std::size_t> absent_when_blank_;
    std::optional<Error> column_error_;
    Errors errors_;
    Examinees read_;
    std::function<void()> on_columns_;
    // The lowest and the highest item score read, for blank items on a
    // scale that has no 0.
    std::optional<double> item_low_, item_high_;
    RowLabels labels_;
    std::vector<bool> counted_;               // the score and item columns, whose cells never label a row
    std::vector<std::size_t> label_columns_;  // the columns before counted_'s end that are not counted
    bool first_under_header_ = false;         // the record given to examinee is the first under the header
    bool taking_maxima_ = false;              // a points row met now gives the items' maxima
    std::size_t records_room_ = 0;            // the records reserve made room for
    bool keep_ids_ = true;                    // see keep_no_ids

    RowLabel row_label(const std::vector<table::Cell>& record, std::string_view& label) const;
    // Whether a cell of record that may label it holds a label: what every
    // record is checked for, so kept to a few loads per cell.
    bool may_be_labelled(const std::vector<table::Cell>& record) const
    {
        const auto labelled = [&](std::size_t c) {
            return c < record.size() && labels_.label_in(record[c].text) != RowLabel::none;
        };
        if (std::any_of(label_columns_.begin(), label_columns_.end(), labelled)) {
            return true;
        }
        for (std::size_t c = counted_.size(); c < record.size(); ++c) {
            if (labels_.label_in(record[c].text) != RowLabel::none) {
                return true;
            }
        }
        return false;
    }
    void leave_out(const std::vector<table::Cell>& record, std::string_view label, bool points);
    bool points_by_values(std::size_t at) const;
    std::optional<double> quiet_number(const table::Cell* cell) const;
    std::optional<std::size_t> place_header();
    void count_columns();
    void pupil(const std::vector<table::Cell>& record);
    void pupils_after_all();
    void append_parts(std::span<ClassReading* const> later, const BlockLoop& loop);

    // The records labelled as summaries since the last pupil's: left out
    // where no pupil follows them, read as pupils where one does.
    std::vector<std::vector<table::Cell>> summaries_;
};

// The examinees in a workbook's bytes or a CSV file's (see score_class), a
// workbook's sheet unpacked by share (table::ShareWork: on the caller's
// thread by default); or what is wrong, a file that cannot be read alone.
std::variant<Examinees, Errors> read_examinees(std::string_view bytes, const Choices& choices,
                                               const numbers::NumberFormat& fmt,
                                               const table::ShareWork& share = table::share_work_inline);

// Each record of a workbook's sheet (of kind, unpacked by share) or of a
// CSV file's text, given to visit in file order; the format read, or the
// file refused (Problem::file, Problem::workbook), a file that is neither too.
std::variant<table::Format, Error> read_records(std::string_view bytes, table::FileKind kind,
                                                const encoding::Text& text, const Choices& choices,
                                                const numbers::NumberFormat& fmt,
                                                const table::RecordVisitor& visit,
                                                const table::ShareWork& share);

// The same for a CSV file's text, decoded, in one pass.
std::variant<Examinees, Errors> read_examinees(const encoding::Text& text, const Choices& choices,
                                               const numbers::NumberFormat& fmt);

}  // namespace scoring
