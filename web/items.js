// The item analysis of a class scored with items, drawn from the summary's
// JSON as truescore-class --summary writes it (report::summary_json): the
// test in its own points, a table of every item, a picture of each item's
// difficulty against its discrimination, and for each keyed item the
// answers given to it.  Every figure is formatted by the module (figure),
// every text is the page's (words); the page decides nothing of its own.

// summary: the JSON's object; figure(v, decimals): v as the module writes
// it (decimals < 0: the shortest form), words' "-" for null; semT: the SEM
// on the T scale (the module's) or null; weak: the item-rest r below which
// an item is weak.  Fills the section box, shown only where the summary
// has items.
function showItems(box, summary, words, figure, semT, weak) {
  const $in = (id) => box.querySelector(`#${id}`);
  const fill = (text, values) => text.replace(/\{(\w+)\}/g, (all, name) => (name in values ? values[name] : all));
  const items = summary.items || [];
  box.hidden = items.length === 0;
  if (!items.length) return;
  const t = summary.test || {};
  $in("item-test").textContent = fill(words.item_test, {
    sem: figure(t.sem, 2), sem_t: figure(semT, 2), mean: figure(t.mean, 2), sd: figure(t.sd, 2),
    lowest: figure(t.lowest, -1), highest: figure(t.highest, -1), split: figure(t.split_half, 3) });

  // The flags in words, as the program names them.
  const flagWords = { weak: words.item_weak, all_same: words.item_all_same, raises_alpha: words.item_raises_alpha,
                      miskeyed: words.miskeyed };
  const flagsOf = (item) => (item.flags || []).map((f) => flagWords[f] || f).join(words.item_flag_separator);
  // Each column: its head and its cell of an item (a figure to so many
  // decimals, or a text).
  const columns = [
    ["item_answered", (i) => figure(i.answered, -1)],
    ["item_blank_share", (i) => figure(i.blank_share, 2)],
    ["item_mean", (i) => figure(i.mean, 2)],
    ["item_sd", (i) => figure(i.sd, 2)],
    ["item_difficulty", (i) => figure(i.difficulty, 2)],
    ["item_item_rest_r", (i) => figure(i.item_rest, 2)],
    ["item_item_total", (i) => figure(i.item_total, 2)],
    ["item_alpha_dropped", (i) => figure(i.alpha_if_dropped, 3)],
    ["item_upper_lower", (i) => figure(i.upper_lower, 2)],
  ];
  const table = $in("items-table");
  table.tHead.replaceChildren(row("th", [words.item_column, ...columns.map(([name]) => words[name]),
                                         words.item_flags_heading], (th) => { th.scope = "col"; }));
  table.tBodies[0].replaceChildren(...items.map((item) => {
    const flags = flagsOf(item);
    const tr = row("td", [item.column, ...columns.map(([, cell]) => cell(item)), flags], (td, c) => {
      if (c > 0 && c <= columns.length) td.className = "num";
    });
    // The item names its row.
    const th = document.createElement("th");
    th.scope = "row";
    th.textContent = item.column;
    tr.replaceChild(th, tr.firstChild);
    if (flags) tr.className = "flagged";
    return tr;
  }));

  const drawn = items.filter((i) => i.difficulty !== null && i.item_rest !== null);
  $in("items-picture").replaceChildren(picture(drawn, words, figure, weak));
  const left = items.filter((i) => !drawn.includes(i)).map((i) => i.column);
  $in("items-not-drawn").textContent =
    left.length ? fill(words.items_not_drawn, { items: left.join(words.item_flag_separator) }) : "";

  // For each keyed item, the answers given to it.
  $in("options").replaceChildren(...items.filter((i) => Array.isArray(i.options) && i.options.length)
    .map((item) => optionTable(item, words, figure, fill)));

  function row(tag, cells, dress) {
    const tr = document.createElement("tr");
    cells.forEach((text, c) => {
      const cell = document.createElement(tag);
      cell.textContent = text;
      dress(cell, c);
      tr.appendChild(cell);
    });
    return tr;
  }
}

// The answers given to a keyed item: a table of each answer (the omission
// as "blank"), how many gave it and their share, the mean total of those
// who did, how many of the upper and lower groups did, and whether it is a
// key.
function optionTable(item, words, figure, fill) {
  const table = document.createElement("table");
  table.className = "options";
  const caption = table.createCaption();
  caption.textContent = fill(words.options_caption, {
    item: item.column, key: (item.key || []).join(words.item_flag_separator) || words.item_none });
  const head = table.createTHead().insertRow();
  for (const name of ["option_answer", "option_count", "option_share", "option_mean_total", "option_upper",
                      "option_lower", "option_key"]) {
    const th = document.createElement("th");
    th.scope = "col";
    th.textContent = words[name];
    head.appendChild(th);
  }
  const body = table.createTBody();
  for (const o of item.options) {
    const tr = body.insertRow();
    const th = document.createElement("th");
    th.scope = "row";
    th.textContent = o.answer === "" ? words.option_omitted : o.answer;
    tr.appendChild(th);
    for (const text of [figure(o.count, -1), figure(o.share, 2), figure(o.mean_total, 2), figure(o.upper, -1),
                        figure(o.lower, -1)]) {
      const td = tr.insertCell();
      td.className = "num";
      td.textContent = text;
    }
    tr.insertCell().textContent = o.key ? words.item_yes : "";
    if (o.key) tr.className = "key";
  }
  // A region that scrolls sideways is reached by the keyboard, and named.
  const box = document.createElement("div");
  box.className = "table-box";
  box.tabIndex = 0;
  box.setAttribute("role", "region");
  box.setAttribute("aria-label", caption.textContent);
  box.append(table);
  return box;
}

// Difficulty (across, 0 to 1) against item-rest r (up, -1 to 1), each item a
// point labelled with its column, a dashed line at weak; an inline SVG with
// its title and description for screen readers.
function picture(items, words, figure, weak) {
  const ns = "http://www.w3.org/2000/svg";
  const width = 640, height = 420, left = 64, right = 24, top = 16, bottom = 56;
  const x = (v) => left + v * (width - left - right);
  const y = (v) => top + (1 - v) / 2 * (height - top - bottom);
  const el = (name, attributes, text) => {
    const e = document.createElementNS(ns, name);
    for (const [k, v] of Object.entries(attributes)) e.setAttribute(k, v);
    if (text !== undefined) e.textContent = text;
    return e;
  };
  const svg = el("svg", { viewBox: `0 0 ${width} ${height}`, role: "img", "aria-labelledby": "items-svg-title",
                          "aria-describedby": "items-svg-desc", class: "items-picture" });
  svg.append(el("title", { id: "items-svg-title" }, words.items_picture_title),
             el("desc", { id: "items-svg-desc" }, words.items_picture_desc.replace("{weak}", figure(weak, -1))));
  for (const v of [0, 0.25, 0.5, 0.75, 1]) {
    svg.append(el("line", { x1: x(v), x2: x(v), y1: y(1), y2: y(-1), class: "grid" }),
               el("text", { x: x(v), y: y(-1) + 18, "text-anchor": "middle" }, figure(v, -1)));
  }
  for (const v of [-1, -0.5, 0, 0.5, 1]) {
    svg.append(el("line", { x1: x(0), x2: x(1), y1: y(v), y2: y(v), class: v === 0 ? "axis" : "grid" }),
               el("text", { x: x(0) - 8, y: y(v) + 4, "text-anchor": "end" }, figure(v, -1)));
  }
  svg.append(el("line", { x1: x(0), x2: x(1), y1: y(weak), y2: y(weak), class: "weak" }),
             el("text", { x: x(1) - 4, y: y(weak) + 16, "text-anchor": "end", class: "weak" },
                `${words.item_weak} < ${figure(weak, -1)}`),
             el("text", { x: (x(0) + x(1)) / 2, y: height - 8, "text-anchor": "middle", class: "title" },
                words.item_difficulty),
             el("text", { x: 16, y: y(0), "text-anchor": "middle", class: "title",
                          transform: `rotate(-90 16 ${y(0)})` }, words.item_item_rest_r));
  for (const item of items) {
    const g = el("g", { class: item.flags && item.flags.length ? "item flagged" : "item" });
    const [px, py] = [x(item.difficulty), y(item.item_rest)];
    // Near the right edge the label goes to the left of its point.
    const toLeft = item.difficulty > 0.85;
    g.append(el("circle", { cx: px, cy: py, r: 5 }),
             el("text", { x: px + (toLeft ? -8 : 8), y: py - 6, "text-anchor": toLeft ? "end" : "start" },
                item.column));
    svg.append(g);
  }
  return svg;
}
