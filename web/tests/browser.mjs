// The page opened in Debian's chromium, headless, through puppeteer-core,
// and the native lumetta-convert run on the same files: what the browser
// tests share.
import { execFileSync, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import puppeteer from 'puppeteer-core';

export const chromiumPath = process.env.LUMETTA_CHROMIUM || '/usr/bin/chromium';

export async function launch() {
  return puppeteer.launch({
    executablePath: chromiumPath,
    headless: true,
    // No sandbox only where the tests run as root (CI); the page itself
    // is opened with the browser's default settings otherwise.
    args: process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : [],
  });
}

// Opens the page from the disk; every request after it has loaded is kept
// in `late`.
export async function openPage(browser, pageDir, { width = 1000, height = 900, scheme = 'light', scale = 1, url = null } = {}) {
  const page = await browser.newPage();
  await page.setViewport({ width, height, deviceScaleFactor: scale });
  await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: scheme }]);
  const record = { loaded: false, late: [], errors: [] };
  page.on('request', (request) => { if (record.loaded) record.late.push(request.url()); });
  page.on('pageerror', (error) => record.errors.push(String(error)));
  page.on('console', (message) => { if (message.type() === 'error') record.errors.push(message.text()); });
  await page.goto(url || pathToFileURL(path.join(pageDir, 'index.html')).href, { waitUntil: 'load' });
  record.loaded = true;
  return { page, record };
}

// Sets the form as the case says, chooses the files and converts; the
// outputs (name and bytes, in order) and the message lines once done.
export async function convertInPage(page, form, files) {
  await page.evaluate((form) => {
    for (const id of ['rate', 'split', 'shift', 'retime']) document.getElementById(id).value = form[id] ?? (id === 'rate' ? '25' : '');
    for (const id of ['markup', 'fps-line', 'strict']) document.getElementById(id).checked = Boolean(form[id]);
    document.getElementById('encoding').value = form.encoding ?? 'UTF-8';
  }, form);
  const input = await page.$('input#files');
  await input.uploadFile(...files);
  await page.waitForFunction(() => !document.querySelector('button#convert').disabled);
  await page.click('button#convert');
  await page.waitForFunction(() => !document.querySelector('button#convert').disabled &&
    /converted/.test(document.getElementById('status').textContent), { timeout: 600000 });
  return page.evaluate(async () => {
    const toBase64 = async (href) => {
      const bytes = new Uint8Array(await (await fetch(href)).arrayBuffer());
      let text = '';
      for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
      return btoa(text);
    };
    const links = [...document.querySelectorAll('#results a[download]')].filter((a) => a.id !== 'download-all');
    const outputs = [];
    for (const a of links) outputs.push({ name: a.download, base64: await toBase64(a.href) });
    const messages = [...document.getElementById('messages').children].map((line) => ({
      file: line.dataset.file, kind: line.classList.contains('error') ? 'error' : 'warning',
      text: line.querySelector('.text').textContent,
    }));
    const all = document.querySelector('a#download-all');
    const progress = document.querySelector('progress#progress');
    return { outputs, messages, zip: all ? await toBase64(all.href) : null, progress: [progress.value, progress.max] };
  });
}

// lumetta-convert ARGS -- NAME in a folder of its own for each file, as the
// page runs it: the outputs, standard error's lines and the exit status.
export function convertNatively(program, args, files) {
  const runs = [];
  for (const file of files) {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'lumetta-native-'));
    const name = path.basename(file);
    fs.copyFileSync(file, path.join(dir, name));
    const run = spawnSync(program, [...args, '--', name], { cwd: dir, encoding: 'buffer' });
    const outputs = fs.readdirSync(dir).filter((entry) => entry !== name).sort()
      .map((entry) => ({ name: entry, base64: fs.readFileSync(path.join(dir, entry)).toString('base64') }));
    const lines = run.stderr.toString('utf8').split('\n').filter((line) => line !== '');
    runs.push({ file: name, status: run.status, outputs, lines });
    fs.rmSync(dir, { recursive: true, force: true });
  }
  return runs;
}

export function nativeProgram() {
  const program = process.env.LUMETTA_CONVERT || path.resolve('build/src/cli/lumetta-convert');
  execFileSync(program, ['--version']);
  return program;
}

// The page's folder served over HTTP on a free port, as any static server
// would serve it.
export async function servePage(pageDir) {
  const http = await import('node:http');
  const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css' };
  const server = http.createServer((request, response) => {
    const name = path.join(pageDir, path.basename(new URL(request.url, 'http://x').pathname) || 'index.html');
    if (!fs.existsSync(name)) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { 'Content-Type': types[path.extname(name)] || 'application/octet-stream' });
    fs.createReadStream(name).pipe(response);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return { url: `http://127.0.0.1:${server.address().port}/index.html`, close: () => server.close() };
}
