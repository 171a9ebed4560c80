// What the browser tests stand on: the console served with the real plug-in by console_test_host
// (in a run directory of its own, so the configuration file is the test's), the stand-in services
// the conversions reach, and Debian's chromium with a fresh profile. Everything started here is
// ended by stop(), also when a test fails.
import { spawn } from "node:child_process";
import { randomBytes } from "node:crypto";
import { copyFileSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import assert from "node:assert/strict";
import puppeteer from "puppeteer-core";

const here = path.dirname(fileURLToPath(import.meta.url));
export const sourceDir = path.resolve(here, "../../..");
export const buildDir = process.env.TAOKE_BUILD_DIR || path.join(sourceDir, "build");

const kChromium = process.env.TAOKE_CHROMIUM || "/usr/bin/chromium";

// A child process whose output lines are kept and can be waited for.
function startProcess(program, args, options) {
  const child = spawn(program, args, Object.assign({ stdio: ["pipe", "pipe", "pipe"] }, options));
  const lines = [];
  const waiters = [];
  let rest = "";
  child.stdout.setEncoding("utf8");
  child.stdout.on("data", (chunk) => {
    rest += chunk;
    let end;
    while ((end = rest.indexOf("\n")) >= 0) {
      lines.push(rest.slice(0, end));
      rest = rest.slice(end + 1);
    }
    for (const waiter of [...waiters]) waiter();
  });
  child.stderr.on("data", (chunk) => process.stderr.write(chunk));
  const exited = new Promise((resolve) => child.on("exit", resolve));
  return {
    child,
    lines,
    exited,
    // The first line from `from` on that matches, within `ms`.
    waitForLine(pattern, ms = 5000, from = 0) {
      return new Promise((resolve, reject) => {
        const look = () => {
          const found = lines.slice(from).find((line) => pattern.test(line));
          if (found === undefined) return false;
          waiters.splice(waiters.indexOf(look), 1);
          clearTimeout(timer);
          resolve(found);
          return true;
        };
        const timer = setTimeout(() => {
          waiters.splice(waiters.indexOf(look), 1);
          reject(new Error(`no line matching ${pattern} within ${ms} ms; got:\n${lines.join("\n")}`));
        }, ms);
        waiters.push(look);
        look();
      });
    },
    async stop() {
      if (child.exitCode === null && child.signalCode === null) child.kill("SIGTERM");
      await exited;
    },
  };
}

// The stand-in services of the converters and the mirror peer (tools/standins), reached through
// TAOKE_CONNECT_TO.
export async function startStandins() {
  const standins = startProcess(process.env.TAOKE_PYTHON3 || "python3", [path.join(sourceDir, "tools/standins/standins.py"), "--mirror"], {});
  const ready = JSON.parse(await standins.waitForLine(/^\{/, 20000));
  return { connectTo: ready.connect_to, stop: () => standins.stop() };
}

// The console with the real plug-in. `environment` is added to the host's; `config` holds the
// bytes of a configuration file to start from (the host presses the load button at start).
export async function startConsole(environment = {}, config = null) {
  const runDir = mkdtempSync(path.join(tmpdir(), "taoke_console_"));
  copyFileSync(path.join(buildDir, "libtaoke.so"), path.join(runDir, "libtaoke.so"));
  if (config) writeFileSync(path.join(runDir, "淘客配置.ini"), config);
  const token = randomBytes(16).toString("hex");
  const host = startProcess(
    path.join(buildDir, "tests/console_test_host"),
    ["--plugin", path.join(runDir, "libtaoke.so"), "--token", token],
    { env: Object.assign({}, process.env, environment), cwd: runDir },
  );
  const url = (await host.waitForLine(/^console: /, 20000)).slice("console: ".length);
  let commands = 0;
  return {
    url,
    token,
    runDir,
    host,
    // One command of console_test_host, answered by "ok".
    async command(line) {
      const from = host.lines.length;
      host.child.stdin.write(line + "\n");
      commands += 1;
      const answer = await host.waitForLine(/^(ok|error: .*)$/, 10000, from);
      if (answer !== "ok") throw new Error(line + ": " + answer);
    },
    // The configuration file's bytes (GBK); none before the first save.
    configFile() {
      try {
        return readFileSync(path.join(runDir, "淘客配置.ini"));
      } catch {
        return Buffer.alloc(0);
      }
    },
    async stop() {
      host.child.stdin.end();
      await host.stop();
      rmSync(runDir, { recursive: true, force: true });
    },
  };
}

export async function launchBrowser() {
  const profile = mkdtempSync(path.join(tmpdir(), "taoke_chromium_"));
  const browser = await puppeteer.launch({
    executablePath: kChromium,
    headless: true,
    args: [
      "--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
      "--disable-background-networking", "--disable-component-update", "--disable-sync",
      `--user-data-dir=${profile}`,
    ],
  });
  return {
    browser,
    async close() {
      await browser.close().catch(() => {});
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

// Opens the console, through the login page unless the browser has logged in already, and waits
// until the window is drawn.
export async function logIn(page, console_, token = console_.token) {
  await page.goto(console_.url);
  if (await page.$("#token")) {
    await page.type("#token", token);
    await Promise.all([page.waitForNavigation(), page.click("button[type=submit]")]);
  }
  await page.waitForSelector("body[data-ready=true]", { timeout: 10000 });
}

// The current window through the API, as another program sees it.
export async function apiWindow(console_) {
  const answer = await fetch(console_.url + "api/window", { headers: { Authorization: "Bearer " + console_.token } });
  return answer.json();
}

// One action through the API, as another program sends it.
export async function apiAction(console_, action, body) {
  const answer = await fetch(console_.url + "api/" + action, {
    method: "POST",
    headers: { Authorization: "Bearer " + console_.token, "Content-Type": "application/json" },
    body: JSON.stringify(body),
  });
  return answer.json();
}

export function valueOf(window_, name) {
  return window_.controls.find((control) => control.name === name).value;
}

export const control = (name) => `[data-name="${name}"]`;

// Sets a box's text as the operator does: every key typed, then the box left.
export async function typeInto(page, name, text) {
  await page.click(control(name), { clickCount: 3 });
  await page.keyboard.press("Backspace");
  await page.type(control(name), text);
}

export async function until(condition, ms, what) {
  const deadline = Date.now() + ms;
  while (Date.now() < deadline) {
    if (await condition()) return;
    await new Promise((resolve) => setTimeout(resolve, 25));
  }
  assert.fail(`${what} within ${ms} ms`);
}

// The operator's set-up for converting a watched group's messages: 开始转链 checked, the marks
// around a converted token, group 20001 watched, group 30001 fed, the settings saved.
export async function setUpConversion(page, served) {
  await page.click(`${control("选择框_开始转链")} input`);
  await typeInto(page, "编辑框_前符号", "￥");
  await typeInto(page, "编辑框_后符号", "￥");
  await typeInto(page, "编辑框_加入监控群", "20001");
  await page.click(control("按钮_加入群"));
  await typeInto(page, "编辑框_转发群", "30001#");
  await page.click(control("按钮_保存"));
  await until(async () => {
    const window_ = await apiWindow(served);
    return valueOf(window_, "选择框_开始转链") === true && valueOf(window_, "列表框_监控群").includes("20001");
  }, 3000, "the switches are set");
  await until(() => served.configFile().includes("30001#"), 3000, "the forward group is saved");
}

// The log lines of the conversion of ￥AbCdEfGhIjK￥, shown in the page's log box within 1 s of the
// converted message's send; returns the converted token as logged.
export async function conversionLogShown(page, sentAt) {
  await page.waitForFunction(
    (name) => document.querySelector(`[data-name="${name}"]`).value.includes("淘宝转链成功"),
    { timeout: 1000, polling: 50 }, "编辑框_日志");
  assert.ok(Date.now() - sentAt <= 1000);
  const log = await page.$eval(control("编辑框_日志"), (element) => element.value);
  assert.match(log, /发现淘宝口令\r?\nAbCdEfGhIjK\r?\n淘宝正在转链\r?\n淘宝转链成功\r?\n/);
  const lines = log.split(/\r?\n/);
  const converted = lines[lines.indexOf("淘宝转链成功") + 1];
  assert.ok(converted && converted !== "AbCdEfGhIjK");
  return converted;
}
