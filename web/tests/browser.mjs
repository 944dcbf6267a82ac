// What the browser tests share: Debian's Chromium with a given language,
// the page opened from disk, and every request the page makes recorded.
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { pathToFileURL } from "node:url";
import puppeteer from "puppeteer-core";

export const pagePath = process.env.TRUESCORE_PAGE;
export const nativeDir = process.env.TRUESCORE_NATIVE_BUILD_DIR || "";
const chromium = process.env.TRUESCORE_CHROMIUM || "/usr/bin/chromium";
if (!pagePath || !fs.existsSync(pagePath)) throw new Error(`no page at TRUESCORE_PAGE=${pagePath}`);
export const pageUrl = pathToFileURL(pagePath).href;

// The native build's compiled test locales, so that LANG=ja_JP.UTF-8 is a
// locale the browser can load (without it glibc falls back to ASCII, and
// Chromium names a download with a non-ASCII name "download").
const locales = path.join(nativeDir, "tests", "locales");

// A browser whose language (navigator.language and Intl) is lang; flags
// are added to its command line.
export async function launch(lang, flags = []) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "truescore-web-"));
  const browser = await puppeteer.launch({
    executablePath: chromium,
    headless: true,
    userDataDir: profile,
    args: ["--no-sandbox", `--lang=${lang}`, `--accept-lang=${lang}`, "--no-first-run", "--disable-background-networking",
           "--disable-component-update", "--disable-sync", ...flags],
    env: { ...process.env, LANG: `${lang.replace("-", "_")}.UTF-8`, LANGUAGE: lang,
           ...(fs.existsSync(locales) ? { LOCPATH: locales } : { LC_CTYPE: "C.UTF-8" }) },
  });
  browser.profile = profile;
  browser.lang = lang;
  return browser;
}

export async function close(browser) {
  await browser.close();
  fs.rmSync(browser.profile, { recursive: true, force: true });
}

// Opens the page with query (e.g. "?r=0.9"), waits until its module is
// ready.  page.errors lists script errors and the console's errors (a
// refused Content-Security-Policy among them).  page.foreign lists every request other than the page itself and
// the in-memory blob: objects it makes for downloads; those are refused.
export async function open(browser, query = "") {
  const page = await browser.newPage();
  const cdp = await page.createCDPSession();
  await cdp.send("Emulation.setLocaleOverride", { locale: browser.lang });
  page.foreign = [];
  await page.setRequestInterception(true);
  page.on("request", (request) => {
    const url = request.url();
    if (url.split("?")[0] === pageUrl || url.startsWith("blob:")) {
      request.continue();
    } else {
      page.foreign.push(url);
      request.abort();
    }
  });
  page.errors = [];
  page.on("pageerror", (e) => page.errors.push(String(e)));
  page.on("console", (m) => { if (m.type() === "error") page.errors.push(m.text()); });
  await page.goto(pageUrl + query);
  await page.waitForSelector("body[data-ready=true]", { timeout: 30000 });
  return page;
}
