#!/usr/bin/env python3
"""The house as docs/architecture.md draws it, against the includes.

Reads the table "| floor | folder | holds | uses |" of docs/architecture.md
and every C++ source and header of the tree, and prints one line for each
place where they disagree, naming the file, the line and what stands there:

- a folder includes a header of a folder its row does not name in "uses"
  (its own folder aside);
- a file outside folder X includes a header under X/detail/ (headers
  private to X);
- a preprocessor test of the platform (_WIN32, __EMSCRIPTEN__, __wasm__,
  __linux__ and their kin) outside the folders that know the platform;
- a thread started, or the processors counted, outside bulk/ (the class
  program's progress line and the console aside);
- a folder of the tree without a row, a row without a folder, a row that
  uses a folder without a row, a folder that uses a program or a folder on
  a higher floor, and uses that go round in a circle.

tests/, bench/ and fuzz/ stand beside the house: they may include what they
test, private headers too, and know the platform.  Comments and the insides
of string literals are not read as code.  Exits 1 when it found anything.

Usage: tests/architecture_test.py [--root DIR]     the tree (default: this
                                                   file's parent's parent)
       tests/architecture_test.py --self-test      the checker on small trees
"""
import os
import re
import subprocess
import sys
import tempfile
import unittest

# Beside the house: in no row, bound by no rule on includes.
BESIDE = {"tests", "bench", "fuzz"}
# Not C++ libraries: build settings and documents; they need no row.
NOT_LIBRARIES = {"cmake", "docs"}
# Only these know the platform, and the beside folders.
PLATFORM_FOLDERS = {"console", "files", "web", "bulk", "cmake"}
PLATFORM_MACROS = re.compile(
    r"\b(_WIN32|_WIN64|__EMSCRIPTEN__|__wasm__|__wasm32__|__wasm64__|__linux__|__linux|__gnu_linux__|"
    r"__unix__|__unix|__APPLE__|__MINGW32__|__MINGW64__|__CYGWIN__)\b")
# Only bulk/ starts threads for work or counts processors.  The class
# program may start a thread (its progress line); the console anything.
THREAD_FOLDERS = {"bulk", "console"}
THREAD_STARTS = re.compile(r"\bstd\s*::\s*j?thread\b")
THREAD_OTHERS = re.compile(
    r"\bstd\s*::\s*async\b|\bhardware_concurrency\b|\bsched_getaffinity\b|\bpthread_create\b|"
    r"\b_beginthread(ex)?\b|\bCreateThread\b|\b_SC_NPROCESSORS_(ONLN|CONF)\b|\bGetActiveProcessorCount\b")
THREAD_STARTS_ALLOWED_IN = {"class"}
FLOORS = {"ground": 0, "services": 1, "programs": 2}
CPP_SUFFIXES = (".cpp", ".cc", ".cxx", ".hpp", ".hh", ".hxx", ".h", ".ipp", ".inl", ".inc")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
INCLUDE_START = re.compile(r"^\s*#\s*include\b")
CONDITION = re.compile(r"^\s*#\s*(if|ifdef|ifndef|elif|elifdef|elifndef)\b(.*)$")


# --- the document ------------------------------------------------------------------

def read_rows(document):
    """The rows of the floor | folder | holds | uses table, as
    {folder: (floor, [used folders], line)}, and what is wrong with the table."""
    rows, problems, in_table = {}, [], False
    for number, line in enumerate(document.splitlines(), 1):
        cells = [c.strip() for c in line.strip().strip("|").split("|")] if line.lstrip().startswith("|") else None
        if cells is None:
            if in_table:
                break
            continue
        if not in_table:
            in_table = [c.lower() for c in cells] == ["floor", "folder", "holds", "uses"]
            continue
        if all(set(c) <= set("-: ") for c in cells):
            continue  # the rule under the header
        if len(cells) != 4:
            problems.append(f"docs/architecture.md:{number}: a row of {len(cells)} cells, not 4")
            continue
        floor, folder, _, uses = cells
        folder = name_of(folder)
        if floor not in FLOORS:
            problems.append(f"docs/architecture.md:{number}: {folder}/: floor '{floor}' is none of "
                            + ", ".join(FLOORS))
        used = [name_of(u) for u in uses.split(",")]
        used = [u for u in used if u not in ("", "-", "–", "—")]
        if folder in rows:
            problems.append(f"docs/architecture.md:{number}: {folder}/ has a second row")
        rows[folder] = (floor, used, number)
    if not in_table:
        problems.append("docs/architecture.md: no table with the columns floor | folder | holds | uses")
    return rows, problems


def name_of(cell):
    return cell.strip().strip("`").strip().rstrip("/")


def check_rows(rows, folders):
    """A folder without a row, a row without a folder, and uses that name
    no row, go up a floor, reach a program or go round."""
    findings = []
    for folder in sorted(folders - rows.keys()):
        findings.append(f"{folder}/: a folder of the tree without a row in docs/architecture.md")
    for folder, (floor, used, line) in sorted(rows.items()):
        where = f"docs/architecture.md:{line}: {folder}/"
        if folder not in folders:
            findings.append(f"{where}: a row without a folder in the tree")
        for u in used:
            if u == folder:
                findings.append(f"{where}: uses itself")
            elif u not in rows:
                findings.append(f"{where}: uses {u}/, which has no row")
            elif rows[u][0] == "programs":
                findings.append(f"{where}: uses the program {u}/")
            elif FLOORS.get(rows[u][0], 0) > FLOORS.get(floor, 0):
                findings.append(f"{where}: uses {u}/, a floor up ({rows[u][0]})")
    findings += circles(rows)
    return findings


def circles(rows):
    """Each circle of uses once, named from its first folder in order."""
    found, state = [], {}

    def visit(folder, path):
        state[folder] = "open"
        for u in rows[folder][1]:
            if u not in rows or u == folder:
                continue
            if state.get(u) == "open":
                circle = path[path.index(u):] + [u]
                found.append("docs/architecture.md: uses go round: " + " -> ".join(f"{c}/" for c in circle))
            elif u not in state:
                visit(u, path + [u])
        state[folder] = "done"

    for folder in sorted(rows):
        if folder not in state:
            visit(folder, [folder])
    return found


# --- the sources -------------------------------------------------------------------

def code_of(text):
    """The text without its comments (string literals kept), and the same
    with the insides of string and character literals blanked too; line
    breaks stay where they are, so line numbers still hold."""
    kept, blanked = [], []
    i, n = 0, len(text)
    token = ""  # the identifier or number the scan is in: a raw string's prefix, a digit separator

    def put(s):
        kept.append(s)
        blanked.append(s)

    def blank(s, also_kept):
        spaces = re.sub(r"[^\n]", " ", s)
        kept.append(spaces if also_kept else s)
        blanked.append(spaces)

    while i < n:
        c = text[i]
        if text.startswith("//", i):
            end = i
            while end < n and text[end] != "\n":
                end += 2 if text.startswith("\\\n", end) else 1
            blank(text[i:end], also_kept=True)
            i, token = end, ""
        elif text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            blank(text[i:end], also_kept=True)
            i, token = end, ""
        elif c == '"' and re.fullmatch(r"(u8|u|U|L)?R", token):
            delimiter = re.compile(r'"([^ ()\\\t\n]{0,16})\(').match(text, i)
            closing = ")" + (delimiter.group(1) if delimiter else "") + '"'
            end = text.find(closing, i + 1)
            end = n if end < 0 else end + len(closing)
            put(c)
            blank(text[i + 1:end - 1], also_kept=False)
            put(text[end - 1:end])
            i, token = end, ""
        elif c == '"' or (c == "'" and not (token and token[0].isdigit())):
            end = i + 1
            while end < n and text[end] not in (c, "\n"):
                end += 2 if text[end] == "\\" else 1
            end = min(end, n)
            put(c)
            blank(text[i + 1:end], also_kept=False)
            put(text[end:end + 1])
            i, token = end + 1, ""
        else:
            token = token + c if (c.isalnum() or c == "_" or (c == "'" and token)) else ""
            put(c)
            i += 1
    return "".join(kept), "".join(blanked)


def folder_of(path):
    return path.split("/", 1)[0] if "/" in path else ""


def included_header(include, path, folders):
    """The path from the tree's top of the project header that `include`
    names, seen from the file at `path`, or None for a header that is not
    the project's or lies beside the including file."""
    if "/" not in include:
        return None
    if include.split("/")[0] in (".", ".."):
        resolved = os.path.normpath(os.path.join(os.path.dirname(path), include)).replace(os.sep, "/")
        return None if resolved.startswith("..") or "/" not in resolved else resolved
    return include if include.split("/")[0] in folders else None


def check_file(path, text, rows, folders):
    findings = []
    folder = folder_of(path)
    beside = folder in BESIDE
    kept, blanked = code_of(text)
    kept_lines, blanked_lines = kept.split("\n"), blanked.split("\n")
    for number, (line, code) in enumerate(zip(kept_lines, blanked_lines), 1):
        match = INCLUDE.match(line)
        if not match or not INCLUDE_START.match(code):
            continue  # no include, or one inside a raw string
        include = match.group(2).strip()
        shown = f'#include {match.group(1)}{include}{">" if match.group(1) == "<" else chr(34)}'
        header = included_header(include, path, folders | rows.keys())
        used = folder_of(header) if header else folder
        if used == folder or beside:
            continue
        if folder in rows and used not in rows[folder][1]:
            findings.append(f"{path}:{number}: {shown}: {folder}/ does not use {used}/ "
                            f"(its row: {', '.join(rows[folder][1]) or 'nothing'})")
        if header.split("/")[1] == "detail":
            findings.append(f"{path}:{number}: {shown}: a header private to {used}/")
    for number, line in enumerate(blanked_lines, 1):
        match = CONDITION.match(line)
        if match and not beside and folder not in PLATFORM_FOLDERS:
            condition, following = match.group(2), number
            while condition.endswith("\\") and following < len(blanked_lines):
                condition = condition[:-1] + " " + blanked_lines[following]
                following += 1
            macro = PLATFORM_MACROS.search(condition)
            if macro:
                findings.append(f"{path}:{number}: #{match.group(1)} ... {macro.group(1)}: only "
                                + ", ".join(f"{f}/" for f in sorted(PLATFORM_FOLDERS)) + " know the platform")
        if beside or folder in THREAD_FOLDERS:
            continue
        hits = list(THREAD_OTHERS.finditer(line))
        if folder not in THREAD_STARTS_ALLOWED_IN:
            hits += THREAD_STARTS.finditer(line)
        for hit in sorted(hits, key=lambda m: m.start()):
            findings.append(f"{path}:{number}: {hit.group(0)}: only bulk/ starts threads or counts processors")
    return findings


# --- the tree ----------------------------------------------------------------------

def tree_files(root):
    """The tree's files, relative with '/': what git tracks or would track
    (build folders and other ignored files left out), else a walk that
    leaves out hidden folders and build folders."""
    try:
        def git(*arguments):
            return subprocess.run(["git", "-C", root, *arguments], capture_output=True, check=True).stdout
        if os.path.realpath(git("rev-parse", "--show-toplevel").decode("utf-8").strip()) == os.path.realpath(root):
            listed = git("ls-files", "-z", "--cached", "--others", "--exclude-standard").decode("utf-8").split("\0")
            return sorted(p for p in listed if p and os.path.isfile(os.path.join(root, p)))
    except (OSError, subprocess.CalledProcessError):
        pass
    found = []
    for here, dirs, names in os.walk(root):
        dirs[:] = [d for d in dirs if not d.startswith(".") and d not in ("node_modules", "CMakeFiles")
                   and not os.path.exists(os.path.join(here, d, "CMakeCache.txt"))]
        for name in names:
            found.append(os.path.relpath(os.path.join(here, name), root).replace(os.sep, "/"))
    return sorted(found)


def check_tree(root):
    """Every finding for the tree at root, in the order of the files."""
    try:
        with open(os.path.join(root, "docs", "architecture.md"), encoding="utf-8") as f:
            document = f.read()
    except OSError as e:
        return [f"docs/architecture.md: cannot be read ({e.strerror})"]
    rows, findings = read_rows(document)
    files = tree_files(root)
    sources = [p for p in files if p.endswith(CPP_SUFFIXES) and "/" in p]
    folders = {folder_of(p) for p in files
               if "/" in p and (p.endswith(CPP_SUFFIXES) or p.endswith("/CMakeLists.txt"))}
    folders -= BESIDE | NOT_LIBRARIES
    findings += check_rows(rows, folders)
    for path in sources:
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            findings += check_file(path, f.read(), rows, folders)
    return findings


# --- the checker's own tests -------------------------------------------------------

HOUSE = """# A house
| floor | folder | holds | uses |
|---|---|---|---|
| programs | `class/` | the program | `lib`, core |
| programs | `web/` | the page | lib |
| services | `lib/` | the rule | core |
| services | `bulk/` | threads | lib |
| ground | `core/` | the ground | – |

Beside them: `tests/`.
"""
CLEAN = {
    "docs/architecture.md": HOUSE,
    "class/main.cpp": '#include "lib/rule.hpp"\n#include "core/ground.hpp"\n#include "class/own.hpp"\n'
                    "#include <fmt/format.h>\n#include <thread>\nstd::thread progress;\n",
    "class/own.hpp": "#pragma once\n",
    "web/page.cpp": '#include "lib/rule.hpp"\n#ifdef __EMSCRIPTEN__\n#endif\n',
    "lib/rule.hpp": '#pragma once\n#include "core/ground.hpp"\n#include "lib/detail/inner.hpp"\n'
                    '// std::thread and _WIN32 are only mentioned here\n'
                    'const char* s = "#ifdef _WIN32 std::async"; /* hardware_concurrency */\n'
                    "int n = 1'000'000; char q = '\"'; auto r = R\"x(std::thread \"#include\")x\";\n"
                    'auto t = R"(\n#include "class/own.hpp"\n#ifdef _WIN32\n)";\n',
    "lib/detail/inner.hpp": "#pragma once\n",
    "lib/CMakeLists.txt": "add_library(lib rule.cpp)\n",
    "bulk/run.cpp": '#include "lib/rule.hpp"\n#if defined(__linux__)\n#endif\n'
                    "unsigned n = std::thread::hardware_concurrency();\n",
    "core/ground.hpp": "#pragma once\n",
    "tests/rule_test.cpp": '#include "lib/detail/inner.hpp"\n#include "bulk/run.hpp"\n'
                           "#ifdef _WIN32\n#endif\nstd::async(f);\n",
}


class Checker(unittest.TestCase):
    def findings(self, changes):
        with tempfile.TemporaryDirectory() as root:
            for path, text in {**CLEAN, **changes}.items():
                if text is None:
                    continue
                os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
                with open(os.path.join(root, path), "w", encoding="utf-8") as f:
                    f.write(text)
            return check_tree(root)

    def test_a_tree_that_keeps_the_house_passes(self):
        self.assertEqual(self.findings({}), [])

    def test_each_kind_of_disagreement_is_found_where_it_stands(self):
        cases = [
            ("a use the row does not name", {"lib/extra.cpp": '\n#include "class/own.hpp"\n'},
             'lib/extra.cpp:2: #include "class/own.hpp": lib/ does not use class/'),
            ("a relative path", {"core/up.cpp": '#include "../lib/rule.hpp"\n'},
             'core/up.cpp:1: #include "../lib/rule.hpp": core/ does not use lib/'),
            ("a private header", {"class/peek.cpp": '#include "lib/detail/inner.hpp"\n'},
             'class/peek.cpp:1: #include "lib/detail/inner.hpp": a header private to lib/'),
            ("a private header by a relative path", {"bulk/peek.cpp": '#include "../lib/detail/inner.hpp"\n'},
             "a header private to lib/"),
            ("a platform test outside the platform's folders",
             {"lib/os.cpp": "int a;\n#if FAST && \\\n    defined(_WIN32)\n#endif\n"}, "lib/os.cpp:2: #if ... _WIN32"),
            ("the processor count", {"lib/count.cpp": "\n\nauto n = std::thread::hardware_concurrency();\n"},
             "lib/count.cpp:3: std::thread"),
            ("an affinity read in a program", {"class/cpus.cpp": "sched_getaffinity(0, sizeof s, &s);\n"},
             "class/cpus.cpp:1: sched_getaffinity"),
            ("a thread in the page", {"web/work.cpp": "std :: jthread worker;\n"}, "web/work.cpp:1: std :: jthread"),
            ("a folder without a row", {"extra/x.cpp": "int x;\n"}, "extra/: a folder of the tree without a row"),
            ("a row without a folder", {"bulk/run.cpp": None}, "docs/architecture.md:7: bulk/: a row without a folder"),
            ("a use of a folder without a row",
             {"docs/architecture.md": HOUSE.replace("| core |", "| core, gone |")},
             "lib/: uses gone/, which has no row"),
            ("a use up a floor",
             {"docs/architecture.md": HOUSE.replace("| – |", "| lib |")}, "core/: uses lib/, a floor up (services)"),
            ("a program used",
             {"docs/architecture.md": HOUSE.replace("| threads | lib |", "| threads | lib, web |")},
             "bulk/: uses the program web/"),
            ("a circle",
             {"docs/architecture.md": HOUSE.replace("| the rule | core |", "| the rule | core, bulk |")},
             "uses go round: bulk/ -> lib/ -> bulk/"),
            ("no table", {"docs/architecture.md": "# A house\n"},
             "no table with the columns floor | folder | holds | uses"),
        ]
        for name, changes, expected in cases:
            with self.subTest(name):
                findings = self.findings(changes)
                self.assertTrue(any(f.startswith(expected) or expected in f for f in findings),
                                f"{expected!r} not in {findings}")

    def test_comments_and_literals_are_not_code(self):
        text = '#include "a/b.hpp" // std::thread\nx = "//"; y = \'"\'; /* a\nb */ z = 1\'0;\n'
        kept, blanked = code_of(text)
        self.assertEqual(kept.split("\n")[0].rstrip(), '#include "a/b.hpp"')
        self.assertNotIn("std::thread", kept)
        self.assertEqual([len(line) for line in blanked.split("\n")], [len(line) for line in text.split("\n")])
        self.assertIn("z = 1'0;", blanked)
        self.assertIn('x = "  ";', blanked)


def main():
    if sys.argv[1:] == ["--self-test"]:
        sys.argv[1:] = []
        unittest.main()
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    if sys.argv[1:2] == ["--root"] and len(sys.argv) == 3:
        root = sys.argv[2]
    elif sys.argv[1:]:
        sys.exit(__doc__)
    findings = check_tree(root)
    for finding in findings:
        print(finding)
    if findings:
        print(f"architecture: {len(findings)} places where the tree and docs/architecture.md disagree")
        return 1
    print("architecture: the tree keeps the house of docs/architecture.md")
    return 0


if __name__ == "__main__":
    sys.exit(main())
