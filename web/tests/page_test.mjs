// The page in a real browser: the dialogue's answers for a table of cases
// in English and German, refusals, a link with a query, a class scored and
// saved byte for byte as truescore-class writes it, no network request, the
// page's size, and a screenshot.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { close, launch, nativeDir, open, pagePath } from "./browser.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const classFile = path.join(here, "class.csv");
const truescoreClass = path.join(nativeDir, "truescore-class");
const locales = path.join(nativeDir, "tests", "locales");

async function type(page, id, text) {
  await page.$eval(`#${id}`, (e) => { e.value = ""; });
  await page.type(`#${id}`, text);
}
const text = (page, id) => page.$eval(`#${id}`, (e) => e.textContent);
const value = (page, id) => page.$eval(`#${id}`, (e) => e.value);

// The figures as the dialogue prints them (README, docs/performance.md).
const cases = [
  { lang: "en-US", r: "0.9", n: "40", k: "1",
    uniform: "一様分布：　Mean = 27.6    95%Invl = [21.4, 33.8]",
    normal: "正規分布：　Mean = 29.6    95%Invl = [23.7, 35.5]" },
  { lang: "en-US", r: "0.5", n: "200", k: "100.5",
    uniform: "一様分布：　Mean = 50.0    95%Invl = [36.1, 63.9]",
    normal: "正規分布：　Mean = 50.0    95%Invl = [38.7, 61.3]" },
  { lang: "en-US", r: "0.9", n: "2147483647", k: "1",
    uniform: "一様分布：　Mean = -12.3    95%Invl = [-18.5, -6.1]",
    normal: "正規分布：　Mean = -6.6    95%Invl = [-12.5, -0.7]" },
  // Typed as a Japanese input method types them.
  { lang: "en-US", r: "０．９", n: "４０", k: "４０",
    uniform: "一様分布：　Mean = 72.4    95%Invl = [66.2, 78.6]",
    normal: "正規分布：　Mean = 70.4    95%Invl = [64.5, 76.3]" },
  { lang: "de-DE", r: "0,9", n: "40", k: "1",
    uniform: "一様分布：　Mean = 27,6    95%Invl = [21,4, 33,8]",
    normal: "正規分布：　Mean = 29,6    95%Invl = [23,7, 35,5]" },
  { lang: "de-DE", r: "0,9", n: "2147483647", k: "1",
    uniform: "一様分布：　Mean = -12,3    95%Invl = [-18,5, -6,1]",
    normal: "正規分布：　Mean = -6,6    95%Invl = [-12,5, -0,7]" },
];

// The native dialogue's two result lines for the same answers, when the
// native build and its test locales are there.
function nativeLines(c) {
  const program = path.join(nativeDir, "truescore");
  const locale = c.lang === "de-DE" ? "de_DE.UTF-8" : "C.UTF-8";
  if (!fs.existsSync(program) || (c.lang === "de-DE" && !fs.existsSync(locales))) return null;
  const out = execFileSync(program, { input: `${c.r}\n${c.n}\n${c.k}\n\n`,
                                      env: { ...process.env, LC_ALL: locale, LOCPATH: locales } }).toString();
  return out.split("\n").filter((l) => l.includes("Mean = ")).map((l) => l.replace(/^.*?(一様|正規)/, "$1"));
}

// truescore-class --output for the fixture, or the committed file it wrote.
function classCsv(lang) {
  const locale = lang === "de-DE" ? "de_DE.UTF-8" : "C.UTF-8";
  if (fs.existsSync(truescoreClass) && (lang !== "de-DE" || fs.existsSync(locales))) {
    const out = path.join(fs.mkdtempSync(path.join(os.tmpdir(), "truescore-class-")), "x.csv");
    execFileSync(truescoreClass, ["--reliability", "0.8", "--output", out, classFile],
                 { env: { ...process.env, LC_ALL: locale, LOCPATH: locales }, stdio: ["ignore", "ignore", "ignore"] });
    return { bytes: fs.readFileSync(out), from: truescoreClass };
  }
  if (lang !== "en-US") return null;
  console.log(`no ${truescoreClass}: comparing with the committed class-expected.csv`);
  return { bytes: fs.readFileSync(path.join(here, "class-expected.csv")), from: "class-expected.csv" };
}

async function saveCsv(page) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "truescore-download-"));
  const cdp = await page.browser().target().createCDPSession();
  await cdp.send("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: dir });
  await page.click("#save");
  for (let i = 0; i < 100; i++) {
    // Opened from disk, the page has no origin and Chromium names the file
    // itself ("download"); from a web server it is "class-結果.csv".
    const done = fs.readdirSync(dir).filter((f) => !f.endsWith(".crdownload"));
    if (done.length) return fs.readFileSync(path.join(dir, done[0]));
    await new Promise((r) => setTimeout(r, 100));
  }
  throw new Error("no download");
}

const size = fs.statSync(pagePath).size;
assert.ok(size < 500 * 1024, `the page is ${size} bytes, above 500 KB`);
console.log(`page size: ${size} bytes`);

for (const lang of ["en-US", "de-DE"]) {
  const browser = await launch(lang);
  try {
    const page = await open(browser);

    // The labels are the dialogue's questions, tied to their fields.
    assert.deepEqual(
      await page.$$eval("#one label", (ls) => ls.map((l) => [l.htmlFor, l.textContent])),
      [["r", "信頼性係数"], ["n", "受験者総数N"], ["k", "順位k（1：最下位 <= k <= N：最上位）"]]);

    for (const c of cases.filter((x) => x.lang === lang)) {
      for (const id of ["r", "n", "k"]) await type(page, id, c[id]);
      const lines = [await text(page, "uniform"), await text(page, "normal")];
      assert.deepEqual(lines, [c.uniform, c.normal], `${lang} ${c.r} ${c.n} ${c.k}`);
      const native = nativeLines(c);
      if (native) assert.deepEqual(lines, native, `the native dialogue on ${lang} ${c.r} ${c.n} ${c.k}`);
    }

    // Refusals beside their fields, in the user's format; no results then.
    const dot = lang === "de-DE" ? "," : ".";
    await type(page, "r", `1${dot}5`);
    assert.equal(await text(page, "r-msg"), `信頼性係数は0から1までの数値で入力してください（例：0${dot}9）。`);
    assert.equal(await page.$eval("#r", (e) => e.getAttribute("aria-invalid")), "true");
    assert.equal(await text(page, "uniform"), "");
    await type(page, "r", `0${dot}9`);
    await type(page, "n", "40");
    await type(page, "k", "41");
    assert.equal(await text(page, "k-msg"), `順位kは0${dot}5より大きく40${dot}5より小さい数値で入力してください。`);
    await type(page, "k", `0${dot}50000000001`);
    assert.equal(await text(page, "k-msg"), `順位kが0${dot}5または40${dot}5に近すぎるため計算できません。`);
    await type(page, "n", "0");
    assert.equal(await text(page, "n-msg"), "受験者総数Nは1から2147483647までの整数で入力してください。");
    assert.equal(await text(page, "k-msg"), "");

    // The query follows the fields, with '.' whatever the language.
    await type(page, "n", "40");
    await type(page, "k", `2${dot}5`);
    assert.equal(await page.evaluate(() => location.search), "?r=0.9&n=40&k=2.5");

    // A link with a query fills the fields in the user's format.
    const linked = await open(browser, "?r=0.9&n=40&k=1");
    assert.deepEqual([await value(linked, "r"), await value(linked, "n"), await value(linked, "k")],
                     [`0${dot}9`, "40", "1"]);
    assert.equal(await text(linked, "uniform"), cases.find((x) => x.lang === lang).uniform);

    // A class: the file chosen, the table, the picture, the saved CSV.
    await (await linked.$("#file")).uploadFile(classFile);
    await type(linked, "reliability", `0${dot}8`);
    await linked.click("#run");
    await linked.waitForSelector("#table-box:not([hidden])");
    assert.equal(await linked.$$eval("#table tbody tr", (rows) => rows.length), 40);
    assert.equal(await linked.$$eval("#picture-box svg g.examinee", (g) => g.length), 39);
    const expected = classCsv(lang);
    if (expected) {
      assert.ok((await saveCsv(linked)).equals(expected.bytes), `the saved CSV differs from ${expected.from}`);
    }
    const bad = fs.mkdtempSync(path.join(os.tmpdir(), "truescore-bad-"));
    fs.writeFileSync(path.join(bad, "bad.csv"), "氏名,得点\r\nA,12\r\nB,abc\r\n");
    await (await linked.$("#file")).uploadFile(path.join(bad, "bad.csv"));
    await linked.waitForFunction(() => document.querySelectorAll("#errors li").length > 0);
    assert.match(await text(linked, "errors"), /3行目/);

    if (lang === "en-US" && process.env.TRUESCORE_SCREENSHOT) {
      await (await linked.$("#file")).uploadFile(classFile);
      await linked.waitForSelector("#table-box:not([hidden])");
      await linked.setViewport({ width: 1000, height: 900 });
      await linked.evaluate(() => window.scrollTo(0, 0));
      await linked.screenshot({ path: process.env.TRUESCORE_SCREENSHOT });
    }

    for (const p of [page, linked]) {
      assert.deepEqual(p.foreign, [], "requests beyond the page itself");
      assert.deepEqual(p.errors, [], "script errors");
    }
  } finally {
    await close(browser);
  }
  console.log(`${lang}: ok`);
}
