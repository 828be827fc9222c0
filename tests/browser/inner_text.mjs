// What Chromium shows of each page: document.body.innerText of every file
// named on the command line, opened from disk in Debian's chromium, headless,
// with scripting off and every network request aborted. Writes one JSON
// object per file, a line each: {"file", "styled", "unstyled"}, where
// "unstyled" is read with the page's own style sheets disabled.
//   node inner_text.mjs [--chromium PATH] FILE...
import { readFileSync } from "node:fs";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import puppeteer from "puppeteer-core";

const args = process.argv.slice(2);
let chromium = "/usr/bin/chromium";
if (args[0] === "--chromium") {
  chromium = args[1];
  args.splice(0, 2);
}

const profile = mkdtempSync(join(tmpdir(), "unmarkify-chromium-"));
const browser = await puppeteer.launch({
  executablePath: chromium,
  headless: true,
  userDataDir: profile,
  args: [
    "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
    "--disable-component-update", "--disable-sync", "--disable-extensions",
  ],
});

async function read(file) {
  const page = await browser.newPage();
  await page.setJavaScriptEnabled(false);
  await page.setRequestInterception(true);
  const url = "file://" + resolve(file);
  page.on("request", (request) => (request.url() === url ? request.continue() : request.abort()));
  await page.goto(url, { waitUntil: "load", timeout: 60000 });
  const text = () => (document.body ? document.body.innerText : "");
  const styled = await page.evaluate(text);
  const unstyled = await page.evaluate(() => {
    for (const sheet of document.styleSheets) sheet.disabled = true;
    return document.body ? document.body.innerText : "";
  });
  await page.close();
  return { styled, unstyled };
}

try {
  for (const file of args) {
    readFileSync(file);  // a missing file fails here, by name
    const { styled, unstyled } = await read(file);
    process.stdout.write(JSON.stringify({ file, styled, unstyled }) + "\n");
  }
} finally {
  await browser.close();
  rmSync(profile, { recursive: true, force: true });
}
