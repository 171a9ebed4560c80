// The settings console in a real browser (Debian's chromium through puppeteer-core), served with
// the real plug-in: login, the window drawn from its description, live edits, clicks and dialogs,
// changes made elsewhere, a group message's conversion, and refused cross-origin requests.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import http from "node:http";

import {
  apiAction, apiWindow, control, conversionLogShown, launchBrowser, logIn, setUpConversion, startConsole, startStandins, typeInto, until, valueOf,
} from "./console_fixture.mjs";

let standins;
let served;
let chromium;

before(async () => {
  standins = await startStandins();
  served = await startConsole({ TAOKE_CONNECT_TO: standins.connectTo });
  chromium = await launchBrowser();
});

after(async () => {
  await chromium?.close();
  await served?.stop();
  await standins?.stop();
});

async function newPage(width = 1280, height = 800) {
  const page = await chromium.browser.newPage();
  await page.setViewport({ width, height });
  return page;
}

async function loggedInPage(width, height) {
  const page = await newPage(width, height);
  await logIn(page, served);
  return page;
}

test("a wrong or missing token gets only the login page and 401 answers", async () => {
  const page = await newPage();
  try {
    await page.goto(served.url);
    assert.ok(await page.$("#token"), "the login page is shown");
    const lockedOut = () =>
      page.evaluate(async () => Promise.all(["/api/window", "/api/status", "/console.js"].map(
        async (path) => (await fetch(path)).status)));
    assert.deepEqual(await lockedOut(), [401, 401, 401]);

    await page.type("#token", served.token + "x");
    await page.click("button[type=submit]");
    await page.waitForFunction(() => document.getElementById("login-error").textContent !== "");
    assert.equal(await page.$eval("#login-error", (element) => element.textContent), "令牌不对");
    assert.deepEqual(await lockedOut(), [401, 401, 401]);

    await page.$eval("#token", (element) => { element.value = ""; });
    await page.type("#token", served.token);
    await Promise.all([page.waitForNavigation(), page.click("button[type=submit]")]);
    await page.waitForSelector("body[data-ready=true]");
    assert.equal(await page.evaluate(() => document.cookie), "", "the cookie is out of the scripts' reach");
    const cookie = (await page.cookies()).find((entry) => entry.name === "taoke_console");
    assert.ok(cookie.httpOnly);
    assert.equal(cookie.sameSite, "Strict");
    assert.deepEqual(await lockedOut(), [200, 200, 200]);
  } finally {
    await page.close();
  }
});

test("every control of the description is on the page at its place, on the right page of its tabbed area", async () => {
  const page = await loggedInPage(1280, 800);
  try {
    const description = await page.evaluate(async () => (await fetch("/api/window")).json());
    const controls = description.controls;
    const byName = new Map(controls.filter((desc) => desc.name).map((desc) => [desc.name, desc]));
    const pageOf = (desc) => {
      for (let parent = byName.get(desc.parent); parent; parent = byName.get(parent.parent))
        if (parent.kind === "page") return parent.name;
      return null;
    };
    const pages = controls.filter((desc) => desc.kind === "page");
    assert.ok(pages.length >= 6);
    for (const shown of pages) {
      await page.click(`.tab-strip button[data-page="${shown.name}"]`);
      const drawn = await page.evaluate(() => {
        const client = document.getElementById("client").getBoundingClientRect();
        const scale = Number(document.getElementById("client").dataset.scale);
        return [...document.querySelectorAll(".control")].map((element) => {
          const rect = element.getBoundingClientRect();
          const caption = element.querySelector(":scope > .caption, :scope > span");
          const shown = element.matches("input, textarea") ? element.value : element.textContent;
          return {
            index: Number(element.dataset.index),
            visible: rect.width > 0 && getComputedStyle(element).display !== "none",
            x: (rect.left - client.left) / scale,
            y: (rect.top - client.top) / scale,
            width: rect.width / scale,
            height: rect.height / scale,
            text: caption ? caption.textContent : shown,
          };
        });
      });
      const byIndex = new Map(drawn.map((entry) => [entry.index, entry]));
      controls.forEach((desc, index) => {
        if (desc.kind === "page") return;
        const what = `${desc.name || desc.text} (${desc.kind}) with page ${shown.text}`;
        const element = byIndex.get(index);
        assert.ok(element, `${what} is drawn`);
        const itsPage = pageOf(desc);
        const sameArea = itsPage && byName.get(itsPage).parent === shown.parent;
        if (sameArea && itsPage !== shown.name) {
          assert.equal(element.visible, false, `${what} is hidden`);
          return;
        }
        if (itsPage && itsPage !== shown.name) return;  // the other tabbed area's page
        assert.equal(element.visible, true, `${what} is shown`);
        for (const key of ["x", "y", "width", "height"])
          assert.ok(Math.abs(element[key] - desc[key]) <= 1.5, `${what}: ${key} ${element[key]} for ${desc[key]}`);
        if (["label", "button", "panel", "check"].includes(desc.kind) && desc.name !== "声明" && desc.name !== "按钮1")
          assert.equal(element.text, desc.text, what);
      });
    }
  } finally {
    await page.close();
  }
});

test("typing into 编辑框_小尾巴 and pressing 保存 writes the configuration file", async () => {
  const page = await loggedInPage();
  try {
    await typeInto(page, "编辑框_小尾巴", "领券下单😀");
    await page.click(control("按钮_保存"));
    const expected = "附加小尾巴=领券下单&#x1F600;";
    await until(() => new TextDecoder("gbk").decode(served.configFile()).includes(expected), 5000,
                `the configuration file holds ${expected}`);
    assert.equal(valueOf(await apiWindow(served), "编辑框_小尾巴"), "领券下单😀");
  } finally {
    await page.close();
  }
});

test("keys typed while the box's text is on its way are not lost", async () => {
  const page = await loggedInPage();
  try {
    await typeInto(page, "编辑框_被替换", "abc");
    await new Promise((resolve) => setTimeout(resolve, 520));  // the pause sends "abc"
    await page.type(control("编辑框_被替换"), "def");
    await until(async () => valueOf(await apiWindow(served), "编辑框_被替换") === "abcdef", 3000,
                "the plug-in has every key");
    assert.equal(await page.$eval(control("编辑框_被替换"), (element) => element.value), "abcdef");
  } finally {
    await page.close();
  }
});

// Typing after a press must not hold the press back until the later text is on the plug-in's side:
// the press acts on the text typed before it. The texts' answers are held back to widen the window
// in which the second group is typed while the first is still on its way.
test("a press acts on the text typed before it, even while the next text is typed", async () => {
  const page = await loggedInPage();
  const before = valueOf(await apiWindow(served), "列表框_监控群");
  await page.setRequestInterception(true);
  page.on("request", (request) => {
    if (request.url().endsWith("/api/set-text")) setTimeout(() => request.continue(), 400);
    else request.continue();
  });
  try {
    await typeInto(page, "编辑框_加入监控群", "333");
    await page.click(control("按钮_加入群"));
    await typeInto(page, "编辑框_加入监控群", "444");
    await page.click(control("按钮_加入群"));
    await until(async () => valueOf(await apiWindow(served), "列表框_监控群").length === before.length + 2, 5000,
                "both groups are added");
    assert.deepEqual(valueOf(await apiWindow(served), "列表框_监控群").slice(0, 2), ["444", "333"]);
  } finally {
    await page.close();
    for (const group of ["333", "444"]) {
      const items = valueOf(await apiWindow(served), "列表框_监控群");
      if (!items.includes(group)) continue;
      await apiAction(served, "select", { control: "列表框_监控群", index: items.indexOf(group) });
      await apiAction(served, "click", { control: "按钮_删除群" });
    }
  }
});

test("checking 开始转链, a watched group's message is converted: its log lines reach the log box within 1 s", async () => {
  const page = await loggedInPage();
  try {
    await setUpConversion(page, served);

    // The test host stands in for the robot host's OneBot link: it delivers the group message to
    // the plug-in and prints what the plug-in sends.
    const from = served.host.lines.length;
    await served.command("groupmsg 10001 20001 抢￥AbCdEfGhIjK￥购");
    const sent = await served.host.waitForLine(/TN_sendGroupMsg.*30001/, 10000, from);
    const sentAt = Date.now();
    const converted = await conversionLogShown(page, sentAt);
    assert.ok(sent.includes(converted), `the message sent carries ${converted}: ${sent}`);
    assert.ok(!sent.includes("AbCdEfGhIjK"));
  } finally {
    await page.close();
  }
});

test("list rows select: the selected watched group is the one 删除 removes", async () => {
  const page = await loggedInPage();
  try {
    for (const group of ["111", "222"]) {
      await typeInto(page, "编辑框_加入监控群", group);
      await page.click(control("按钮_加入群"));
    }
    const rows = `${control("列表框_监控群")} [role=option]`;
    // Both added and shown: a row's place is its index only once the list has settled.
    await page.waitForFunction((selector) => {
      const shown = [...document.querySelectorAll(selector)].map((row) => row.textContent);
      return shown.includes("111") && shown.includes("222");
    }, { timeout: 10000, polling: 50 }, rows);
    const texts = await page.$$eval(rows, (elements) => elements.map((element) => element.textContent));
    await (await page.$$(rows))[texts.indexOf("111")].click();
    await page.click(control("按钮_删除群"));
    await until(async () => {
      const items = valueOf(await apiWindow(served), "列表框_监控群");
      return !items.includes("111") && items.includes("222");
    }, 2000, "111 is no longer watched");
    await page.waitForFunction((selector) => ![...document.querySelectorAll(selector)].some((row) => row.textContent === "111"),
                               { timeout: 1000, polling: 50 }, rows);
  } finally {
    await page.close();
  }
});

test("the log box follows its end unless the operator has scrolled up", async () => {
  const page = await loggedInPage();
  const setLog = (lines) => fetch(served.url + "api/set-text", {
    method: "POST",
    headers: { Authorization: "Bearer " + served.token, "Content-Type": "application/json" },
    body: JSON.stringify({ control: "编辑框_日志", text: Array.from({ length: lines }, (_, i) => `第${i}行`).join("\r\n") }),
  });
  const log = control("编辑框_日志");
  const scroll = () => page.$eval(log, (box) => ({ top: box.scrollTop, atEnd: box.scrollTop + box.clientHeight >= box.scrollHeight - 4 }));
  try {
    await setLog(200);
    await page.waitForFunction((selector) => document.querySelector(selector).value.endsWith("第199行"),
                               { timeout: 1000, polling: 50 }, log);
    assert.equal((await scroll()).atEnd, true);
    await page.$eval(log, (box) => { box.scrollTop = 40; });
    await setLog(300);
    await page.waitForFunction((selector) => document.querySelector(selector).value.endsWith("第299行"),
                               { timeout: 1000, polling: 50 }, log);
    assert.equal((await scroll()).top, 40);
  } finally {
    await page.close();
  }
});

test("连接可爱猫 shows the 连接成功 dialog", async () => {
  const page = await loggedInPage();
  try {
    await page.click(control("按钮_连接可爱猫"));
    await page.waitForSelector("#message-box[open]", { timeout: 5000 });
    assert.equal(await page.$eval("#message-box-title", (element) => element.textContent), "Tarnel转链");
    assert.match(await page.$eval("#message-box-text", (element) => element.textContent), /^连接成功$/);
    await page.click("#message-box-ok");
    await page.waitForSelector("#message-box:not([open])");
  } finally {
    await page.close();
  }
});

test("what changes elsewhere shows within 1 s: another browser's check, 按钮1's caption, the clock", async () => {
  const watching = await loggedInPage();
  const elsewhere = await chromium.browser.createBrowserContext();
  const acting = await elsewhere.newPage();
  try {
    await acting.setViewport({ width: 1280, height: 800 });
    await logIn(acting, served);
    const clock = await watching.$eval(control("声明"), (element) => element.textContent);
    const shows = (page, check, ms, ...args) => page.waitForFunction(check, { timeout: ms, polling: 50 }, ...args);

    await acting.click(`${control("选择框_转发全部消息")} input`);
    const clicked = Date.now();
    await shows(watching, () => document.querySelector('[data-name="选择框_转发全部消息"] input').checked, 1000);
    assert.ok(Date.now() - clicked <= 1200);

    await acting.click('.tab-strip button[data-page="选择夹5_定时发送"]');
    await acting.click(control("按钮1"));
    await shows(watching, () => document.querySelector('[data-name="按钮1"]').textContent === "已开启", 1500);
    await shows(watching, (before) => document.querySelector('[data-name="声明"]').textContent !== before, 2500, clock);
  } finally {
    await watching.close();
    await elsewhere.close();
  }
});

test("a cross-origin request that would change something is refused", async () => {
  // Another site on this machine: same host, other port, so the browser even sends the console's
  // cookie along; only the Origin check stands between it and the console.
  const evil = http.createServer((request, response) => {
    response.setHeader("Content-Type", "text/html; charset=utf-8");
    response.end(`<!doctype html><meta charset="utf-8"><script>
      fetch(${JSON.stringify(served.url + "api/set-check")}, {
        method: "POST", mode: "no-cors", credentials: "include", headers: {"Content-Type": "text/plain"},
        body: JSON.stringify({control: "选择框_自动同意入群", on: true}),
      }).finally(() => { document.title = "sent"; });
    </script>`);
  });
  await new Promise((resolve) => evil.listen(0, "127.0.0.1", resolve));
  const page = await loggedInPage();
  try {
    await page.goto(`http://127.0.0.1:${evil.address().port}/`);
    await page.waitForFunction(() => document.title === "sent", { timeout: 5000 });
    assert.equal(valueOf(await apiWindow(served), "选择框_自动同意入群"), false);

    const status = await new Promise((resolve, reject) => {
      const body = JSON.stringify({ control: "选择框_自动同意入群", on: true });
      const request = http.request(served.url + "api/set-check", {
        method: "POST",
        headers: { Origin: "http://evil.example", Authorization: "Bearer " + served.token, "Content-Type": "application/json" },
      }, (response) => { response.resume(); resolve(response.statusCode); });
      request.on("error", reject);
      request.end(body);
    });
    assert.equal(status, 403);
    assert.equal(valueOf(await apiWindow(served), "选择框_自动同意入群"), false);
  } finally {
    await page.close();
    evil.close();
  }
});

test("on a narrow screen the panels stack in the window's reading order", async () => {
  const page = await loggedInPage(420, 900);
  try {
    const blocks = await page.evaluate(() => [...document.querySelectorAll(".block")]
      .map((block) => ({ order: Number(block.style.order), rect: block.getBoundingClientRect().toJSON(),
                         name: block.querySelector(".control").dataset.name }))
      .sort((a, b) => a.order - b.order));
    assert.equal(blocks[0].name, "分组框_监控群");
    for (let i = 1; i < blocks.length; ++i)
      assert.ok(blocks[i].rect.top >= blocks[i - 1].rect.bottom - 0.5, `${blocks[i].name} below ${blocks[i - 1].name}`);
    for (const block of blocks) assert.ok(block.rect.right <= 420 + 0.5, `${block.name} fits the screen`);
  } finally {
    await page.close();
  }
});
