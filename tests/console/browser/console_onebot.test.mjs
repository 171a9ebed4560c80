// The settings console of the robot host itself (build/taoke-host) with a OneBot v11 stand-in: a
// watched group's message arrives over OneBot, its conversion's log lines reach the console's log
// box within 1 s, the converted message reaches the stand-in, and the status panel shows the link.
// Skipped where the build has no robot host.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { copyFileSync, existsSync, mkdtempSync, readFileSync, rmSync } from "node:fs";
import net from "node:net";
import { tmpdir } from "node:os";
import path from "node:path";
import { WebSocketServer } from "ws";

import {
  buildDir, conversionLogShown, launchBrowser, logIn, setUpConversion, startStandins, until,
} from "./console_fixture.mjs";

const hostProgram = path.join(buildDir, "taoke-host");
const kRobot = 10001;

// A OneBot v11 implementation as far as the host needs one: it listens for the host's forward
// WebSocket, answers the actions and records the messages sent.
function startOneBot() {
  const server = new WebSocketServer({ host: "127.0.0.1", port: 0 });
  const sent = [];
  const sockets = new Set();
  const answers = {
    get_login_info: () => ({ user_id: kRobot, nickname: "机器人" }),
    get_group_list: () => [
      { group_id: 20001, group_name: "监控群", member_count: 3, max_member_count: 200 },
      { group_id: 30001, group_name: "转发群", member_count: 3, max_member_count: 200 },
    ],
    get_friend_list: () => [],
    get_group_member_list: () => [],
    get_status: () => ({ online: true, good: true }),
    send_group_msg: (params) => {
      sent.push(params);
      return { message_id: sent.length };
    },
    send_private_msg: (params) => {
      sent.push(params);
      return { message_id: sent.length };
    },
  };
  server.on("connection", (socket) => {
    sockets.add(socket);
    socket.on("close", () => sockets.delete(socket));
    socket.send(JSON.stringify({
      time: Math.floor(Date.now() / 1000), self_id: kRobot, post_type: "meta_event",
      meta_event_type: "lifecycle", sub_type: "connect",
    }));
    socket.on("message", (data) => {
      const call = JSON.parse(data.toString());
      const answer = answers[call.action];
      socket.send(JSON.stringify({
        status: "ok", retcode: 0, data: answer ? answer(call.params || {}) : null, echo: call.echo,
      }));
    });
  });
  const listening = new Promise((resolve) => server.on("listening", resolve));
  return {
    sent,
    connected: () => sockets.size > 0,
    async url() {
      await listening;
      return `ws://127.0.0.1:${server.address().port}/`;
    },
    groupMessage(group, message) {
      const event = {
        time: Math.floor(Date.now() / 1000), self_id: kRobot, post_type: "message", message_type: "group",
        sub_type: "normal", message_id: 1, group_id: group, user_id: 20002, anonymous: null, message,
        raw_message: message, font: 0, sender: { user_id: 20002, nickname: "群友", card: "", role: "member" },
      };
      for (const socket of sockets) socket.send(JSON.stringify(event));
    },
    close: () => new Promise((resolve) => {
      for (const socket of sockets) socket.terminate();
      server.close(resolve);
    }),
  };
}

function freePort() {
  return new Promise((resolve) => {
    const probe = net.createServer().listen(0, "127.0.0.1", () => {
      const { port } = probe.address();
      probe.close(() => resolve(port));
    });
  });
}

const present = existsSync(hostProgram);
let standins;
let onebot;
let host;
let runDir;
let chromium;
let served;

before(async () => {
  if (!present) return;
  standins = await startStandins();
  onebot = startOneBot();
  runDir = mkdtempSync(path.join(tmpdir(), "taoke_host_console_"));
  copyFileSync(path.join(buildDir, "libtaoke.so"), path.join(runDir, "libtaoke.so"));
  const port = await freePort();
  const token = "console-token-for-the-test";
  host = spawn(hostProgram, [
    "--onebot", await onebot.url(), "--console", `127.0.0.1:${port}`, "--console-token", token,
    "--state", path.join(runDir, "taoke-host.json"), "--send-interval", "10", path.join(runDir, "libtaoke.so"),
  ], { env: Object.assign({}, process.env, { TAOKE_CONNECT_TO: standins.connectTo }), stdio: ["ignore", "inherit", "inherit"] });
  served = {
    url: `http://127.0.0.1:${port}/`,
    token,
    configFile() {
      try {
        return readFileSync(path.join(runDir, "淘客配置.ini"));
      } catch {
        return Buffer.alloc(0);
      }
    },
  };
  await until(async () => {
    try {
      return (await fetch(served.url + "api/status", { headers: { Authorization: "Bearer " + token } })).ok;
    } catch {
      return false;
    }
  }, 20000, "the robot host's console answers");
  await until(() => onebot.connected(), 20000, "the robot host connects to OneBot");
  chromium = await launchBrowser();
});

after(async () => {
  await chromium?.close();
  if (host && host.exitCode === null) {
    host.kill("SIGTERM");
    await new Promise((resolve) => host.on("exit", resolve));
  }
  await onebot?.close();
  await standins?.stop();
  if (runDir) rmSync(runDir, { recursive: true, force: true });
});

test("checking 开始转链, a watched group's message over OneBot is converted: log lines within 1 s, the converted message reaches OneBot",
  { skip: present ? false : "no build/taoke-host in this build" }, async () => {
    const page = await chromium.browser.newPage();
    try {
      await page.setViewport({ width: 1280, height: 800 });
      await logIn(page, served);
      await page.waitForFunction(() => document.getElementById("status-link").textContent === "已连接",
                                 { timeout: 5000, polling: 100 });
      assert.equal(await page.$eval("#status-robot", (element) => element.textContent), String(kRobot));
      await setUpConversion(page, served);

      onebot.groupMessage(20001, "抢￥AbCdEfGhIjK￥购");
      await until(() => onebot.sent.some((params) => params.group_id === 30001), 10000,
                  "the converted message reaches OneBot");
      const converted = await conversionLogShown(page, Date.now());
      const message = String(onebot.sent.find((params) => params.group_id === 30001).message);
      assert.ok(message.includes(converted), `the message sent carries ${converted}: ${message}`);
      assert.ok(!message.includes("AbCdEfGhIjK"));
    } finally {
      await page.close();
    }
  });
