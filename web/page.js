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
  // The options' help is in lines as --help wraps them: one paragraph here.
  const unwrap = (t) => t.replace(/\n/g, lang === "ja" ? "" : " ");
  for (const e of document.querySelectorAll("[data-t]")) e.textContent = unwrap(words[e.dataset.t]);
  // The hints are the script's alone, in either language: the page needs it.
  for (const e of document.querySelectorAll("[data-h]")) e.textContent = unwrap(words[e.dataset.h]);
  for (const e of document.querySelectorAll("[data-t-label]")) e.setAttribute("aria-label", words[e.dataset.tLabel]);
  $("other-language").lang = other;

  // The module's script and its WebAssembly come after this one, so that
  // the words above are in place before they are read.
  if (document.readyState === "loading") {
    await new Promise((resolve) => document.addEventListener("DOMContentLoaded", resolve));
  }
  let api;
  let compiled;
  try {
    if (typeof WebAssembly !== "object") {
      $("loading").hidden = true;
      $("no-webassembly").hidden = false;
      return;
    }
    const base64 = atob($("wasm").textContent);
    const binary = new Uint8Array(base64.length);
    for (let i = 0; i < base64.length; i++) binary[i] = base64.charCodeAt(i);
    compiled = await WebAssembly.compile(binary);
    const [options, failed] = instantiateWith(compiled);
    api = await Promise.race([createTruescore(options), failed]);
  } catch (e) {
    startFailed(e);
    return;
  }

  // The number format of the languages the user asks pages for, as
  // numbers::NumberFormat holds it.
  function browserFormat() {
    const parts = new Intl.NumberFormat(navigator.languages || []).formatToParts(123456789012.5);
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
    $("copy-result").disabled = !uniform;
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
  // A link means the same to every reader: its numbers are read only when
  // written as the query writes them, '.' for decimals and no grouping (N a
  // whole number); any other value is refused, never read in the reader's
  // format, and its field left empty.
  const queryForm = { r: /^[+-]?(?:\d+\.?\d*|\.\d+)(?:[eE][+-]?\d+)?$/, n: /^[+-]?\d+$/ };
  queryForm.k = queryForm.r;
  const refused = [];
  for (const f of fields) {
    const v = given.get(f);
    if (v === null) continue;
    if (queryForm[f].test(v.trim())) {
      $(f).value = convert("ts_from_query", v.trim(), f);
    } else {
      refused.push(words.query_refused.replace("{name}", f).replace("{value}", () => v));
    }
    $(f).addEventListener("input", () => { $("query-msg").textContent = ""; }, { once: true });
  }
  $("query-msg").textContent = refused.join(" ");
  for (const f of fields) $(f).addEventListener("input", () => { answer(); followQuery(); });
  $("one").addEventListener("submit", (e) => e.preventDefault());
  answer();
  linkOtherLanguage(query());

  // The answers and the two result lines, as the dialogue shows them.
  async function copy(text) {
    try {
      await navigator.clipboard.writeText(text);
    } catch (e) {
      const area = document.createElement("textarea");
      area.value = text;
      document.body.appendChild(area);
      area.select();
      document.execCommand("copy");
      area.remove();
    }
    $("copied").textContent = words.copied;
    setTimeout(() => { $("copied").textContent = ""; }, 3000);
  }
  $("copy-result").addEventListener("click", () => copy(
    [...fields.map((f) => `${words["question_" + f]} = ${$(f).value.trim()}`),
     $("uniform").textContent, $("normal").textContent].join("\n") + "\n"));
  // From a file, an address would only carry the user's own path.
  $("copy-link").hidden = !/^https?:$/.test(location.protocol);
  $("copy-link").addEventListener("click", () => copy(location.href));

  // --- a class ---------------------------------------------------------------
  // Classes are scored in a worker that runs the same module, started from
  // the module's script on the page and the WebAssembly compiled above, so
  // that a year group never holds the page up.  One class at a time: a
  // request made while one is scored waits, and only the latest is kept.
  const worker = new Worker(URL.createObjectURL(new Blob(
    [$("loader").textContent, "\n", String(instantiateWith), "\n(", String(scoreInWorker), ")();\n"],
    { type: "text/javascript" })));
  worker.postMessage({ module: compiled });
  let busy = false;
  let waiting = null;
  let scoring = null;
  let chosen = null;
  let bytes = null;
  let fileName = "";
  let csv = null;
  let picture = "";
  let svg = null;
  let summary = "";
  // A class scored in several subjects: the answer, where each subject's
  // texts lie in it, and the subjects' names.
  let subjects = null;

  function progress(text) {
    $("progress").replaceChildren();
    if (!text) return;
    const bar = document.createElement("progress");
    bar.setAttribute("aria-label", text);
    $("progress").append(bar, " ", text);
  }
  function clear() {
    $("errors").replaceChildren();
    $("summary").textContent = "";
    $("table-box").hidden = true;
    $("find-box").hidden = true;
    $("picture-box").hidden = true;
    $("dist-box").hidden = true;
    $("items-box").hidden = true;
    $("save").disabled = true;
    csv = null;
    table = null;
    if (picture) URL.revokeObjectURL(picture);
    picture = "";
  }
  function refuse(messages) {
    clear();
    subjects = null;
    $("subject-box").hidden = true;
    for (const msg of messages) {
      const li = document.createElement("li");
      li.textContent = msg;
      $("errors").appendChild(li);
    }
  }

  // The fields of the file's layout, in ts_score_class's order of them.
  const layoutFields = ["header", "header-row", "blank-items", "file-decimal", "absent", "encoding", "keep", "key"];
  // A re-score the options asked for, waiting for the typing to stop.
  let typing = 0;
  function score() {
    // Scoring now answers what a pending re-score would: it would only draw
    // the same table again, and clear a search begun in it.
    clearTimeout(typing);
    if (!bytes) return;
    // A file that is not Unicode is read in the code page its content says; the
    // browser's language gives the code page where the content says little.
    // Then the file's layout, as ts_score_class takes it; all rows as
    // --all-rows states it.
    const args = [...["score", "id", "items", "reliability"].map((f) => $(f).value), lang, ...format,
                  firstLanguage || "", fileName || "", $("sheet").value,
                  ...layoutFields.map((f) => $(f).value), $("all-rows").checked ? "yes" : "", $("bins").value, $("group").value];
    const key = args.join("\n");
    // The class being scored, asked again, is not scored twice.
    waiting = busy && scoring.bytes === bytes && scoring.key === key ? null : { bytes, args, key };
    if (!busy && waiting) send();
  }
  function send() {
    busy = true;
    progress(words.scoring);
    scoring = waiting;
    worker.postMessage({ bytes: scoring.bytes, args: scoring.args });
    waiting = null;
  }
  worker.onmessage = ({ data }) => {
    busy = false;
    if (waiting) {
      send();
      return;
    }
    progress("");
    if (data.failed) {
      refuse([words.start_failed + data.failed]);
    } else {
      show(data);
    }
  };
  worker.onerror = (e) => {
    busy = false;
    progress("");
    refuse([words.start_failed + (e.message || "")]);
  };

  // The chosen file read as it is now: a file changed on disk since it was
  // chosen is refused by the browser, and the user is asked to choose it again.
  async function readChosen() {
    progress(words.reading);
    try {
      bytes = new Uint8Array(await chosen.arrayBuffer());
    } catch (e) {
      bytes = null;
      progress("");
      refuse([words.file_changed]);
      return;
    }
    fileName = chosen.name;
    $("file-name").textContent = chosen.name;
    score();
  }
  // The input forgets its file once read, so that choosing the same file
  // again, edited, reads it again.
  $("file").addEventListener("change", async () => {
    if (!$("file").files[0]) return;
    chosen = $("file").files[0];
    await readChosen();
    $("file").value = "";
  });
  const drop = $("drop");
  drop.addEventListener("dragover", (e) => { e.preventDefault(); drop.classList.add("over"); });
  drop.addEventListener("dragleave", () => drop.classList.remove("over"));
  drop.addEventListener("drop", (e) => {
    e.preventDefault();
    drop.classList.remove("over");
    if (!e.dataTransfer.files[0]) return;
    chosen = e.dataTransfer.files[0];
    readChosen();
  });
  $("class").addEventListener("submit", (e) => {
    e.preventDefault();
    if (chosen) readChosen();
  });
  // The options re-score the file already read, as the one examinee's
  // fields answer every keystroke.
  for (const f of ["reliability", "items", "score", "id", "sheet", ...layoutFields, "all-rows", "bins", "group"]) {
    $(f).addEventListener("input", () => {
      clearTimeout(typing);
      typing = setTimeout(score, 250);
    });
  }

  // --- the table ---------------------------------------------------------------
  // The worker's answer is the packed list and where each of its strings
  // lies; cells are decoded when drawn.  Only the rows in view and a margin
  // around them are in the page, between two empty rows that keep the
  // scroll bar's length; printing draws them all.
  const box = $("table-box");
  const tbody = $("table").tBodies[0];
  let table = null;
  let rowHeight = 24;
  let drawn = [0, 0];
  let marked = -1;
  const escape = (text) => text.replace(/[&<>"]/g, (c) => `&#${c.charCodeAt(0)};`);

  // The texts of an answer from text first on.
  const itemsOf = (data, first) => (i) => data.packed.subarray(data.at[2 * (first + i)], data.at[2 * (first + i) + 1]);
  function show(data) {
    clear();
    const item = itemsOf(data, 0);
    const count = data.at.length / 2;
    const kind = decoder.decode(item(0));
    if (kind === "subjects" || kind === "groups") {
      // The CSV of them all, the names, then each one's texts after their
      // number: the subjects, or the whole and its groups.
      $("subject-label").textContent = words[kind === "subjects" ? "subject" : "shown_group"];
      const n = Number(decoder.decode(item(2)));
      const names = Array.from({ length: n }, (_, s) => decoder.decode(item(3 + s)));
      const blocks = [];
      for (let s = 0, at = 3 + n; s < n; s++) {
        const size = Number(decoder.decode(item(at)));
        blocks.push([at + 1, size]);
        at += 1 + size;
      }
      // The subject shown stays chosen while the class is scored again.
      const before = subjects ? subjects.names[Number($("subject").value)] : null;
      $("subject").replaceChildren(...names.map((name, s) => new Option(name, String(s))));
      $("subject").value = String(Math.max(0, names.indexOf(before)));
      $("subject-box").hidden = false;
      subjects = { data, blocks, names, csv: item(1) };
      showSubject();
      return;
    }
    if (kind !== "ok") {
      refuse(Array.from({ length: count - 1 }, (_, i) => decoder.decode(item(i + 1))));
      return;
    }
    subjects = null;
    $("subject-box").hidden = true;
    showClass(item, count, item(1));
  }
  // The subject chosen, with the CSV of all of them to save.
  function showSubject() {
    const [first, size] = subjects.blocks[Number($("subject").value)];
    clear();
    showClass(itemsOf(subjects.data, first), size, subjects.csv);
  }
  $("subject").addEventListener("change", showSubject);
  // A class's answer (from "ok" on, count texts), saved as the bytes saved.
  function showClass(item, count, saved) {
    csv = saved;
    $("summary").textContent = decoder.decode(item(3));
    const columns = Number(decoder.decode(item(4)));
    const kept = Number(decoder.decode(item(5)));
    // Each row: its texts (the ids where there are any, the score), then its
    // rank, figures and place as numbers, formatted as the row is drawn, then
    // the texts of the columns kept.
    const textColumns = columns - 8;
    table = { item, columns, texts: textColumns, lead: textColumns - kept,
              rows: (count - 8 - columns) / (textColumns + 1), keys: null, found: [], at: 0 };
    const head = document.createElement("tr");
    for (let c = 0; c < columns; c++) {
      const th = document.createElement("th");
      th.scope = "col";
      th.textContent = decoder.decode(item(6 + c));
      head.appendChild(th);
    }
    $("table").tHead.replaceChildren(head);
    $("table").setAttribute("aria-rowcount", table.rows + 1);
    marked = -1;
    $("find").value = "";
    $("find-msg").textContent = "";
    box.hidden = false;
    $("find-box").hidden = false;
    box.scrollTop = 0;
    draw(0, Math.min(table.rows, 60));
    const second = tbody.rows[2];
    if (second) rowHeight = second.getBoundingClientRect().height || rowHeight;
    follow();
    svg = item(2);
    if (svg.length) {
      picture = URL.createObjectURL(new Blob([svg], { type: "image/svg+xml" }));
      const img = document.createElement("img");
      img.src = picture;
      img.alt = words.picture_label;
      $("picture-box").replaceChildren(img);
      $("picture-box").hidden = false;
    }
    // Last, the summary's JSON, as --summary writes it.
    summary = decoder.decode(item(count - 1));
    const json = JSON.parse(summary);
    drawDistribution(json.distribution, decoder.decode(item(count - 2)).split("\n"));
    drawItems(json);
    $("save").disabled = false;
  }
  // The frequency table of the summary's JSON ("distribution"): each
  // class by its label (the module's, after the note in texts), its count,
  // share and cumulative count.
  function drawDistribution(table, [note, ...labels]) {
    const classes = (table && table.classes) || [];
    $("dist-box").hidden = classes.length === 0;
    $("dist-note").textContent = note || "";
    $("dist-table").tBodies[0].replaceChildren(...classes.map((k, c) => {
      const tr = document.createElement("tr");
      const th = document.createElement("th");
      th.scope = "row";
      th.textContent = labels[c];
      tr.appendChild(th);
      for (const cell of [figure(k.count, -1), figure(k.share, 3), figure(k.cumulative, -1)]) {
        const td = document.createElement("td");
        td.className = "num";
        td.textContent = cell;
        tr.appendChild(td);
      }
      return tr;
    }));
  }
  // The item analysis of a summary's JSON, with the T scale's SEM and the
  // weak item's bound as the module gives them.
  function drawItems(json) {
    const r = json.reliability;
    showItems($("items-box"), json, words, figure,
              r === null ? null : api.ccall("ts_t_scale_sem", "number", ["number"], [r]),
              api.ccall("ts_weak_item_rest", "number", [], []));
  }
  // A figure of the summary as the module writes it in the reader's format:
  // to decimals places, or the shortest form (decimals < 0); "-" for none.
  const figure = (v, decimals) => v === null || v === undefined ? words.item_none
    : texts(call("ts_figure", ["number", "number", ...strings(3)], [v, decimals, ...format]))[0];
  const rowAt = (r) => 6 + table.columns + r * (table.texts + 1);
  // Text c of row r: the leading ones before its numbers, the kept after.
  const text = (r, c) => decoder.decode(table.item(rowAt(r) + c + (c < table.lead ? 0 : 1)));
  // The rank, the six figures and the place of row r as the table shows
  // them, by the page's own instance of the module (ts_row_cells), in the
  // reader's format.
  const numbersAt = api._malloc(64);
  function figures(r) {
    const packed = table.item(rowAt(r) + table.lead);
    if (packed.length !== 64) return Array(8).fill("");
    api.HEAPU8.set(packed, numbersAt);
    return texts(call("ts_row_cells", ["number", "number", ...strings(3)], [numbersAt, 64, ...format]));
  }

  function draw(first, last) {
    const gap = (n) => n > 0 ? `<tr class="gap" aria-hidden="true" style="height:${n * rowHeight}px"></tr>` : "";
    // The score (after the ids where there are any) to the place.
    const firstNumber = table.lead - 1;
    const lastNumber = table.lead + 7;
    let html = gap(first);
    for (let r = first; r < last; r++) {
      html += `<tr aria-rowindex="${r + 2}"${r === marked ? ' class="found"' : ""}>`;
      const cells = [...Array.from({ length: table.lead }, (_, c) => text(r, c)), ...figures(r),
                     ...Array.from({ length: table.texts - table.lead }, (_, c) => text(r, table.lead + c))];
      cells.forEach((cell, c) => {
        html += `<td${c >= firstNumber && c <= lastNumber ? ' class="num"' : ""}>${escape(cell)}</td>`;
      });
      html += "</tr>";
    }
    tbody.innerHTML = html + gap(table.rows - last);
    drawn = [first, last];
  }
  // The rows in view, and as many again around them (50 at least).
  function follow() {
    if (!table) return;
    const page = Math.max(50, Math.ceil(box.clientHeight / rowHeight));
    const top = Math.floor(box.scrollTop / rowHeight);
    if (top - page / 2 >= drawn[0] && top + 1.5 * page <= drawn[1]) return;
    draw(Math.max(0, top - page), Math.min(table.rows, top + 2 * page));
  }
  let frame = 0;
  box.addEventListener("scroll", () => {
    if (!frame) frame = requestAnimationFrame(() => { frame = 0; follow(); });
  });
  addEventListener("resize", follow);
  addEventListener("beforeprint", () => { if (table) draw(0, table.rows); });
  addEventListener("afterprint", () => {
    drawn = [0, 0];
    follow();
  });

  // The search finds rows by their first column (the examinee, or the score
  // when the file names none): each keystroke the first match, Enter the next.
  function find(next) {
    if (!table) return;
    const wanted = $("find").value.trim().toLowerCase();
    if (!wanted) {
      marked = -1;
      $("find-msg").textContent = "";
      draw(...drawn);
      return;
    }
    if (!table.keys) table.keys = Array.from({ length: table.rows }, (_, r) => text(r, 0).toLowerCase());
    if (next && table.found.length) {
      table.at = (table.at + 1) % table.found.length;
    } else {
      table.found = [];
      table.keys.forEach((key, r) => { if (key.includes(wanted)) table.found.push(r); });
      table.at = 0;
    }
    if (!table.found.length) {
      marked = -1;
      $("find-msg").textContent = words.not_found;
      draw(...drawn);
      return;
    }
    marked = table.found[table.at];
    $("find-msg").textContent = words.found.replace("{i}", table.at + 1).replace("{n}", table.found.length);
    box.scrollTop = Math.max(0, (marked - 2) * rowHeight);
    draw(Math.max(0, marked - 40), Math.min(table.rows, marked + 80));
  }
  $("find").addEventListener("input", () => find(false));
  $("find").addEventListener("keydown", (e) => {
    if (e.key === "Enter") {
      e.preventDefault();
      find(true);
    }
  });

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
  window.truescore = { api, format, call, texts, picture: () => decoder.decode(svg), saved: () => csv,
                       summary: () => summary, drawItems };
  $("loading").hidden = true;
  document.body.dataset.ready = "true";

  function startFailed(e) {
    $("loading").hidden = true;
    $("start-error").textContent = String((e && e.message) || e);
    $("start-failed").hidden = false;
  }
})();

// Options for the module's loader that start it with WebAssembly already
// compiled, and a promise that fails when that cannot be done (the loader
// would wait for good).
function instantiateWith(compiled) {
  let fail;
  const failed = new Promise((resolve, reject) => { fail = reject; });
  const options = {
    instantiateWasm(imports, done) {
      WebAssembly.instantiate(compiled, imports).then((instance) => done(instance, compiled), fail);
      return {};
    },
  };
  return [options, failed];
}

// The worker's script, after the module's loader in the same Blob: its
// first message is the compiled WebAssembly, each other one a class to score
// (the file's bytes and ts_score_class's other arguments).  It answers with
// the packed list that ts_score_class gives (exports.cpp) and where each
// string lies in it, or with why it failed.
function scoreInWorker() {
  let started;
  const failure = (e) => String((e && e.message) || e);
  function score(api, bytes, args) {
    const ptr = api._malloc(Math.max(bytes.length, 1));
    api.HEAPU8.set(bytes, ptr);
    const out = api.ccall("ts_score_class", "number", ["number", "number", ...args.map(() => "string")],
                          [ptr, bytes.length, ...args]);
    api._free(ptr);
    if (!out) throw new Error("out of memory");
    return out;
  }
  self.onmessage = ({ data }) => {
    if (data.module) {
      const [options, failed] = instantiateWith(data.module);
      started = Promise.race([createTruescore(options), failed]);
      // A first class, scored while the user chooses a file, brings the
      // WebAssembly's busiest functions to their optimized code (the
      // browser compiles them so once they have run a while).
      let warm = "id,score\n";
      for (let i = 1; i <= 5000; i++) warm += `${i},${(i * 7919) % 5003 / 100}\n`;
      started = started.then((api) => {
        api._free(score(api, new TextEncoder().encode(warm), ["", "", "", "0.8", "en", ".", "", "", "", "", ""]));
        return api;
      });
      return;
    }
    started.then((api) => {
      const out = score(api, data.bytes, data.args);
      const view = new DataView(api.HEAPU8.buffer);
      const at = new Uint32Array(2 * view.getUint32(out, true));
      let end = out + 4;
      for (let i = 0; i < at.length; i += 2) {
        const size = view.getUint32(end, true);
        at[i] = end + 4 - out;
        at[i + 1] = end + 4 + size - out;
        end += 4 + size;
      }
      const packed = api.HEAPU8.slice(out, end);
      api._free(out);
      postMessage({ packed, at }, [packed.buffer, at.buffer]);
    }).catch((e) => postMessage({ failed: failure(e) }));
  };
}
