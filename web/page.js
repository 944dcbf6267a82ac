// The page's script: puts the page in its reader's language, reads the
// fields and the file, asks the C++ module (createTruescore) and shows its
// answers.  Nothing leaves the machine.
"use strict";

(async () => {
  const $ = (id) => document.getElementById(id);

  // --- the language ------------------------------------------------------------
  // Japanese for a browser whose first language is Japanese, English for any
  // other; lang=ja or lang=en in the query chooses.  The page was written
  // with the Japanese texts in place; the texts of both languages are in
  // <script id="texts"> (words/page_words.hpp).
  const pageTexts = JSON.parse($("texts").textContent);
  const given = new URLSearchParams(location.search);
  const firstLanguage = (navigator.languages || [])[0];
  const asked = (given.get("lang") || "").toLowerCase();
  const lang = asked === "ja" || asked === "en" ? asked : /^ja(?:[-_]|$)/i.test(firstLanguage || "") ? "ja" : "en";
  const other = lang === "ja" ? "en" : "ja";
  const words = pageTexts[lang];
  document.documentElement.lang = lang;
  for (const e of document.querySelectorAll("[data-t]")) e.textContent = words[e.dataset.t];
  for (const e of document.querySelectorAll("[data-t-label]")) e.setAttribute("aria-label", words[e.dataset.tLabel]);
  $("other-language").lang = other;

  // The module's script comes after this one, so that the words above are
  // in place before it is read.
  if (document.readyState === "loading") {
    await new Promise((resolve) => document.addEventListener("DOMContentLoaded", resolve));
  }
  let api;
  try {
    if (typeof WebAssembly !== "object") throw new Error("no WebAssembly");
    api = await createTruescore();
  } catch (e) {
    $("loading").hidden = true;
    $("no-webassembly").hidden = false;
    return;
  }

  // The browser's number format, as numbers::NumberFormat holds it.
  function browserFormat() {
    const parts = new Intl.NumberFormat(firstLanguage).formatToParts(123456789012.5);
    const value = (type) => (parts.find((p) => p.type === type) || { value: "" }).value;
    const sizes = parts.filter((p) => p.type === "integer").map((p) => p.value.length).reverse();
    const group = value("group");
    let grouping = "";
    if (group && sizes.length > 1) {
      grouping = String.fromCharCode(sizes[0]);
      if (sizes.length > 2 && sizes[1] !== sizes[0]) grouping += String.fromCharCode(sizes[1]);
    }
    return [value("decimal") || ".", group, grouping];
  }
  const format = browserFormat();

  // A packed list of strings from the module (see exports.cpp), as byte
  // arrays; the module's buffer is freed.
  function unpack(ptr) {
    const heap = api.HEAPU8;
    const view = new DataView(heap.buffer);
    const out = [];
    let at = ptr + 4;
    for (let i = view.getUint32(ptr, true); i > 0; i--) {
      const size = view.getUint32(at, true);
      out.push(heap.slice(at + 4, at + 4 + size));
      at += 4 + size;
    }
    api._free(ptr);
    return out;
  }
  const decoder = new TextDecoder();
  const texts = (list) => list.map((bytes) => decoder.decode(bytes));
  const call = (name, types, args) => unpack(api.ccall(name, "number", types, args));
  const strings = (n) => Array(n).fill("string");

  // --- one examinee ----------------------------------------------------------
  const fields = ["r", "n", "k"];

  function answer() {
    const [rMsg, nMsg, kMsg, uniform, normal] = texts(
      call("ts_dialogue", strings(7), [...fields.map((f) => $(f).value), lang, ...format]));
    [rMsg, nMsg, kMsg].forEach((msg, i) => {
      $(fields[i] + "-msg").textContent = msg;
      $(fields[i]).setAttribute("aria-invalid", msg ? "true" : "false");
    });
    $("uniform").textContent = uniform;
    $("normal").textContent = normal;
  }

  // The query holds the answers with '.' and no grouping, whatever the
  // browser's language; the fields show them in the user's format.
  function convert(name, text, f) {
    return texts(call(name, ["string", "number", ...strings(3)], [text, f === "n" ? 1 : 0, ...format]))[0];
  }
  // The query keeps the language asked for; the link to the other language
  // keeps the answers.
  function query() {
    const q = new URLSearchParams();
    if (given.has("lang")) q.set("lang", given.get("lang"));
    for (const f of fields) {
      const v = $(f).value.trim();
      if (v) q.set(f, convert("ts_to_query", v, f));
    }
    return q;
  }
  function linkOtherLanguage(q) {
    q.set("lang", other);
    $("other-language").href = "?" + q.toString();
  }
  function followQuery() {
    const q = query();
    const search = q.toString();
    try {
      history.replaceState(null, "", search ? "?" + search : location.pathname);
    } catch (e) {
      // Some browsers refuse it for files opened from disk: the page works on.
    }
    linkOtherLanguage(q);
  }
  for (const f of fields) {
    if (given.has(f)) $(f).value = convert("ts_from_query", given.get(f), f);
    $(f).addEventListener("input", () => { answer(); followQuery(); });
  }
  $("one").addEventListener("submit", (e) => e.preventDefault());
  answer();
  linkOtherLanguage(query());

  // --- a class ---------------------------------------------------------------
  let bytes = null;
  let fileName = "";
  let csv = null;

  function readFile(file) {
    const reader = new FileReader();
    reader.onload = () => {
      bytes = new Uint8Array(reader.result);
      fileName = file.name;
      $("file-name").textContent = file.name;
      score();
    };
    reader.readAsArrayBuffer(file);
  }
  $("file").addEventListener("change", () => { if ($("file").files[0]) readFile($("file").files[0]); });
  const drop = $("drop");
  drop.addEventListener("dragover", (e) => { e.preventDefault(); drop.classList.add("over"); });
  drop.addEventListener("dragleave", () => drop.classList.remove("over"));
  drop.addEventListener("drop", (e) => {
    e.preventDefault();
    drop.classList.remove("over");
    if (e.dataTransfer.files[0]) readFile(e.dataTransfer.files[0]);
  });

  function cell(row, tag, text, numeric) {
    const c = document.createElement(tag);
    c.textContent = text;
    if (numeric) c.className = "num";
    row.appendChild(c);
  }

  function showTable(columns, cells) {
    const table = $("table");
    table.replaceChildren();
    const head = table.createTHead().insertRow();
    for (let c = 0; c < columns; c++) {
      const th = document.createElement("th");
      th.scope = "col";
      th.textContent = cells[c];
      head.appendChild(th);
    }
    const body = table.createTBody();
    const firstNumber = columns - 8;  // the score, after the id when there is one
    for (let at = columns; at < cells.length; at += columns) {
      const row = body.insertRow();
      for (let c = 0; c < columns; c++) cell(row, "td", cells[at + c], c >= firstNumber);
    }
  }

  function score() {
    if (!bytes) return;
    const ptr = api._malloc(Math.max(bytes.length, 1));
    api.HEAPU8.set(bytes, ptr);
    const choices = ["score", "id", "items", "reliability"].map((f) => $(f).value);
    // A file that is not Unicode is read in the code page of the browser's language.
    const out = call("ts_score_class", ["number", "number", ...strings(11)],
                     [ptr, bytes.length, ...choices, lang, ...format, firstLanguage || "", fileName || "",
                      $("sheet").value]);
    api._free(ptr);
    const status = decoder.decode(out[0]);
    $("errors").replaceChildren();
    $("summary").textContent = "";
    $("table-box").hidden = true;
    $("picture-box").hidden = true;
    $("save").disabled = true;
    csv = null;
    if (status !== "ok") {
      for (const msg of texts(out.slice(1))) {
        const li = document.createElement("li");
        li.textContent = msg;
        $("errors").appendChild(li);
      }
      return;
    }
    csv = out[1];
    const [svg, summary, columns] = texts(out.slice(2, 5));
    $("summary").textContent = summary;
    showTable(Number(columns), texts(out.slice(5)));
    $("table-box").hidden = false;
    if (svg) {
      // The picture has no scripts or links (report::write_svg): inline it.
      const picture = new DOMParser().parseFromString(svg, "image/svg+xml").documentElement;
      picture.setAttribute("role", "img");
      picture.setAttribute("aria-label", words.picture_label);
      $("picture-box").replaceChildren(document.importNode(picture, true));
      $("picture-box").hidden = false;
    }
    $("save").disabled = false;
  }
  $("class").addEventListener("submit", (e) => { e.preventDefault(); score(); });

  // The CSV that truescore-class --output writes, byte for byte.
  $("save").addEventListener("click", () => {
    if (!csv) return;
    const a = document.createElement("a");
    a.href = URL.createObjectURL(new Blob([csv], { type: "text/csv" }));
    const name = fileName.replace(/\.[^.]*$/, "") || words.unnamed;
    a.download = words.saved_name.replace("{name}", () => name);
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(a.href), 0);
  });

  // For the tests and the curious: the module's own entry points.
  window.truescore = { api, format, call, texts };
  $("loading").hidden = true;
  document.body.dataset.ready = "true";
})();
