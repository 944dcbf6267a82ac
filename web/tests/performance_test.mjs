// The page against the native programs, side by side in the same run: the
// costliest rank's quantile (Calcz::calc_z_normal(0.5 / 2147483647)) at
// most 1.5 times the native loop's time, and a class of 10,000 rows at most
// 2 times truescore-class --output.  Medians of interleaved rounds.  Skipped
// (status 77) without the native build.
//
// Then a year group as the user meets it: 100,000 rows of distinct scores
// and 100,000 of whole-number scores, each chosen on a page at 1366x768
// and on one at 390x844 (a phone)
// that has been open 2 seconds (the time to pick a file), timed from the
// file input's change event to the first rows drawn and to the save button
// ready, against truescore-class --output on the same file; the longest
// main-thread task (PerformanceObserver "longtask") from the page ready to the end.
// Reported against the targets (3 times, 200 ms), not asserted; the saved
// CSV must equal truescore-class's byte for byte.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import crypto from "node:crypto";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { close, launch, nativeDir, open } from "./browser.mjs";

const loop = path.join(nativeDir, "web", "truescore_quantile_loop");
const truescoreClass = path.join(nativeDir, "truescore-class");
if (!fs.existsSync(loop) || !fs.existsSync(truescoreClass)) {
  console.log(`no native build in ${nativeDir} (truescore_quantile_loop, truescore-class): skipped`);
  process.exit(77);
}
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const rounds = 7;
const calls = 3000;

// 10,000 examinees with ids and scores 0 to 100, ties among them.
const dir = fs.mkdtempSync(path.join(os.tmpdir(), "truescore-perf-"));
const classFile = path.join(dir, "class10000.csv");
let csv = "id,score\n";
for (let i = 1; i <= 10000; i++) csv += `S${i},${(i * 7919) % 101}\n`;
fs.writeFileSync(classFile, csv);

const browser = await launch("en-US");
try {
  const page = await open(browser);
  const pageQuantile = () => page.evaluate((n) => {
    const start = performance.now();
    window.truescore.api.ccall("ts_quantile_loop", "number", ["number"], [n]);
    return (performance.now() - start) * 1e6 / n;  // ns per call
  }, calls);
  const pageClass = () => page.evaluate((text) => {
    const { api, format, call } = window.truescore;
    const start = performance.now();
    const bytes = new TextEncoder().encode(text);
    const ptr = api._malloc(bytes.length);
    api.HEAPU8.set(bytes, ptr);
    const out = call("ts_score_class", ["number", "number", ...Array(10).fill("string")],
                     [ptr, bytes.length, "", "", "", "0.8", "en", ...format, "", "class.csv"]);
    api._free(ptr);
    return [performance.now() - start, new TextDecoder().decode(out[0])];
  }, csv);
  const nativeClass = () => {
    const start = performance.now();
    execFileSync(truescoreClass, ["--reliability", "0.8", "--output", path.join(dir, "out.csv"), classFile],
                 { env: { ...process.env, LC_ALL: "C.UTF-8" }, stdio: "ignore" });
    return performance.now() - start;
  };

  await pageQuantile();  // warm-up: compile tiers
  const quantile = { page: [], native: [] };
  const klass = { page: [], native: [] };
  for (let i = 0; i < rounds; i++) {
    quantile.page.push(await pageQuantile());
    quantile.native.push(Number(execFileSync(loop, [String(calls)]).toString()));
    const [ms, status] = await pageClass();
    assert.equal(status, "ok");
    klass.page.push(ms);
    klass.native.push(nativeClass());
  }
  const q = median(quantile.page) / median(quantile.native);
  const c = median(klass.page) / median(klass.native);
  console.log(`quantile: page ${median(quantile.page).toFixed(0)} ns, native ${median(quantile.native)} ns per call,` +
              ` ratio ${q.toFixed(2)}`);
  console.log(`class of 10,000: page ${median(klass.page).toFixed(1)} ms, truescore-class ` +
              `${median(klass.native).toFixed(1)} ms, ratio ${c.toFixed(2)}`);
  // The targets (1.5 and 2) are reported against, not asserted: times on a
  // shared machine are evidence for docs/performance.md, not a pass or fail.
  for (const [what, ratio, target] of [["quantile", q, 1.5], ["class", c, 2]]) {
    console.log(`${what}: ratio ${ratio.toFixed(2)} ${ratio <= target ? "within" : "ABOVE"} the target ${target}`);
  }

  const year = [
    ["distinct", (i) => `${(i * 7919) % 100003 / 1000}`],
    ["whole-number", (i) => `${(i * 7919) % 101}`],
  ];
  const screens = [[1366, 768], [390, 844]];
  for (const [[kind, scoreOf], [width, height]] of year.flatMap((y) => screens.map((s) => [y, s]))) {
    const file = path.join(dir, `year-${kind}.csv`);
    let text = "id,score\n";
    for (let i = 1; i <= 100000; i++) text += `S${i},${scoreOf(i)}\n`;
    fs.writeFileSync(file, text);
    const native = [];
    const rows = [];
    const save = [];
    let longest = 0;
    for (let i = 0; i < 3; i++) {
      const start = performance.now();
      // In the browser's language, so that the two CSV files compare.
      execFileSync(truescoreClass, ["--reliability", "0.8", "--output", path.join(dir, "out.csv"), file],
                   { env: { ...process.env, LC_ALL: "en_US.UTF-8", LOCPATH: path.join(nativeDir, "tests", "locales") },
                     stdio: "ignore" });
      native.push(performance.now() - start);
      const page = await open(browser);
      await page.setViewport({ width, height });
      await page.evaluate(() => {
        const $ = (id) => document.getElementById(id);
        window.timed = { longest: 0 };
        new PerformanceObserver((list) => {
          for (const e of list.getEntries()) window.timed.longest = Math.max(window.timed.longest, e.duration);
        }).observe({ type: "longtask", buffered: true });
        $("file").addEventListener("change", () => { window.timed.chosen = performance.now(); });
        new MutationObserver(() => {
          if (!window.timed.rows && $("table").querySelector("tbody tr:not(.gap)")) window.timed.rows = performance.now();
        }).observe($("table"), { childList: true, subtree: true });
        new MutationObserver(() => {
          if (!$("save").disabled) window.timed.save = performance.now();
        }).observe($("save"), { attributes: true });
      });
      await page.type("#reliability", "0.8");
      await new Promise((resolve) => setTimeout(resolve, 2000));
      await (await page.$("#file")).uploadFile(file);
      await page.waitForSelector("#save:not([disabled])", { timeout: 120000 });
      const t = await page.evaluate(() => window.timed);
      rows.push(t.rows - t.chosen);
      save.push(t.save - t.chosen);
      longest = Math.max(longest, t.longest);
      if (i === 0) {
        const digest = await page.evaluate(async () => {
          const hash = await crypto.subtle.digest("SHA-256", window.truescore.saved());
          return Array.from(new Uint8Array(hash), (b) => b.toString(16).padStart(2, "0")).join("");
        });
        const expected = crypto.createHash("sha256").update(fs.readFileSync(path.join(dir, "out.csv"))).digest("hex");
        assert.equal(digest, expected, `the saved CSV of ${kind} scores differs from truescore-class's`);
      }
      await page.close();
    }
    const n = median(native);
    console.log(`100,000 ${kind} scores at ${width}x${height}: truescore-class ${n.toFixed(0)} ms; page: first rows ` +
                `${median(rows).toFixed(0)} ms (ratio ${(median(rows) / n).toFixed(2)}), save ready ` +
                `${median(save).toFixed(0)} ms (ratio ${(median(save) / n).toFixed(2)}, target 3); ` +
                `longest main-thread task ${longest.toFixed(0)} ms (target 200)`);
  }
} finally {
  await close(browser);
  fs.rmSync(dir, { recursive: true, force: true });
}
