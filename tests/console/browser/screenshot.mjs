// The console's picture for the README: the real plug-in with the demo's sample settings, a
// message box of 连接可爱猫 dismissed, in Debian's chromium. Usage: node screenshot.mjs OUTPUT.png
import { execFileSync } from "node:child_process";
import { readFileSync } from "node:fs";
import path from "node:path";

import { launchBrowser, logIn, sourceDir, startConsole } from "./console_fixture.mjs";

const output = process.argv[2] || path.join(sourceDir, "docs/settings-console.png");
// The sample is UTF-8 with LF line ends; the plug-in reads GBK with CRLF, as scripts/demo.sh writes it.
const sample = readFileSync(path.join(sourceDir, "tools/demo/sample-config.ini"), "utf8").replace(/\n/g, "\r\n");
const served = await startConsole({}, execFileSync("iconv", ["-f", "UTF-8", "-t", "GBK"], { input: sample }));
const chromium = await launchBrowser();
try {
  const page = await chromium.browser.newPage();
  await page.setViewport({ width: 1200, height: 600, deviceScaleFactor: 1 });
  await logIn(page, served);
  await page.click('[data-name="选择框_开始转链"] input');
  await page.click('[data-name="按钮_连接可爱猫"]');
  await page.waitForSelector("#message-box[open]");
  await page.click("#message-box-ok");
  // The clock has ticked and the status panel has been read.
  await new Promise((resolve) => setTimeout(resolve, 2500));
  await page.screenshot({ path: output, fullPage: true });
  console.log("screenshot: " + output);
} finally {
  await chromium.close();
  await served.stop();
}
