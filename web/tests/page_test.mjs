// The page in a real browser: in Japanese for a Japanese browser and in
// English for others, or as lang= asks; the dialogue's answers for a table
// of cases in Japanese, English and German number formats, refusals, a link
// with a query and links that mean the same in every language, a class
// scored (in the page's worker) and saved byte for byte as truescore-class
// writes it in the same language under the page's name for it, a file read
// afresh when chosen again, a teacher's sheet as LibreOffice saves it (a
// points row under the header) saved as truescore-class writes it, a table
// searched and printed whole, no network request and no console error, the
// page without JavaScript or WebAssembly (and with the JIT off), the page's
// size, and a screenshot.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { close, launch, nativeDir, open, pagePath, pageUrl } from "./browser.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const classFile = path.join(here, "class.csv");
const classWorkbook = path.join(here, "..", "..", "tests", "data", "class.xlsx");
const truescoreClass = path.join(nativeDir, "truescore-class");
const locales = path.join(nativeDir, "tests", "locales");

async function type(page, id, text) {
  await page.$eval(`#${id}`, (e) => { e.value = ""; });
  await page.type(`#${id}`, text);
}
const text = (page, id) => page.$eval(`#${id}`, (e) => e.textContent);
const value = (page, id) => page.$eval(`#${id}`, (e) => e.value);

// The figures as the dialogue prints them (README, docs/performance.md),
// for a browser whose number format is format.  The page says them with
// the dialogue's words in Japanese, with English words otherwise.
const cases = [
  { format: "dot", r: "0.9", n: "40", k: "1",
    uniform: "Mean = 27.6    95%Invl = [21.4, 33.8]", normal: "Mean = 29.6    95%Invl = [23.7, 35.5]" },
  { format: "dot", r: "0.5", n: "200", k: "100.5",
    uniform: "Mean = 50.0    95%Invl = [36.1, 63.9]", normal: "Mean = 50.0    95%Invl = [38.7, 61.3]" },
  { format: "dot", r: "0.9", n: "2147483647", k: "1",
    uniform: "Mean = -12.3    95%Invl = [-18.5, -6.1]", normal: "Mean = -6.6    95%Invl = [-12.5, -0.7]" },
  // Typed as a Japanese input method types them.
  { format: "dot", r: "０．９", n: "４０", k: "４０",
    uniform: "Mean = 72.4    95%Invl = [66.2, 78.6]", normal: "Mean = 70.4    95%Invl = [64.5, 76.3]" },
  { format: "comma", r: "0,9", n: "40", k: "1",
    uniform: "Mean = 27,6    95%Invl = [21,4, 33,8]", normal: "Mean = 29,6    95%Invl = [23,7, 35,5]" },
  { format: "comma", r: "0,9", n: "2147483647", k: "1",
    uniform: "Mean = -12,3    95%Invl = [-18,5, -6,1]", normal: "Mean = -6,6    95%Invl = [-12,5, -0,7]" },
];

// Each browser language: the page's language, the number format, the
// native programs' locale.
const browsers = [
  { lang: "ja-JP", page: "ja", format: "dot", locale: "ja_JP.UTF-8" },
  { lang: "en-US", page: "en", format: "dot", locale: "en_US.UTF-8" },
  { lang: "de-DE", page: "en", format: "comma", locale: "de_DE.UTF-8" },
];

// What the page says, by its language: the labels, the result lines' words,
// the refusals (d is the decimal separator), the place of a bad cell.
const said = {
  ja: {
    labels: ["信頼性係数", "受験者総数N", "順位k（1：最下位 <= k <= N：最上位）"],
    classTitle: "クラス全員（CSVファイルかブック）",
    run: "計算する",
    uniform: "一様分布：　",
    normal: "正規分布：　",
    refuseR: (d) => `信頼性係数は0から1までの数値で入力してください（例：0${d}9）。`,
    refuseK: (d) => `順位kは0${d}5より大きく40${d}5より小さい数値で入力してください。`,
    edgeK: (d) => `順位kが0${d}5または40${d}5に近すぎるため計算できません。`,
    refuseN: "受験者総数Nは1から2147483647までの整数で入力してください。",
    badCell: "3行目2列目: 「abc」は数値ではありません。欠席の受験者ならセルを空にしてください。",
    badHeaderRow: "見出しの行には1から数えた行の番号を指定してください：0",
    noWebAssembly: /WebAssembly/,
    saved: "class-結果.csv",
    found: "1件中1件目",
    changed: "ファイルを読めません（選んだ後に変更されたなど）。もう一度選んでください。",
  },
  en: {
    labels: ["Reliability coefficient", "Number of examinees N", "Rank k (1: lowest <= k <= N: highest)"],
    classTitle: "A whole class (CSV file or workbook)",
    run: "Compute",
    uniform: "Uniform:   ",
    normal: "Normal:    ",
    refuseR: (d) => `Enter the reliability coefficient as a number from 0 to 1 (e.g. 0${d}9).`,
    refuseK: (d) => `Enter the rank k as a number greater than 0${d}5 and less than 40${d}5.`,
    edgeK: (d) => `The rank k is too close to 0${d}5 or 40${d}5 to be computed.`,
    refuseN: "Enter the number of examinees N as a whole number from 1 to 2147483647.",
    badCell: 'line 3, column 2: "abc" is not a number.  For an absent examinee, leave the cell empty.',
    badHeaderRow: "The header's line is a line number counted from 1: 0",
    noWebAssembly: /JavaScript and WebAssembly/,
    saved: "class-results.csv",
    found: "1 of 1",
    changed: "The file cannot be read (it may have changed since it was chosen): please choose it again.",
  },
};

// The native dialogue's two result lines for the same answers, from "Mean
// = " on (the dialogue speaks Japanese in every locale), when the native
// build and its test locales are there.
function nativeLines(c, locale) {
  const program = path.join(nativeDir, "truescore");
  if (!fs.existsSync(program) || !fs.existsSync(locales)) return null;
  const out = execFileSync(program, { input: `${c.r}\n${c.n}\n${c.k}\n\n`,
                                      env: { ...process.env, LC_ALL: locale, LOCPATH: locales } }).toString();
  return out.split("\n").filter((l) => l.includes("Mean = ")).map((l) => l.slice(l.indexOf("Mean = ")));
}

// truescore-class --output for a class file (the CSV fixture unless told)
// in the browser's locale, or the committed file it writes for the CSV
// fixture in a Japanese one.
function classCsv(b, file = classFile, options = []) {
  if (fs.existsSync(truescoreClass) && fs.existsSync(locales)) {
    const out = path.join(fs.mkdtempSync(path.join(os.tmpdir(), "truescore-class-")), "x.csv");
    const r = options.includes("--reliability") ? [] : ["--reliability", "0.8"];
    execFileSync(truescoreClass, [...r, ...options, "--output", out, file],
                 { env: { ...process.env, LC_ALL: b.locale, LOCPATH: locales },
                   stdio: ["ignore", "ignore", "ignore"] });
    return { bytes: fs.readFileSync(out), from: `${truescoreClass} under ${b.locale}` };
  }
  if (b.page !== "ja" || file !== classFile || options.length) return null;
  console.log(`no ${truescoreClass}: comparing with the committed class-expected.csv`);
  return { bytes: fs.readFileSync(path.join(here, "class-expected.csv")), from: "class-expected.csv" };
}

// What the page shows in its language.
const labels = (page) => page.$$eval("#one label", (ls) => ls.map((l) => [l.htmlFor, l.textContent]));
async function showsLanguage(page, lang) {
  const w = said[lang];
  assert.equal(await page.evaluate(() => document.documentElement.lang), lang);
  assert.deepEqual(await labels(page), [["r", w.labels[0]], ["n", w.labels[1]], ["k", w.labels[2]]]);
  assert.equal(await text(page, "class-title"), w.classTitle);
  assert.equal(await text(page, "run"), w.run);
}

// The saved file's name and bytes.
async function saveCsv(page) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "truescore-download-"));
  const cdp = await page.browser().target().createCDPSession();
  await cdp.send("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: dir });
  await page.click("#save");
  for (let i = 0; i < 100; i++) {
    const done = fs.readdirSync(dir).filter((f) => !f.endsWith(".crdownload"));
    if (done.length) {
      // The download leaves the page in the background, where Chromium
      // answers no typing.
      await page.bringToFront();
      return { name: done[0], bytes: fs.readFileSync(path.join(dir, done[0])) };
    }
    await new Promise((r) => setTimeout(r, 100));
  }
  throw new Error("no download");
}

const rows = (page) => page.$$eval("#table tbody tr:not(.gap)", (r) => r.length);
// The examinees drawn in the class picture, an <img> of the SVG.
const pictured = (page) => page.$eval("#picture-box img", (img) => {
  const svg = new DOMParser().parseFromString(window.truescore.picture(), "image/svg+xml");
  return img.complete && img.naturalWidth > 0 ? svg.querySelectorAll("g.examinee").length : "not shown";
});

// A link's figures, the same in every browser: the result lines with the
// decimal comma read as '.'.
const linkedLines = new Map();

// axe-core's checks in the page's present state: none may fail.
const axeSource = fs.readFileSync(path.join(here, "node_modules", "axe-core", "axe.min.js"), "utf8");
async function accessible(page, state) {
  if (!(await page.evaluate(() => typeof axe === "object"))) await page.evaluate(axeSource);
  const violations = await page.evaluate(async () => (await axe.run(document)).violations
    .map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(" ")).join(", ")}`));
  assert.deepEqual(violations, [], `axe-core, ${state}`);
}

// The item analysis of web/tests/items.csv (14 examinees, six 0/1 items) as
// the page shows it, d the decimal separator.  The item-rest r are R's
// psych::alpha r.drop (0.3818813, 0.0803219, 0.5586608, 0.4382023,
// -0.1740777; 問6 without variance), its alpha over the five others
// 0.4194079 is 問6's alpha if dropped, and KR-20 over six is 6/5 of 4/5 of
// it less 1/5: 0.4026316, so the T scale's SEM is 10 sqrt(1 - 0.4026316) =
// 7.729; the totals run 2 to 6, mean 54/14.
const itemsFile = path.join(here, "items.csv");
// The page's summary against --summary's: the same bytes, but Feldt's
// interval, whose F quantile (Boost.Math, in double) rests on each
// platform's C math library, WebAssembly's and glibc's: its bounds agree
// to 1e-12.
function sameSummary(json, native, what) {
  const feldt = /"alpha_(lower|upper)": ([^,]*),/g;
  const bounds = (t) => [...t.matchAll(feldt)].map((m) => Number(m[2]));
  assert.equal(json.replace(feldt, ""), native.replace(feldt, ""), `${what} differs from --summary's`);
  bounds(json).forEach((v, i) => assert.ok(Math.abs(v - bounds(native)[i]) < 1e-12, `Feldt's bound ${v}`));
}
// Twelve examinees' answers to five items and the key's row (Q5 miskeyed).
const keyedFile = path.join(here, "..", "..", "tests", "data", "keyed.csv");
const itemSaid = {
  ja: {
    test: (d) => `素点：測定の標準誤差 1${d}00点（Tスコアでは 7${d}73）、平均 3${d}86、標準偏差 1${d}29、最低 2、最高 6、折半 0${d}187`,
    heads: ["項目", "回答者数", "空欄の割合", "平均", "標準偏差", "困難度（正答率）", "項目-残余相関（識別力）",
            "項目-合計相関", "除いたときのα", "上位-下位の正答率差", "注意"],
    flags: { weak: "識別力低", all_same: "全員同じ", raises_alpha: "除くとα上昇", miskeyed: "正答の誤り？" },
    separator: "・",
    notDrawn: "図にない項目（識別力を求められない）：問6",
    optionsCaption: "問1の選択肢（正答：B）",
    blank: "（無回答）",
    yes: "はい",
  },
  en: {
    test: (d) => `Raw points: SEM 1${d}00 (7${d}73 on the T scale), mean 3${d}86, SD 1${d}29, lowest 2, highest 6, split-half 0${d}187`,
    heads: ["Item", "Answered", "Blank share", "Mean", "SD", "Difficulty (proportion correct)", "Item-rest r",
            "Item-total r", "Alpha if dropped", "Upper-lower difference", "Flags"],
    flags: { weak: "weak", all_same: "all same", raises_alpha: "raises alpha", miskeyed: "miskeyed?" },
    separator: ", ",
    notDrawn: "Not in the picture (no discrimination to be had): 問6",
    optionsCaption: "The answers given to 問1 (key: B)",
    blank: "(omitted)",
    yes: "yes",
  },
};
const psychItemRest = ["0.38", "0.08", "0.56", "0.44", "-0.17", "-"];

// truescore-class --summary for a file in the browser's locale, or null
// without the native build.
function classSummary(b, file, options) {
  if (!fs.existsSync(truescoreClass) || !fs.existsSync(locales)) return null;
  const out = path.join(fs.mkdtempSync(path.join(os.tmpdir(), "truescore-summary-")), "s.json");
  execFileSync(truescoreClass, [...options, "--summary", out, file],
               { env: { ...process.env, LC_ALL: b.locale, LOCPATH: locales }, stdio: ["ignore", "ignore", "ignore"] });
  return fs.readFileSync(out, "utf8");
}

// web/tests/subjects.csv: two subjects (国語, 数学) of twelve examinees in
// two classes (組).
const subjectsFile = path.join(here, "subjects.csv");
// The frequency table as the page shows it: its caption, heads and rows.
const distTable = (page) => page.$eval("#dist-box", (box) => ({
  caption: box.querySelector("caption").textContent,
  note: box.querySelector("#dist-note").textContent,
  heads: [...box.querySelector("thead").rows[0].cells].map((c) => c.textContent),
  rows: [...box.querySelector("tbody").rows].map((r) => [...r.cells].map((c) => c.textContent)),
}));
const sheetsSaid = { ja: "すべてのシート（all）は科目が1つのときだけ使えます。得点の列を1つにしてください。",
                     en: "Every sheet (all) takes one subject: give one score column." };
const groupSaid = { ja: { label: "表示する組", whole: "全体" }, en: { label: "The group shown", whole: "All" } };
const distSaid = {
  ja: { title: "得点の度数分布", heads: ["階級", "度数", "相対度数", "累積度数"],
        note: "階級の幅：10点。各階級は下限以上、上限未満です。最後の階級は上限（100点）を含みます。",
        bad: "階級の幅には0より大きい数値を指定してください：0",
        tooMany: (d) => `階級の幅 0${d}01 では階級が1000を超えます。より広い幅を指定してください。` },
  en: { title: "How the scores spread", heads: ["Class", "Count", "Share", "Cumulative count"],
        note: "Class width in points: 10. Each class runs from its lower bound up to, not including, its " +
              "upper bound. The last class includes its upper bound (100 points).",
        bad: "The class width is a number above 0: 0",
        tooMany: (d) => `A class width of 0${d}01 makes more than 1000 classes: give a wider width.` },
};

// The item analysis's table as the page shows it: heads, then each row's
// cells and whether it is marked as flagged; the picture's labelled points.
const itemTable = (page) => page.$eval("#items-table", (t) => ({
  heads: [...t.tHead.rows[0].cells].map((c) => c.textContent),
  scopes: [...t.querySelectorAll("th")].map((c) => c.scope),
  caption: t.caption.textContent,
  rows: [...t.tBodies[0].rows].map((r) => ({ cells: [...r.cells].map((c) => c.textContent),
                                            flagged: r.classList.contains("flagged") })),
}));
const itemPoints = (page) => page.$eval("#items-picture svg", (svg) => ({
  title: svg.querySelector("title").textContent,
  desc: svg.querySelector("desc").textContent,
  labels: [...svg.querySelectorAll("g.item")].map((g) => [g.querySelectorAll("circle").length,
                                                          g.querySelector("text").textContent]),
  weakLines: svg.querySelectorAll("line.weak").length,
}));

const size = fs.statSync(pagePath).size;
assert.ok(size < 900 * 1024, `the page is ${size} bytes, above 900 KiB`);
console.log(`page size: ${size} bytes`);

for (const b of browsers) {
  const browser = await launch(b.lang);
  const w = said[b.page];
  try {
    const page = await open(browser);
    assert.equal(await page.evaluate(() => navigator.languages[0]), b.lang);

    // The labels are the dialogue's questions, tied to their fields.
    await showsLanguage(page, b.page);
    const checked = b.lang !== "de-DE";  // axe-core in Japanese and in English
    if (checked) await accessible(page, `${b.lang}, first view`);

    for (const c of cases.filter((x) => x.format === b.format)) {
      for (const id of ["r", "n", "k"]) await type(page, id, c[id]);
      const lines = [await text(page, "uniform"), await text(page, "normal")];
      assert.deepEqual(lines, [w.uniform + c.uniform, w.normal + c.normal], `${b.lang} ${c.r} ${c.n} ${c.k}`);
      const native = nativeLines(c, b.locale);
      if (native) assert.deepEqual([c.uniform, c.normal], native, `the native dialogue on ${b.locale} ${c.r} ${c.n} ${c.k}`);
    }

    if (checked) await accessible(page, `${b.lang}, a result`);
    // Refusals beside their fields, in the user's format; no results then.
    const dot = b.format === "comma" ? "," : ".";
    await type(page, "r", `1${dot}5`);
    assert.equal(await text(page, "r-msg"), w.refuseR(dot));
    assert.equal(await page.$eval("#r", (e) => e.getAttribute("aria-invalid")), "true");
    assert.equal(await text(page, "uniform"), "");
    if (checked) await accessible(page, `${b.lang}, a refusal`);
    await type(page, "r", `0${dot}9`);
    await type(page, "n", "40");
    await type(page, "k", "41");
    assert.equal(await text(page, "k-msg"), w.refuseK(dot));
    await type(page, "k", `0${dot}50000000001`);
    assert.equal(await text(page, "k-msg"), w.edgeK(dot));
    await type(page, "n", "0");
    assert.equal(await text(page, "n-msg"), w.refuseN);
    assert.equal(await text(page, "k-msg"), "");

    // The query follows the fields, with '.' whatever the language; the
    // link to the other language keeps them.
    await type(page, "n", "40");
    await type(page, "k", `2${dot}5`);
    assert.equal(await page.evaluate(() => location.search), "?r=0.9&n=40&k=2.5");
    const other = b.page === "ja" ? "en" : "ja";
    assert.equal(await page.$eval("#other-language", (a) => a.search), `?r=0.9&n=40&k=2.5&lang=${other}`);
    assert.equal(await page.$eval("#other-language", (a) => a.lang), other);

    // A link with a query fills the fields in the user's format.
    const linked = await open(browser, "?r=0.9&n=40&k=1");
    assert.deepEqual([await value(linked, "r"), await value(linked, "n"), await value(linked, "k")],
                     [`0${dot}9`, "40", "1"]);
    assert.equal(await text(linked, "uniform"), w.uniform + cases.find((x) => x.format === b.format).uniform);

    // A class: the file chosen, the table, the picture, the saved CSV.
    await (await linked.$("#file")).uploadFile(classFile);
    await type(linked, "reliability", `0${dot}8`);
    await linked.click("#run");
    await linked.waitForSelector("#table-box:not([hidden])");
    // A search begun as the table appears stays: the run answered the
    // options typed before it, and nothing scores the class again after it.
    await linked.type("#find", "生徒17");
    await new Promise((resolve) => setTimeout(resolve, 600));
    assert.equal(await linked.$eval("#find", (f) => f.value), "生徒17");
    await linked.$eval("#find", (f) => {
      f.value = "";
      f.dispatchEvent(new Event("input"));
    });
    assert.equal(await rows(linked), 40);
    assert.equal(await pictured(linked), 39);
    const expected = classCsv(b);
    if (expected) {
      const saved = await saveCsv(linked);
      assert.equal(saved.name, w.saved);
      assert.ok(saved.bytes.equals(expected.bytes), `the saved CSV differs from ${expected.from}`);
    }
    // The search finds an examinee and marks the row.
    await linked.type("#find", "生徒17");
    assert.equal(await linked.$eval("#table tr.found td", (td) => td.textContent), "生徒17");
    assert.equal(await text(linked, "find-msg"), w.found);
    if (checked) await accessible(linked, `${b.lang}, a class`);
    const bad = fs.mkdtempSync(path.join(os.tmpdir(), "truescore-bad-"));
    fs.writeFileSync(path.join(bad, "bad.csv"), "氏名,得点\r\nA,12\r\nB,abc\r\n");
    await (await linked.$("#file")).uploadFile(path.join(bad, "bad.csv"));
    await linked.waitForFunction(() => document.querySelectorAll("#errors li").length > 0);
    assert.equal(await text(linked, "errors"), w.badCell);
    if (checked) await accessible(linked, `${b.lang}, a class refused`);

    // The same C++ reads a workbook dropped on the page: saved as
    // truescore-class writes it from the same workbook.
    await (await linked.$("#file")).uploadFile(classWorkbook);
    await linked.waitForSelector("#table-box:not([hidden])");
    assert.equal(await rows(linked), 6);
    const fromWorkbook = classCsv(b, classWorkbook);
    if (fromWorkbook) {
      const saved = await saveCsv(linked);
      assert.equal(saved.name, w.saved);
      assert.ok(saved.bytes.equals(fromWorkbook.bytes), `the workbook's CSV differs from ${fromWorkbook.from}`);
    }
    // Its second sheet, by number: the option scores again as it is typed.
    await type(linked, "sheet", "2");
    await linked.waitForFunction(() => document.querySelectorAll("#table tbody tr").length === 4);
    // Every sheet (as --sheet all): 予備 lacks the first sheet's 合計 and
    // is refused by name; the one sheet of layout.xlsx is the one group,
    // the CSV saved as truescore-class --sheet all writes it.
    await type(linked, "sheet", "all");
    await linked.waitForFunction(() => document.querySelector("#errors li"));
    const sheetError = await linked.$eval("#errors", (e) => e.textContent);
    assert.ok(sheetError.includes("予備") && sheetError.includes("合計"), sheetError);
    // Several subjects take one sheet on the page.
    await type(linked, "score", "問2,合計");
    await linked.waitForFunction((said) => document.getElementById("errors").textContent === said, {},
                                 sheetsSaid[b.page]);
    await type(linked, "score", "");
    const layoutWorkbook = path.join(here, "..", "..", "tests", "data", "layout.xlsx");
    await (await linked.$("#file")).uploadFile(layoutWorkbook);
    await linked.waitForFunction(() => document.getElementById("subject").options.length === 2 &&
      !document.querySelector("#progress progress"));
    assert.deepEqual(await linked.$$eval("#subject option", (os) => os.map((o) => o.textContent)),
                     [groupSaid[b.page].whole, "2年3組"]);
    const fromSheets = classCsv(b, layoutWorkbook, ["--sheet", "all"]);
    if (fromSheets) {
      const saved = await saveCsv(linked);
      assert.ok(saved.bytes.equals(fromSheets.bytes), `every sheet's CSV differs from ${fromSheets.from}`);
    }
    await type(linked, "sheet", "");
    // A teacher's sheet as LibreOffice saves it (tests/data/sheets: a points
    // row under the header), saved as truescore-class writes it from the
    // same file.
    const sheet = path.join(here, "..", "..", "tests", "data", "sheets", "b_points_row.csv");
    await (await linked.$("#file")).uploadFile(sheet);
    await linked.waitForFunction(() => document.querySelectorAll("#table tbody tr:not(.gap)").length > 6);
    const fromSheet = classCsv(b, sheet);
    if (fromSheet) {
      const saved = await saveCsv(linked);
      assert.equal(saved.name, w.saved.replace("class", "b_points_row"));
      assert.ok(saved.bytes.equals(fromSheet.bytes), `the sheet's CSV differs from ${fromSheet.from}`);
    }

    // The file's layout, under its own heading: a title line above the
    // header and a mark for the absent, read as truescore-class reads them
    // with the same options.
    const laidOut = path.join(fs.mkdtempSync(path.join(os.tmpdir(), "truescore-layout-")), "title.csv");
    fs.writeFileSync(laidOut, "2学期 期末テスト,,\r\n番号,氏名,得点\r\n1,青木,72\r\n2,伊藤,欠\r\n" +
                              "3,上田,55\r\n4,江口,90\r\n5,大野,61\r\n");
    await linked.click("#layout summary");
    await type(linked, "header-row", "2");
    await type(linked, "absent", "欠");
    await linked.select("#encoding", "utf-8");
    await linked.select("#file-decimal", ".");
    await (await linked.$("#file")).uploadFile(laidOut);
    const scored = () => linked.waitForFunction(() => document.getElementById("file-name").textContent === "title.csv" &&
      !document.querySelector("#progress progress") && !document.getElementById("table-box").hidden);
    await scored();
    assert.equal(await text(linked, "errors"), "");
    assert.equal(await rows(linked), 5);
    const fromLayout = classCsv(b, laidOut, ["--header-row", "2", "--absent", "欠", "--encoding", "utf-8",
                                             "--decimal", "."]);
    if (fromLayout) {
      const saved = await saveCsv(linked);
      assert.ok(saved.bytes.equals(fromLayout.bytes), `the laid-out file's CSV differs from ${fromLayout.from}`);
    }
    if (checked) await accessible(linked, `${b.lang}, the file's layout`);
    // A field of the layout refused as the program refuses its option, in
    // the field's words.
    await type(linked, "header-row", "0");
    await linked.waitForFunction(() => document.querySelectorAll("#errors li").length > 0);
    assert.equal(await text(linked, "errors"), w.badHeaderRow);
    for (const f of ["header-row", "absent"]) await type(linked, f, "");
    for (const f of ["encoding", "file-decimal"]) await linked.select(`#${f}`, "");

    // A class scored with its items: the test's line, one row per item with
    // the figures of truescore-class --summary (the same bytes), the flagged
    // rows marked, one labelled point per item with a discrimination.
    await type(linked, "reliability", "");
    await type(linked, "items", "問1-問6");
    await (await linked.$("#file")).uploadFile(itemsFile);
    await linked.waitForFunction(() => document.getElementById("file-name").textContent === "items.csv" &&
      !document.querySelector("#progress progress") && !document.getElementById("items-box").hidden);
    const json = await linked.evaluate(() => window.truescore.summary());
    const native = classSummary(b, itemsFile, ["--items", "問1-問6"]);
    if (native !== null) {
      sameSummary(json, native, "the page's summary JSON");
    }
    const summary = JSON.parse(json);
    const iw = itemSaid[b.page];
    assert.equal(await text(linked, "item-test"), iw.test(dot));
    const shown = await itemTable(linked);
    assert.deepEqual(shown.heads, iw.heads);
    assert.ok(shown.scopes.every((sc) => sc === "col" || sc === "row"), "every <th> has its scope");
    const fixed = (v, digits) => (v === null ? "-" : v.toFixed(digits).replace(".", dot));
    assert.deepEqual(shown.rows, summary.items.map((i) => ({
      cells: [i.column, String(i.answered), fixed(i.blank_share, 2), fixed(i.mean, 2), fixed(i.sd, 2),
              fixed(i.difficulty, 2), fixed(i.item_rest, 2), fixed(i.item_total, 2), fixed(i.alpha_if_dropped, 3),
              fixed(i.upper_lower, 2), i.flags.map((f) => iw.flags[f]).join(iw.separator)],
      flagged: i.flags.length > 0 })));
    assert.deepEqual(shown.rows.map((r) => r.cells[6]), psychItemRest.map((v) => v.replace(".", dot)));
    assert.deepEqual(shown.rows.map((r) => r.flagged), [false, true, false, false, true, true]);
    const points = await itemPoints(linked);
    assert.deepEqual(points.labels, ["問1", "問2", "問3", "問4", "問5"].map((n) => [1, n]));
    assert.equal(points.weakLines, 1);
    assert.ok(points.title && points.desc.includes(`0${dot}2`), points.desc);
    assert.equal(await text(linked, "items-not-drawn"), iw.notDrawn);
    assert.equal(await linked.$$eval("#options table", (t) => t.length), 0);
    if (checked) await accessible(linked, `${b.lang}, the item analysis`);
    if (process.env.TRUESCORE_SCREENSHOT && b.lang !== "de-DE") {
      await linked.setViewport({ width: 1000, height: 1400 });
      await linked.$eval("#items-box", (e) => e.scrollIntoView());
      await linked.screenshot({ path: process.env.TRUESCORE_SCREENSHOT.replace(/\.png$/, `-items-${b.page}.png`) });
    }

    // Keyed items, as the summary gives them with a key: each keyed item's
    // answers in a table, the omission named, the key marked, and the
    // miskeyed flag in words (a summary made by hand).
    const keyed = JSON.parse(json);
    keyed.items[0].key = ["B"];
    keyed.items[0].flags = ["miskeyed"];
    keyed.items[0].options = [
      { answer: "A", count: 6, share: 0.42857142857142855, mean_total: 4.5, upper: 3, lower: 1, key: false },
      { answer: "B", count: 7, share: 0.5, mean_total: 3.25, upper: 1, lower: 3, key: true },
      { answer: "", count: 1, share: 0.07142857142857142, mean_total: 2, upper: 0, lower: 0, key: false }];
    keyed.items[1].key = null;
    keyed.items[1].options = [];
    await linked.evaluate((k) => window.truescore.drawItems(k), keyed);
    assert.deepEqual(await linked.$$eval("#options table", (ts) => ts.map((t) => [t.caption.textContent,
      ...[...t.tBodies[0].rows].map((r) => [...r.cells].map((c) => c.textContent).join("|"))])),
    [[iw.optionsCaption, `A|6|0${dot}43|4${dot}50|3|1|`, `B|7|0${dot}50|3${dot}25|1|3|${iw.yes}`,
      `${iw.blank}|1|0${dot}07|2${dot}00|0|0|`]]);
    assert.equal((await itemTable(linked)).rows[0].cells[10], iw.flags.miskeyed);
    if (checked) await accessible(linked, `${b.lang}, keyed items`);
    // The same from a file of answers and its key's row: the summary is
    // --summary's to the byte, Q5 flagged miskeyed, its answers tabled.
    await type(linked, "key", "正答");
    await type(linked, "items", "2-6");
    await (await linked.$("#file")).uploadFile(keyedFile);
    await linked.waitForFunction(() => document.getElementById("file-name").textContent === "keyed.csv" &&
      !document.querySelector("#progress progress") && !document.getElementById("items-box").hidden);
    const keyedJson = await linked.evaluate(() => window.truescore.summary());
    const keyedNative = classSummary(b, keyedFile, ["--items", "2-6", "--key", "正答"]);
    if (keyedNative !== null) sameSummary(keyedJson, keyedNative, "the keyed summary");
    const q5 = (await itemTable(linked)).rows[4];
    assert.equal(q5.cells[0], "Q5");
    assert.ok(q5.flagged && q5.cells[10].includes(iw.flags.miskeyed), q5.cells[10]);
    assert.equal(await linked.$$eval("#options table", (t) => t.length), 5);
    await type(linked, "key", "");
    await (await linked.$("#file")).uploadFile(itemsFile);
    await type(linked, "items", "問1-問6");
    await linked.waitForFunction(() => document.getElementById("file-name").textContent === "items.csv" &&
      !document.querySelector("#progress progress") && !document.getElementById("items-box").hidden);
    // The same class without its items: no item analysis left from before.
    await type(linked, "items", "");
    await type(linked, "reliability", `0${dot}8`);
    await linked.waitForFunction(() => !document.querySelector("#progress progress") &&
      !document.getElementById("table-box").hidden && document.getElementById("items-box").hidden,
                                 { timeout: 10000 });
    assert.equal(await text(linked, "errors"), "");

    // How the scores spread, under the picture: web/tests/subjects.csv's
    // 国語 (45 58 62 71 77 80 83 90 95 100 66 52) in classes of 10 points,
    // counted here by hand: 1 in the 40s, 2 in each of the 50s to 80s, 3
    // from 90 to 100 (the top class holds its bound).  Its counts are the
    // JSON's, which is --summary's; a width refused as --bins is.
    await type(linked, "reliability", `0${dot}8`);
    await type(linked, "score", "国語");
    await type(linked, "bins", "10");
    await (await linked.$("#file")).uploadFile(subjectsFile);
    await linked.waitForFunction(() => document.getElementById("file-name").textContent === "subjects.csv" &&
      !document.querySelector("#progress progress") && !document.getElementById("dist-box").hidden);
    const spread = await linked.evaluate(() => JSON.parse(window.truescore.summary()).distribution);
    const spreadNative = classSummary(b, subjectsFile, ["--reliability", "0.8", "--score", "国語", "--bins", "10"]);
    if (spreadNative !== null) assert.deepEqual(spread, JSON.parse(spreadNative).distribution);
    const dist = await distTable(linked);
    const handCounts = [1, 2, 2, 2, 2, 3];
    assert.deepEqual(dist.heads, distSaid[b.page].heads);
    assert.equal(dist.caption, distSaid[b.page].title);
    assert.equal(dist.note, distSaid[b.page].note);
    assert.deepEqual(dist.rows.map((r) => r[0]), ["40-49", "50-59", "60-69", "70-79", "80-89", "90-100"]);
    assert.deepEqual(dist.rows.map((r) => r[1]), handCounts.map(String));
    assert.deepEqual(spread.classes.map((k) => k.count), handCounts);
    assert.deepEqual(dist.rows.map((r) => r[2]),
                     handCounts.map((n) => (n / 12).toFixed(3).replace(".", dot)));
    assert.deepEqual(dist.rows.map((r) => r[3]),
                     handCounts.map((n, i) => String(handCounts.slice(0, i + 1).reduce((a, x) => a + x))));
    if (checked) await accessible(linked, `${b.lang}, the frequency table`);
    for (const [width, refusal] of [["0", distSaid[b.page].bad], [`0${dot}01`, distSaid[b.page].tooMany(dot)]]) {
      await type(linked, "bins", width);
      await linked.waitForFunction((t) => document.getElementById("errors").textContent === t, { timeout: 5000 },
                                   refusal).catch(() => {});
      assert.equal(await text(linked, "errors"), refusal);
      assert.equal(await linked.$eval("#dist-box", (e) => e.hidden), true);
    }
    // Both subjects, each with its reliability: saved as truescore-class
    // --output writes them; the chooser shows one subject at a time, and
    // keeps it when the class is scored again.
    await type(linked, "bins", "");
    await type(linked, "score", "国語,数学");
    await type(linked, "reliability", `国語=0${dot}8;数学=0${dot}9`);
    await linked.waitForFunction(() => !document.getElementById("subject-box").hidden &&
      !document.querySelector("#progress progress") && !document.getElementById("table-box").hidden);
    assert.equal(await text(linked, "errors"), "");
    assert.deepEqual(await linked.$$eval("#subject option", (os) => os.map((o) => o.textContent)), ["国語", "数学"]);
    const shownSubject = async () => ({ r: JSON.parse(await linked.evaluate(() => window.truescore.summary())).reliability,
                                        first: await linked.$eval("#table tbody tr:not(.gap) td:nth-child(2)",
                                                                  (td) => td.textContent) });
    assert.deepEqual(await shownSubject(), { r: 0.8, first: "45" });
    await linked.select("#subject", "1");
    assert.deepEqual(await shownSubject(), { r: 0.9, first: "30" });
    assert.equal(await rows(linked), 12);
    assert.equal((await distTable(linked)).rows.reduce((sum, r) => sum + Number(r[1]), 0), 12);
    const fromSubjects = classCsv(b, subjectsFile, ["--score", "国語,数学", "--reliability", "国語=0.8;数学=0.9"]);
    if (fromSubjects) {
      const saved = await saveCsv(linked);
      assert.equal(saved.name, w.saved.replace("class", "subjects"));
      assert.ok(saved.bytes.equals(fromSubjects.bytes), `the subjects' CSV differs from ${fromSubjects.from}`);
    }
    if (checked) await accessible(linked, `${b.lang}, two subjects`);
    await type(linked, "reliability", `国語=0${dot}7;数学=0${dot}9`);
    await linked.waitForFunction(() => JSON.parse(window.truescore.summary()).reliability === 0.9 &&
      !document.querySelector("#progress progress"));
    assert.equal(await value(linked, "subject"), "1");
    // A subject's field refused in the page's words.
    await type(linked, "reliability", `国語=0${dot}8`);
    await linked.waitForFunction(() => document.querySelectorAll("#errors li").length > 0);
    assert.match(await text(linked, "errors"), /数学=0\.85/);
    assert.equal(await linked.$eval("#subject-box", (e) => e.hidden), true);
    for (const f of ["score", "reliability"]) await type(linked, f, "");
    await type(linked, "reliability", `0${dot}8`);
    // Groups by the 組 column: the whole and each group to choose, each
    // group's ranks its own (2組's 58 71 80 90 100 52 rank 2 3 4 5 6 1), the
    // CSV saved as truescore-class --group writes it.
    await type(linked, "score", "国語");
    await type(linked, "group", "組");
    await linked.waitForFunction(() => document.getElementById("subject").options.length === 3 &&
      !document.querySelector("#progress progress"));
    assert.equal(await text(linked, "subject-label"), groupSaid[b.page].label);
    assert.deepEqual(await linked.$$eval("#subject option", (os) => os.map((o) => o.textContent)),
                     [groupSaid[b.page].whole, "1組", "2組"]);
    assert.equal(await rows(linked), 12);
    await linked.select("#subject", "2");
    assert.deepEqual(await linked.$$eval("#table tbody tr:not(.gap) td:nth-child(3)", (tds) => tds.map((t) => t.textContent)),
                     ["2", "3", "4", "5", "6", "1"]);
    const fromGroups = classCsv(b, subjectsFile, ["--score", "国語", "--group", "組"]);
    if (fromGroups) {
      const saved = await saveCsv(linked);
      assert.ok(saved.bytes.equals(fromGroups.bytes), `the groups' CSV differs from ${fromGroups.from}`);
    }
    if (checked) await accessible(linked, `${b.lang}, groups`);
    for (const f of ["score", "group"]) await type(linked, f, "");

    // A link is read with '.' and no grouping in every language; any other
    // form is refused, the field left empty.
    const thousand = await open(browser, "?r=0.9&n=1000&k=1000");
    linkedLines.set(b.lang, [await text(thousand, "uniform"), await text(thousand, "normal")]
      .map((l) => l.slice(l.indexOf("Mean")).replace(/(\d),(\d)/g, "$1.$2")));
    assert.match(linkedLines.get(b.lang)[0], /^Mean = \d/);
    const grouped = await open(browser, "?r=0.9&n=1000&k=1,000");
    assert.match(await text(grouped, "query-msg"), /k=1,000/);
    assert.deepEqual([await value(grouped, "k"), await text(grouped, "uniform")], ["", ""]);

    // The result copied as the dialogue shows it; no link to copy from a file.
    await linked.bringToFront();
    await linked.evaluate(() => {
      Object.defineProperty(navigator, "clipboard", { value: { writeText: async (t) => { window.copiedText = t; } } });
    });
    await linked.click("#copy-result");
    await linked.waitForFunction(() => window.copiedText);
    assert.equal(await linked.evaluate(() => window.copiedText),
                 [...w.labels.map((l, i) => `${l} = ${["0", "40", "1"][i]}${i ? "" : dot + "9"}`),
                  w.uniform + cases.find((x) => x.format === b.format).uniform,
                  w.normal + cases.find((x) => x.format === b.format).normal, ""].join("\n"));
    assert.equal(await linked.$eval("#copy-link", (e) => e.hidden), true);

    // lang= in the query chooses the other language, and stays in the query.
    const asked = await open(browser, `?lang=${other}&r=0.9&n=40&k=1`);
    await showsLanguage(asked, other);
    assert.equal(await text(asked, "uniform"), said[other].uniform + cases.find((x) => x.format === b.format).uniform);
    await type(asked, "k", "2");
    assert.equal(await asked.evaluate(() => location.search), `?lang=${other}&r=0.9&n=40&k=2`);

    if (b.lang === "en-US" && process.env.TRUESCORE_SCREENSHOT) {
      // In front again: a page behind others is not drawn, nor waited on.
      await linked.bringToFront();
      await (await linked.$("#file")).uploadFile(classFile);
      await linked.waitForSelector("#table-box:not([hidden])");
      await linked.setViewport({ width: 1000, height: 900 });
      await linked.evaluate(() => window.scrollTo(0, 0));
      await linked.screenshot({ path: process.env.TRUESCORE_SCREENSHOT });
    }

    for (const p of [page, linked, asked, thousand, grouped]) {
      assert.deepEqual(p.foreign, [], "requests beyond the page itself");
      assert.deepEqual(p.errors, [], "script errors");
    }
  } finally {
    await close(browser);
  }
  console.log(`${b.lang}: ok`);
}

assert.deepEqual(new Set([...linkedLines.values()].map((l) => l.join("\n"))).size, 1, "one link, one result");

// A file is read again each time it is chosen, and by the button; a file
// changed on disk since it was chosen is refused with a request to choose
// it again.  A class larger than the rows in view is drawn a part at a
// time, and whole for printing.
{
  const browser = await launch("ja-JP");
  try {
    const page = await open(browser);
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), "truescore-again-"));
    const file = path.join(dir, "edited.csv");
    fs.writeFileSync(file, "氏名,得点\r\nA,12\r\nB,abc\r\n");
    await type(page, "reliability", "0.8");
    await (await page.$("#file")).uploadFile(file);
    await page.waitForFunction(() => document.querySelectorAll("#errors li").length > 0);
    assert.equal(await page.$eval("#file", (e) => e.value), "");
    let csv = "氏名,得点\r\n";
    for (let i = 1; i <= 500; i++) csv += `S${i},${i % 97}\r\n`;
    fs.writeFileSync(file, csv);
    await (await page.$("#file")).uploadFile(file);
    await page.waitForSelector("#table-box:not([hidden])");
    assert.equal(await text(page, "errors"), "");
    assert.ok(await rows(page) < 500, "every row drawn");
    await page.evaluate(() => matchMedia("print").addEventListener("change", (e) => {
      if (e.matches) window.printed = document.querySelectorAll("#table tbody tr:not(.gap)").length;
    }));
    await page.pdf();
    assert.equal(await page.evaluate(() => window.printed), 500);
    fs.writeFileSync(file, "氏名,得点\r\nA,1\r\n");
    await page.click("#run");
    await page.waitForFunction(() => document.querySelectorAll("#errors li").length > 0);
    assert.equal(await text(page, "errors"), said.ja.changed);
    assert.deepEqual(page.errors, [], "script errors");
  } finally {
    await close(browser);
  }
  console.log("a file chosen again, changed, printed: ok");
}

// Without JavaScript the form still reads (in Japanese, as the page is
// written) and says what the page needs; without WebAssembly the page says
// so in its language instead of "loading".
for (const b of [browsers[0], browsers[1]]) {
  const browser = await launch(b.lang);
  try {
    if (b.page === "ja") {
      const page = await browser.newPage();
      await page.setJavaScriptEnabled(false);
      await page.goto(pageUrl);
      assert.deepEqual(await labels(page), said.ja.labels.map((l, i) => [["r", "n", "k"][i], l]));
      assert.match(await page.$eval("noscript p", (e) => e.innerText), /JavaScript.*WebAssembly/);
      await page.close();
    }
    const page = await browser.newPage();
    page.errors = [];
    page.on("pageerror", (e) => page.errors.push(String(e)));
    await page.evaluateOnNewDocument(() => { delete globalThis.WebAssembly; });
    await page.goto(pageUrl);
    await page.waitForSelector("#no-webassembly:not([hidden])", { timeout: 30000 });
    assert.match(await page.$eval("#no-webassembly", (e) => e.innerText), said[b.page].noWebAssembly);
    assert.equal(await page.$eval("#loading", (e) => e.hidden), true);
    assert.deepEqual(page.errors, [], "script errors");
  } finally {
    await close(browser);
  }
  console.log(`${b.lang} without JavaScript or WebAssembly: ok`);
}

// With the JIT off, as hardened settings have it, there is no WebAssembly:
// the page says so instead of "loading".
{
  const browser = await launch("ja-JP", ["--js-flags=--jitless"]);
  try {
    const page = await browser.newPage();
    await page.goto(pageUrl);
    await page.waitForSelector("#no-webassembly:not([hidden])", { timeout: 30000 });
    assert.equal(await page.$eval("#loading", (e) => e.hidden), true);
  } finally {
    await close(browser);
  }
  console.log("without the JIT: ok");
}
