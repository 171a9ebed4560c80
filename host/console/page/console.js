// The settings window drawn from GET /api/window and kept live both ways: the operator's edits,
// checks, clicks and selections go to the plug-in at once (edit boxes when typing pauses or the box
// is left), and what changes in the plug-in comes back through GET /api/changes.
"use strict";

const kTypingPause = 500;      // ms of quiet before an edit box sends its text
const kRetryPause = 1000;      // ms before a failed request is tried again
const kStatusPeriod = 2000;    // ms between two looks at the host's status
const kNarrowWidth = 700;      // below this many CSS pixels the panels stack
const kMaxScale = 2;

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Every answer of the API; a lost login goes back to the login page.
async function api(path, options) {
  const answer = await fetch(path, Object.assign({ cache: "no-store", credentials: "same-origin" }, options));
  if (answer.status === 401) {
    location.replace("/");
    throw new Error("logged out");
  }
  return answer;
}

// The operator's actions reach the plug-in one after the other, in the order they were made (a
// row selected, then 删除 pressed).
let actions = Promise.resolve();

function act(action, body) {
  const done = actions.then(() => send(action, body));
  actions = done.catch(() => {});
  return done;
}

async function send(action, body) {
  const answer = await api("/api/" + action, {
    method: "POST",
    headers: { "Content-Type": "application/json" },
    body: JSON.stringify(body),
  });
  const result = await answer.json();
  if (!answer.ok) throw new Error(result.error || String(answer.status));
  return result;
}

// ---- Drawing

const controls = new Map();  // name -> {desc, element, ...}
const tabAreas = new Map();  // tabs name -> {pages: [desc], selected, buttons: []}
const blocks = [];           // the window's top-level panels and tabbed areas, with their places
let clientSize = { width: 0, height: 0 };

function setPlace(element, x, y, width, height) {
  element.style.left = `calc(${x} * var(--u))`;
  element.style.top = `calc(${y} * var(--u))`;
  element.style.width = `calc(${width} * var(--u))`;
  element.style.height = `calc(${height} * var(--u))`;
}

function makeElement(desc) {
  let element;
  switch (desc.kind) {
    case "panel": {
      element = document.createElement("div");
      const caption = document.createElement("span");
      caption.className = "caption";
      caption.textContent = desc.text;
      element.append(caption);
      break;
    }
    case "tabs":
      element = document.createElement("div");
      break;
    case "edit":
      element = document.createElement(desc.multiline ? "textarea" : "input");
      if (!desc.multiline) element.type = "text";
      element.spellcheck = false;
      element.value = desc.text;
      break;
    case "check": {
      element = document.createElement("label");
      const box = document.createElement("input");
      box.type = "checkbox";
      const caption = document.createElement("span");
      caption.textContent = desc.text;
      element.append(box, caption);
      break;
    }
    case "list":
      element = document.createElement("div");
      element.setAttribute("role", "listbox");
      break;
    case "table": {
      element = document.createElement("div");
      element.append(document.createElement("table"));
      element.firstChild.append(document.createElement("tbody"));
      break;
    }
    case "button":
      element = document.createElement("button");
      element.type = "button";
      element.textContent = desc.text;
      break;
    default:
      element = document.createElement("div");
      element.textContent = desc.text;
  }
  element.classList.add("control", desc.kind);
  if (desc.name) {
    element.dataset.name = desc.name;
    element.setAttribute("aria-label", desc.name);
  }
  element.dataset.kind = desc.kind;
  return element;
}

function draw(description) {
  document.getElementById("window-title").textContent = description.title;
  document.title = description.title + " · 设置控制台";
  const client = document.getElementById("client");
  client.replaceChildren();
  const byName = new Map();
  description.controls.forEach((desc) => { if (desc.name) byName.set(desc.name, desc); });
  const ancestors = (desc) => {
    const chain = [];
    for (let parent = byName.get(desc.parent); parent; parent = byName.get(parent.parent)) chain.push(parent);
    return chain;
  };

  const blockOf = new Map();
  description.controls.forEach((desc, index) => {
    if (desc.kind === "page") {
      const area = tabAreas.get(desc.parent);
      if (area) area.pages.push(desc);
      return;
    }
    const chain = ancestors(desc);
    const top = chain.length ? chain[chain.length - 1] : desc;
    let block = blockOf.get(top);
    if (!block) {
      block = { desc: top, element: document.createElement("div") };
      block.element.className = "block";
      setPlace(block.element, top.x, top.y, top.width, top.height);
      blockOf.set(top, block);
      blocks.push(block);
      client.append(block.element);
    }
    const element = makeElement(desc);
    element.dataset.index = String(index);
    setPlace(element, desc.x - top.x, desc.y - top.y, desc.width, desc.height);
    const page = chain.find((parent) => parent.kind === "page");
    if (page) element.dataset.page = page.name;
    block.element.append(element);
    clientSize.width = Math.max(clientSize.width, desc.x + desc.width + 6);
    clientSize.height = Math.max(clientSize.height, desc.y + desc.height + 6);
    if (desc.kind === "tabs") tabAreas.set(desc.name, { element, pages: [], buttons: [], selected: null });
    if (desc.name) controls.set(desc.name, { desc, element });
    wire(desc, element);
    if ("value" in desc) showValue(desc.name, desc.value);
  });
  for (const [name, area] of tabAreas) drawTabStrip(name, area);
  orderBlocks();
  layOut();
}

function drawTabStrip(name, area) {
  const strip = document.createElement("div");
  strip.className = "tab-strip";
  strip.setAttribute("role", "tablist");
  area.pages.forEach((page) => {
    const button = document.createElement("button");
    button.type = "button";
    button.setAttribute("role", "tab");
    button.dataset.page = page.name;
    button.textContent = page.text;
    button.addEventListener("click", () => selectPage(name, page.name));
    area.buttons.push(button);
    strip.append(button);
  });
  area.element.append(strip);
  if (area.pages.length) selectPage(name, area.pages[0].name);
}

function selectPage(areaName, pageName) {
  const area = tabAreas.get(areaName);
  area.selected = pageName;
  area.buttons.forEach((button) => button.setAttribute("aria-selected", String(button.dataset.page === pageName)));
  const pages = new Set(area.pages.map((page) => page.name));
  document.querySelectorAll(".control[data-page]").forEach((element) => {
    if (pages.has(element.dataset.page)) element.hidden = element.dataset.page !== pageName;
  });
}

// Reading order: rows from the top (places within 20 pixels of a row's top share it), each row
// from the left.
function orderBlocks() {
  const sorted = [...blocks].sort((a, b) => a.desc.y - b.desc.y);
  let rowTop = -Infinity;
  let row = -1;
  for (const block of sorted) {
    if (block.desc.y > rowTop + 20) {
      rowTop = block.desc.y;
      row += 1;
    }
    block.row = row;
  }
  sorted.sort((a, b) => a.row - b.row || a.desc.x - b.desc.x);
  sorted.forEach((block, rank) => { block.element.style.order = String(rank); });
}

function layOut() {
  const narrow = window.innerWidth < kNarrowWidth;
  document.body.classList.toggle("narrow", narrow);
  const client = document.getElementById("client");
  const available = client.clientWidth || document.getElementById("window").clientWidth;
  const widest = narrow ? Math.max(...blocks.map((block) => block.desc.width)) + 12 : clientSize.width;
  const scale = Math.min(kMaxScale, available / widest);
  document.documentElement.style.setProperty("--u", scale + "px");
  client.dataset.scale = String(scale);
  client.style.height = narrow ? "auto" : `calc(${clientSize.height} * var(--u))`;
}

// ---- Values

function showValue(name, value, version) {
  const control = controls.get(name);
  if (!control) return;
  const { desc, element } = control;
  switch (desc.kind) {
    case "edit": {
      if (control.dirty || control.inFlight || (version !== undefined && version < (control.ackVersion || 0))) return;
      if (element.value === value) return;
      // The log box follows its end unless the operator has scrolled up.
      const atEnd = element.scrollTop + element.clientHeight >= element.scrollHeight - 4;
      element.value = value;
      if (atEnd) element.scrollTop = element.scrollHeight;
      break;
    }
    case "check":
      if (!control.sending) element.firstChild.checked = value === true;
      break;
    case "list":
    case "table":
      showRows(control, value);
      break;
    default:
      element.textContent = value;
  }
}

function showRows(control, rows) {
  const { desc, element } = control;
  const container = desc.kind === "list" ? element : element.querySelector("tbody");
  const rowElements = rows.map((row, index) => {
    let rowElement;
    if (desc.kind === "list") {
      rowElement = document.createElement("div");
      rowElement.setAttribute("role", "option");
      rowElement.textContent = row;
    } else {
      rowElement = document.createElement("tr");
      for (const column of row) {
        const cell = document.createElement("td");
        cell.textContent = column;
        rowElement.append(cell);
      }
    }
    if (index === control.selected) rowElement.classList.add("selected");
    rowElement.addEventListener("click", () => selectRow(control, index));
    return rowElement;
  });
  if (control.selected !== undefined && control.selected >= rows.length) control.selected = undefined;
  container.replaceChildren(...rowElements);
}

async function selectRow(control, index) {
  control.selected = index;
  const rows = control.desc.kind === "list" ? [...control.element.children] : [...control.element.querySelectorAll("tr")];
  rows.forEach((row, i) => row.classList.toggle("selected", i === index));
  try {
    await act("select", { control: control.desc.name, index });
  } catch (failure) {
    console.warn(failure);
  }
}

// ---- The operator's actions

function wire(desc, element) {
  if (!desc.name) return;
  switch (desc.kind) {
    case "edit":
      element.addEventListener("input", () => {
        const control = controls.get(desc.name);
        control.dirty = true;
        clearTimeout(control.timer);
        control.timer = setTimeout(() => sendText(control), kTypingPause);
      });
      element.addEventListener("change", () => sendText(controls.get(desc.name)));
      element.addEventListener("blur", () => sendText(controls.get(desc.name)));
      break;
    case "check":
      element.firstChild.addEventListener("change", async (event) => {
        const control = controls.get(desc.name);
        const on = event.target.checked;
        control.sending = true;
        try {
          await act("set-check", { control: desc.name, on });
        } catch (failure) {
          event.target.checked = !on;
        } finally {
          control.sending = false;
        }
      });
      break;
    case "button":
      // The texts typed so far go first: the actions reach the plug-in one at a time, in order, so
      // the button acts on what the operator saw (保存 saves it), never on what is typed after.
      element.addEventListener("click", () => {
        for (const control of controls.values()) if (control.desc.kind === "edit") sendText(control);
        act("click", { control: desc.name }).catch((failure) => console.warn(failure));
      });
      break;
  }
}

// Sends the box's text unless that very text is already on its way. Texts typed meanwhile follow
// in order; the box counts as typed into until the last of them is answered.
function sendText(control) {
  clearTimeout(control.timer);
  if (!control.dirty) return;
  const text = control.element.value;
  if (control.inFlight && control.sendingText === text) return;
  control.inFlight = (control.inFlight || 0) + 1;
  control.sendingText = text;
  act("set-text", { control: control.desc.name, text })
    .then((result) => {
      control.ackVersion = result.version;
      if (control.inFlight === 1 && control.element.value === text) control.dirty = false;
    }, () => setTimeout(() => sendText(control), kRetryPause))
    .finally(() => { control.inFlight -= 1; });
}

// ---- Message boxes

const boxQueue = [];

function showMessageBox(box) {
  boxQueue.push(box);
  const dialog = document.getElementById("message-box");
  if (!dialog.open) nextMessageBox();
}

function nextMessageBox() {
  const box = boxQueue.shift();
  if (!box) return;
  document.getElementById("message-box-title").textContent = box.title;
  document.getElementById("message-box-text").textContent = box.text;
  document.getElementById("message-box").showModal();
}

// ---- Changes and status

async function followChanges(version) {
  while (true) {
    try {
      const answer = await api("/api/changes?since=" + version);
      if (!answer.ok) {
        await sleep(kRetryPause);
        continue;
      }
      const changes = await answer.json();
      for (const control of changes.controls) showValue(control.name, control.value, changes.version);
      for (const box of changes.messageBoxes) showMessageBox(box);
      version = changes.version;
    } catch (failure) {
      await sleep(kRetryPause);
    }
  }
}

const kLinkStates = { connected: "已连接", connecting: "正在连接", disconnected: "未连接" };

function timeText(seconds) {
  return seconds ? new Date(seconds * 1000).toLocaleString("zh-CN", { hour12: false }) : "—";
}

async function followStatus() {
  while (true) {
    try {
      const status = await (await api("/api/status")).json();
      const link = document.getElementById("status-link");
      link.textContent = kLinkStates[status.link] || status.link || "—";
      link.className = "link-" + status.link;
      document.getElementById("status-since").textContent = timeText(status.since);
      document.getElementById("status-robot").textContent = status.robot ? String(status.robot) : "—";
      document.getElementById("status-sends").textContent = String(status.sendsWaiting ?? "—");
      const errors = (status.lastErrors || []).map((error) => {
        const item = document.createElement("li");
        item.textContent = timeText(error.time) + "  " + error.text;
        return item;
      });
      if (!errors.length) {
        const none = document.createElement("li");
        none.textContent = "无";
        errors.push(none);
      }
      document.getElementById("status-errors").replaceChildren(...errors);
    } catch (failure) {
      console.warn(failure);
    }
    await sleep(kStatusPeriod);
  }
}

async function start() {
  document.getElementById("message-box").addEventListener("close", nextMessageBox);
  let description;
  while (!description) {
    try {
      const answer = await api("/api/window");
      if (answer.ok) description = await answer.json();
      else await sleep(kRetryPause);
    } catch (failure) {
      await sleep(kRetryPause);
    }
  }
  draw(description);
  window.addEventListener("resize", layOut);
  document.body.dataset.ready = "true";
  followChanges(description.version);
  followStatus();
}

start();
