#pragma once

// A run of the class program, decided (the Plan the options give), and what
// a run can end in, each with its message and status at finish().  Shared by
// the run's steps: options.cpp makes the plan, class_run.cpp carries it out,
// finish.cpp words the end.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <variant>
#include <vector>

#include "files/whole_file.hpp"
#include "class/subject_options.hpp"
#include "report/xlsx_writer.hpp"
#include "scoring/choices.hpp"
#include "scoring/scoring.hpp"
#include "scoring/subjects.hpp"
#include "words/class_words.hpp"
#include "words/language.hpp"

namespace truescore_class {

// The most input read unless --max-input says otherwise, in MiB: far beyond
// any class (a million examinees take some 30 MB).
inline constexpr std::size_t default_max_input_mib = 1024;

struct Output {
    std::string given;  // as the user wrote it, for messages
    std::filesystem::path path;
};

// A run, decided: what to do, what to read, how to score and where to write.
struct Plan {
    enum class Action { score, help, version, help_and_wait } action = Action::score;
    words::Lang lang = words::Lang::ja;
    scoring::Choices choices;
    // With several score columns (--score 国語,数学): each subject, scored on
    // its own; empty for a run of one score column (choices).
    std::vector<scoring::Subject> subjects;
    std::string input_given = "-";  // "-": standard input
    std::filesystem::path input;
    std::optional<Output> csv, xlsx, svg;
    // The summary and the item analysis as JSON (--summary).
    std::optional<Output> summary;
    // A file dropped on the program's own window: the results go beside it,
    // and the window waits for Enter before it closes.
    bool dropped = false;
    std::string options;  // as typed, for the workbook's summary
    // The most bytes of input read (--max-input, in MiB): a file without end
    // (/dev/zero) or far beyond any class ends in a message, not in the
    // machine's memory taken.
    std::size_t max_input = default_max_input_mib << 20;
    // The threads a large class is read, scored and written on: the
    // processors the run may use (bulk::usable_processors).
    unsigned threads = 1;

    bool from_stdin() const { return input_given == "-"; }
    std::string input_name() const
    {
        return from_stdin() ? std::string(words::class_words.standard_input(lang)) : input_given;
    }
};

// ---------------------------------------------------------------------------
// What a run can end in.  (The members of these errors are read by
// finish()'s visitor, which cppcheck does not follow.)

// The options refused (status 2).
struct UsageError {
    enum class Kind {
        unknown_option,
        needs_value,
        given_twice,
        too_many_files,
        unreadable_options,
        bad_lang,
        bad_output,
        same_file,
        same_outputs,
        summary_over_output,  // --summary names the file of --output or --svg
        header_twice,
        bad_max_input,
        too_many_classes,  // --bins makes more than estimate::max_classes classes of the scores
    } kind;
    std::string option;  // the option concerned, when there is one
    std::string value;   // the value or file refused
};

// A choice of how to read and score the class refused, as the page refuses
// it (scoring::read_choices), and the option that states it (status 2).
struct ChoiceError {
    scoring::ChoiceRefusal refusal;
    // cppcheck-suppress unusedStructMember
    std::string option;
};

// A subject's option refused, naming the subject (status 2).
struct SubjectError {
    // cppcheck-suppress unusedStructMember
    SubjectRefusal refusal;
};

// The subjects could not be scored together (status 1, or 2 where the
// choices do not fit the file): the file's fault, a subject's, or rows
// read as examinees for one subject and not for another.  names: each
// subject's, as the plan has them.
struct SubjectsError {
    // cppcheck-suppress unusedStructMember
    std::string file;
    // cppcheck-suppress unusedStructMember
    std::vector<std::string> names;
    // cppcheck-suppress unusedStructMember
    scoring::SubjectFailure failure;
};

// The input file could not be read (status 1).
struct ReadError {
    // cppcheck-suppress unusedStructMember
    std::string file;
    std::error_code error;
};

// The class could not be scored (status 1).
struct ScoreError {
    // cppcheck-suppress unusedStructMember
    std::string file;
    // cppcheck-suppress unusedStructMember
    scoring::Errors errors;
};

// One output that could not be written.
struct OutputFailure {
    // cppcheck-suppress unusedStructMember
    std::string file;
    std::optional<files::WriteFailure> failure;             // nothing: beyond what the format holds
    std::optional<report::WorkbookBeyond> beyond_workbook;  // and nothing here: the picture's
};

// Outputs that could not be written, each on its own: the others were
// written (status 3).
struct WriteError {
    // cppcheck-suppress unusedStructMember
    std::vector<OutputFailure> outputs;
};

// The console refused what the user should have seen (status 3).
struct ConsoleGone {};

// The run could not go on: the memory ran out (a file too large for it),
// or the program met what it did not foresee (status 1).
struct Stopped {
    bool out_of_memory = false;
    // cppcheck-suppress unusedStructMember
    std::string what;
};

// The help shown in place of a run: nothing was asked of the program
// (status 2, nothing more to say).
struct HelpShown {};

using Error = std::variant<UsageError, ChoiceError, ReadError, ScoreError, WriteError, ConsoleGone, Stopped,
                           HelpShown, SubjectError, SubjectsError>;

}  // namespace truescore_class
