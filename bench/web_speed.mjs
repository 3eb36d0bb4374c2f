// The page against lumetta-convert on the same file, side by side: the
// page's time from the click on Convert to its download link, less its time
// for an empty file (what every run costs), and the program's time for the
// same conversion (best of RUNS, taken in turns). Then, with a second file,
// whether it converts in the page without the tab failing.
//   node web_speed.mjs PAGE_DIR PROGRAM INPUT [BIG_INPUT] [RUNS]
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { createRequire } from 'node:module';
import { fileURLToPath, pathToFileURL } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const require = createRequire(path.join(here, '..', 'web', 'package.json'));
const puppeteer = require('puppeteer-core');
const [pageDir, program, input, bigInput, runsText] = process.argv.slice(2);
const runs = Number(runsText || 3);
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'lumetta-web-speed-'));
const empty = path.join(scratch, 'empty.srt');
fs.writeFileSync(empty, '');

const browser = await puppeteer.launch({
  executablePath: process.env.LUMETTA_CHROMIUM || '/usr/bin/chromium', headless: true,
  args: process.getuid() === 0 ? ['--no-sandbox'] : [],
});
const page = await browser.newPage();
let crashed = false;
page.on('error', () => { crashed = true; });
await page.goto(pathToFileURL(path.join(path.resolve(pageDir), 'index.html')).href, { waitUntil: 'load' });

// Seconds from the click to the end of the run (its link, or its message
// for a file that gives none), and the first output's size.
async function inPage(file) {
  const chooser = await page.$('input#files');
  await chooser.uploadFile(file);
  await page.waitForFunction(() => !document.querySelector('button#convert').disabled);
  await page.evaluate(() => {
    window.runEnded = new Promise((resolve) => {
      const started = performance.now();
      const status = document.getElementById('status');
      // How often the bar was seen to move, looked at every 50 ms.
      const bar = document.getElementById('progress');
      const seen = new Set();
      const look = setInterval(() => seen.add(bar.value), 50);
      new MutationObserver((changes, observer) => {
        if (!/converted/.test(status.textContent)) return;
        observer.disconnect();
        clearInterval(look);
        window.barPositions = seen.size;
        const link = document.querySelector('#results a[download]');
        resolve({ seconds: (performance.now() - started) / 1000, size: -1, href: link ? link.href : null });
      }).observe(status, { childList: true, characterData: true, subtree: true });
      document.querySelector('button#convert').click();
    });
  });
  const ended = await page.evaluate(() => window.runEnded);
  if (ended.href) ended.size = await page.evaluate(async (href) => (await (await fetch(href)).blob()).size, ended.href);
  return ended;
}

function natively(file) {
  const out = path.join(scratch, 'native.sub');
  const started = process.hrtime.bigint();
  const run = spawnSync(program, ['-r', '25', '-o', out, file]);
  const seconds = Number(process.hrtime.bigint() - started) / 1e9;
  if (run.status !== 0) throw new Error(`${program} failed: ${run.stderr}`);
  const size = fs.statSync(out).size;
  fs.rmSync(out);
  return { seconds, size };
}

const best = { page: Infinity, empty: Infinity, native: Infinity };
let sizes;
for (let i = 0; i < runs; ++i) {
  const emptyRun = await inPage(empty);
  const pageRun = await inPage(input);
  const nativeRun = natively(input);
  if (pageRun.size !== nativeRun.size) throw new Error(`the page wrote ${pageRun.size} bytes, the program ${nativeRun.size}`);
  best.empty = Math.min(best.empty, emptyRun.seconds);
  best.page = Math.min(best.page, pageRun.seconds);
  best.native = Math.min(best.native, nativeRun.seconds);
  sizes = nativeRun.size;
}
const mib = fs.statSync(input).size / 1048576;
const net = best.page - best.empty;
console.log(`${path.basename(input)}: ${mib.toFixed(0)} MiB in, ${(sizes / 1048576).toFixed(0)} MiB out (best of ${runs})`);
console.log(`  page, click to link     ${best.page.toFixed(2)} s`);
console.log(`  page, empty file        ${best.empty.toFixed(2)} s (its fixed cost)`);
console.log(`  page, less fixed cost   ${net.toFixed(2)} s, ${(mib / net).toFixed(0)} MiB/s`);
console.log(`  lumetta-convert         ${best.native.toFixed(2)} s, ${(mib / best.native).toFixed(0)} MiB/s`);
console.log(`  page ÷ lumetta-convert  ${(net / best.native).toFixed(2)} × (aim: within 2.5 ×)`);

if (bigInput) {
  const big = await inPage(bigInput);
  const nativeBig = natively(bigInput);
  const gib = fs.statSync(bigInput).size / 1073741824;
  const moves = await page.evaluate(() => window.barPositions);
  const memory = (await page.metrics()).JSHeapUsedSize / 1048576;
  const whole = !crashed && big.size === nativeBig.size;
  console.log(`${path.basename(bigInput)}: ${gib.toFixed(2)} GiB in the page ${big.seconds.toFixed(1)} s, ` +
    `lumetta-convert ${nativeBig.seconds.toFixed(1)} s; ${whole ? 'the tab held, output as long as the program\'s' : 'FAILED'}; ` +
    `the bar seen at ${moves} positions; the page's script heap ${memory.toFixed(0)} MiB after it`);
  if (!whole) process.exitCode = 1;
}
await browser.close();
fs.rmSync(scratch, { recursive: true, force: true });
