#!/usr/bin/python3
"""Reference values for the item analysis (estimate/items.hpp), computed by R
with the psych package (Debian: r-cran-psych) on item sets it and psychTools
ship, independently of the program.

    /usr/bin/python3 tests/reference/items_reference.py --probe build/tests/truescore_items_probe

For each set R writes the item scores as CSV (blank where R has NA) and its
figures; the probe (tests/items_probe.cpp) reads the same CSV and prints
estimate::analyse_items's figures, and every figure must agree to 1e-9.  Where R's psychometric
(r-cran-psychometric) is installed, its item.exam gives a second reading of
the item-total and item-rest r, the SD and the 0/1 difficulty.
What R gives:

  - answered, blanks, mean, sd: over all rows, na.rm = TRUE;
  - item_total, item_rest, alpha_if_dropped, alpha: psych::alpha on the
    complete rows (na.omit): item.stats$raw.r, item.stats$r.drop,
    alpha.drop$raw_alpha, total$raw_alpha;
  - upper_lower: the complete rows ordered by total with order() (stable),
    the first and last ceiling(0.27 n) rows, mean of each group's item;
  - split_half: cor() of the odd and the even items' totals, 2r / (1 + r);
  - sem: sd of the totals times sqrt(1 - alpha).

Without Rscript or psych it says so and returns 77, which CTest counts as
skipped.
"""
import argparse
import math
import os
import shutil
import subprocess
import sys
import tempfile

parser = argparse.ArgumentParser(description="The item analysis against R's psych.")
parser.add_argument("--probe", required=True, help="the built truescore_items_probe")
args = parser.parse_args()

RSCRIPT = shutil.which("Rscript")
if not RSCRIPT:
    print("skipped: Rscript is missing (Debian: apt-get install r-base-core r-cran-psych)")
    sys.exit(77)
if subprocess.run([RSCRIPT, "-e", "library(psych)"], capture_output=True, check=False).returncode != 0:
    print("skipped: R's psych is missing (Debian: apt-get install r-cran-psych)")
    sys.exit(77)
HAS_PSYCHTOOLS = subprocess.run([RSCRIPT, "-e", "library(psychTools)"], capture_output=True,
                                check=False).returncode == 0

# name: (R expression of the item set, the points row as R's vector or NULL)
SETS = {
    # 1000 examinees x 5 items scored 0/1, no blanks.
    "lsat6": ("psych::lsat6", "NULL"),
    # The agreeableness scale, 2800 examinees x 5 six-point items with NAs;
    # a points row of 6 for every item but the third.
    "bfi_agreeableness": ("psych::bfi[, 1:5]", "c(6, 6, NA, 6, 6)"),
    # Neuroticism, its five items with NAs, no points row.
    "bfi_neuroticism": ("psych::bfi[, 16:20]", "NULL"),
}
if HAS_PSYCHTOOLS:
    # 1525 examinees x the first 10 ability items, 0/1 with NAs.
    SETS["ability_10"] = ("psychTools::ability[, 1:10]", "c(1, 1, 1, 1, 1, 1, 1, 1, 1, 1)")

R_FIGURES = r"""
suppressPackageStartupMessages(library(psych))
args <- commandArgs(trailingOnly = TRUE)
x <- as.data.frame(eval(parse(text = args[1])))
maxima <- eval(parse(text = args[2]))
k <- ncol(x)
out <- character(0)
put <- function(name, v) {
  out <<- c(out, paste(name, if (is.null(v) || is.na(v)) "NA" else sprintf("%.17g", v)))
}
cc <- na.omit(x)
n <- nrow(cc)
a <- psych::alpha(cc, check.keys = FALSE, warnings = FALSE)
alpha <- a$total$raw_alpha
put("alpha", alpha)
tot <- rowSums(cc)
o <- order(tot)
g <- ceiling(0.27 * n)
for (j in 1:k) {
  p <- paste0("item", j, ".")
  v <- x[[j]]
  seen <- v[!is.na(v)]
  put(paste0(p, "answered"), length(seen))
  put(paste0(p, "blanks"), sum(is.na(v)))
  put(paste0(p, "blank_share"), sum(is.na(v)) / length(v))
  put(paste0(p, "mean"), mean(seen))
  put(paste0(p, "sd"), sd(seen))
  given <- !is.null(maxima) && !is.na(maxima[j])
  top <- if (given) maxima[j] else max(seen)
  put(paste0(p, "maximum"), top)
  put(paste0(p, "maximum_from_points"), as.numeric(given))
  put(paste0(p, "difficulty"), mean(seen) / top)
  put(paste0(p, "item_total"), a$item.stats$raw.r[j])
  put(paste0(p, "item_rest"), a$item.stats$r.drop[j])
  put(paste0(p, "alpha_if_dropped"), a$alpha.drop$raw_alpha[j])
  dich <- all(seen %in% c(0, 1))
  put(paste0(p, "dichotomous"), as.numeric(dich))
  ul <- if (dich) mean(cc[o[(n - g + 1):n], j]) - mean(cc[o[1:g], j]) else NA
  put(paste0(p, "upper_lower"), ul)
  put(paste0(p, "weak"), as.numeric(a$item.stats$r.drop[j] < 0.2))
  put(paste0(p, "all_same"), as.numeric(length(unique(seen)) == 1))
  put(paste0(p, "raises_alpha"), as.numeric(a$alpha.drop$raw_alpha[j] > alpha))
  f <- table(seen)
  out <- c(out, paste0(p, "frequencies ",
                       if (length(f) <= 10) paste(names(f), as.integer(f), sep = ":", collapse = ";") else "NA"))
}
# psychometric's item.exam, a second reading of the same figures on the
# complete rows: its item-total and item-rest r, and for items without
# blanks its SD and, for 0/1 items, its difficulty (the mean).
if (requireNamespace("psychometric", quietly = TRUE)) {
  ie <- suppressMessages(suppressWarnings(psychometric::item.exam(cc)))
  for (j in 1:k) {
    p <- paste0("item", j, ".")
    put(paste0(p, "item_total@psychometric"), ie$Item.total[j])
    put(paste0(p, "item_rest@psychometric"), ie$Item.Tot.woi[j])
    if (!anyNA(x[[j]])) {
      put(paste0(p, "sd@psychometric"), ie$Sample.SD[j])
      if (all(x[[j]] %in% c(0, 1))) put(paste0(p, "difficulty@psychometric"), ie$Difficulty[j])
    }
  }
}
put("test.examinees", n)
put("test.mean", mean(tot))
put("test.sd", sd(tot))
put("test.lowest", min(tot))
put("test.highest", max(tot))
put("test.sem", sd(tot) * sqrt(1 - alpha))
odd <- rowSums(cc[, seq(1, k, by = 2), drop = FALSE])
even <- rowSums(cc[, seq(2, k, by = 2), drop = FALSE])
r <- cor(odd, even)
put("test.split_half", 2 * r / (1 + r))
writeLines(out, args[3])
write.table(rbind(if (is.null(maxima)) NULL else maxima), args[4], sep = ",", na = "", row.names = FALSE,
            col.names = FALSE)
write.table(x, args[4], sep = ",", na = "", row.names = FALSE, col.names = FALSE, append = TRUE)
"""


def figures_of(text):
    return dict(line.split(" ", 1) for line in text.splitlines() if line)


def agree(name, expected, got):
    if name.endswith("frequencies") or expected == "NA" or got == "NA":
        return expected == got
    e, g = float(expected), float(got)
    return math.isclose(e, g, rel_tol=1e-9, abs_tol=1e-9)


failures = []
with tempfile.TemporaryDirectory() as folder:
    script = os.path.join(folder, "figures.R")
    with open(script, "w", encoding="utf-8") as f:
        f.write(R_FIGURES)
    for name, (expression, maxima) in SETS.items():
        figures_path = os.path.join(folder, name + ".txt")
        data_path = os.path.join(folder, name + ".csv")
        r = subprocess.run([RSCRIPT, script, expression, maxima, figures_path, data_path],
                           capture_output=True, text=True, check=False)
        if r.returncode != 0:
            failures.append(f"{name}: R said {r.stderr!r}")
            continue
        with open(data_path, encoding="utf-8") as f:
            data = f.read()
        if maxima == "NULL":
            data = "-\n" + data
        with open(figures_path, encoding="utf-8") as f:
            expected = figures_of(f.read())
        probe = subprocess.run([args.probe], input=data, capture_output=True, text=True, check=False)
        if probe.returncode != 0:
            failures.append(f"{name}: the probe returned {probe.returncode}")
            continue
        got = figures_of(probe.stdout)
        worst = 0.0
        for source, value in expected.items():
            figure = source.split("@")[0]
            if figure not in got or not agree(figure, value, got[figure]):
                failures.append(f"{name}: {figure} is {got.get(figure)!r}, R ({source}) gives {value!r}")
            elif value not in ("NA",) and not figure.endswith("frequencies"):
                worst = max(worst, abs(float(value) - float(got[figure])))
        seconded = sum(1 for source in expected if source.endswith("@psychometric"))
        print(f"{name}: {len(expected)} figures ({seconded} of them psychometric's), n={expected['test.examinees']}, "
              f"alpha={expected['alpha']}, largest difference {worst:.3g}")
    if not HAS_PSYCHTOOLS:
        print("psychTools is missing: the ability items are left out")

for failure in failures:
    print("FAILED: " + failure)
sys.exit(1 if failures else 0)
