// The page in a real browser (Debian's chromium, headless): real inputs
// converted through the form, every download held byte for byte against
// the native lumetta-convert with the same options, its messages against
// the program's, no request once the page has loaded, axe-core's checks,
// and screenshots at a desktop's and a phone's width in both schemes.
//   node page_test.mjs PAGE_DIR SHOT_DIR   (LUMETTA_CONVERT: the native program)
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { createRequire } from 'node:module';
import { convertInPage, convertNatively, launch, nativeProgram, openPage, servePage } from './browser.mjs';

const require = createRequire(import.meta.url);
const { unzipSync } = require('fflate');
const [pageDir, shotDir] = process.argv.slice(2).map((p) => path.resolve(p));
const program = nativeProgram();
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'lumetta-page-'));

const crlf = (lines) => lines.join('\r\n') + '\r\n';
function write(name, content) {
  const file = path.join(scratch, name);
  fs.writeFileSync(file, content);
  return file;
}

// Inputs, each written here.
const usual = write('film.srt', crlf(['1', '00:01:02,500 --> 00:01:05,250', 'Hello', 'World', '',
  '2', '00:02:26,400 --> 00:02:28,000', '<i>Where are you</i>', 'going?', '',
  '3', '00:45:00,000 --> 00:45:02,000', '<font color="#FF0000">Red</font>', '',
  '4', '01:10:00,100 --> 01:10:03,999', 'Last', '']));
const untidy = write('untidy.srt', ['1', '00:00:01,000 -> 00:00:02,000', 'Arrow', '', '', 'x',
  '00:00:03,000 --> 00:00:04,000', 'No counter', ' ', '3', '00:00:05,5 --> 00:00:06', 'Short', '',
  '4', '1:2:3:4:5 --> 00:00:08,000', 'Bad time', ''].join('\n'));
const words = 'Příliš žluťoučký kůň · Съешь же ещё · Ελληνικά · Türkçe ğış · עברית · العربية · Ąčęėįšųūž · Œuvre € ï';
const worldly = write('worldly.srt', crlf(['1', '00:00:01,000 --> 00:00:02,000', words, '', '2',
  '00:00:03,000 --> 00:00:04,000', 'plain ASCII', '']));
const utf16 = write('notepad.srt', Buffer.concat([Buffer.from([0xFF, 0xFE]),
  Buffer.from(crlf(['1', '00:00:01,000 --> 00:00:02,000', 'Unicode ☺ text', '']), 'utf16le')]));
const crOnly = write('mac.srt', ['1', '00:00:01,000 --> 00:00:02,000', 'Old Mac', '', '2',
  '00:00:03,000 --> 00:00:04,000', 'line ends', ''].join('\r'));
const empty = write('empty.srt', '');
const binary = write('binary.srt', Buffer.from(Array.from({ length: 4096 }, (_, i) => (i * 7919 + (i >> 3)) % 256)));
const latin2 = write('latin2.srt', Buffer.from('1\r\n00:00:01,000 --> 00:00:02,000\r\nP\xf8\xedli\xb9\r\n\r\n', 'latin1'));

const encodings = fs.readFileSync(path.join(pageDir, 'index.html'), 'utf8')
  .match(/<select id="encoding"[^]*?<\/select>/)[0].match(/<option value="[^"]+"( selected)?>/g).map((tag) => tag.match(/value="([^"]+)"/)[1]);
assert.equal(encodings[0], 'UTF-8');

// Each case: the form, the files, and the same options as arguments.
const cases = [
  { name: 'usual file at 23.976', form: { rate: '23.976' }, files: [usual], args: ['--rate=23.976'] },
  { name: 'split, fps line, markup', form: { rate: '29.97', split: '45m', markup: true, 'fps-line': true },
    files: [usual], args: ['--rate=29.97', '--split=45m', '--markup', '--fps-line'] },
  { name: 'split as a clock, shift', form: { rate: '25', split: '1:00:00', shift: '-1.5' }, files: [usual],
    args: ['--rate=25', '--split=1:00:00', '--shift=-1.5'] },
  { name: 'retime', form: { rate: '23.976', retime: '25:23.976' }, files: [usual], args: ['--rate=23.976', '--retime=25:23.976'] },
  { name: 'a typed rate', form: { rate: '59.94006' }, files: [usual, untidy], args: ['--rate=59.94006'] },
  { name: 'untidy by content', form: {}, files: [untidy], args: ['--rate=25'] },
  { name: 'untidy by position', form: { strict: true }, files: [untidy], args: ['--rate=25', '--strict'] },
  { name: 'UTF-16, CR only, empty, binary', form: { rate: '24' }, files: [utf16, crOnly, empty, binary, usual],
    args: ['--rate=24'] },
  { name: 'not UTF-8 for a code page', form: { encoding: 'cp1250' }, files: [latin2, usual], args: ['--rate=25', '--encoding=cp1250'] },
  ...encodings.slice(1).map((encoding) => ({ name: `code page ${encoding}`, form: { encoding }, files: [worldly],
    args: ['--rate=25', `--encoding=${encoding}`] })),
];

// The options the command line refuses: it says why, and nothing is converted.
const refused = [
  { name: 'a bad rate', form: { rate: '2x5' }, args: ['--rate=2x5'] },
  { name: 'a rate of 0', form: { rate: '0' }, args: ['--rate=0'] },
  { name: 'a negative split', form: { split: '-5' }, args: ['--rate=25', '--split=-5'] },
  { name: 'a bad retime', form: { retime: '25' }, args: ['--rate=25', '--retime=25'] },
];

function expectedMessages(runs) {
  const expected = [];
  for (const run of runs) {
    let errorFrom = run.lines.length;
    if (run.status !== 0) {
      errorFrom = Math.max(0, run.lines.length - 1);
      while (errorFrom > 0 && !run.lines[errorFrom].startsWith('lumetta-convert: ')) --errorFrom;
    }
    run.lines.forEach((text, i) => expected.push({ file: run.file, kind: i >= errorFrom ? 'error' : 'warning', text }));
  }
  return expected;
}

const browser = await launch();
let failures = 0;
try {
  const { page, record } = await openPage(browser, pageDir);
  let compared = 0;
  for (const c of cases) {
    try {
      const got = await convertInPage(page, c.form, c.files);
      const runs = convertNatively(program, c.args, c.files);
      const want = runs.flatMap((run) => (run.status === 0 ? run.outputs : []));
      assert.deepEqual(got.outputs.map((o) => o.name), want.map((o) => o.name), 'the outputs');
      for (let i = 0; i < want.length; ++i) assert.equal(got.outputs[i].base64, want[i].base64, want[i].name);
      assert.deepEqual(got.messages, expectedMessages(runs), 'the messages');
      if (want.length > 1) {
        const entries = unzipSync(Buffer.from(got.zip, 'base64'));
        assert.deepEqual(Object.keys(entries).sort(), want.map((o) => o.name).sort(), 'the zip');
        for (const o of want) assert.equal(Buffer.from(entries[o.name]).toString('base64'), o.base64, `${o.name} in the zip`);
      } else {
        assert.equal(got.zip, null, 'no zip for one output');
      }
      assert.equal(got.progress[0], got.progress[1], 'the bar at its end');
      compared += want.length;
      console.log(`ok   ${c.name}: ${want.length} outputs, ${got.messages.length} messages`);
    } catch (error) {
      ++failures;
      console.log(`FAIL ${c.name}: ${error.message}`);
    }
  }
  for (const c of refused) {
    try {
      const got = await convertInPage(page, c.form, [usual]);
      const [run] = convertNatively(program, c.args, [usual]);
      assert.equal(run.status, 2);
      assert.deepEqual(got.outputs, [], 'nothing converted');
      assert.deepEqual(got.messages, run.lines.map((text, i) => ({ file: '', kind: i === 0 ? 'error' : 'error', text })));
      console.log(`ok   refused: ${c.name}: ${run.lines[0]}`);
    } catch (error) {
      ++failures;
      console.log(`FAIL refused: ${c.name}: ${error.message}`);
    }
  }
  console.log(`${compared} outputs compared byte for byte`);
  if (record.late.length > 0 && record.late.some((url) => !/^(blob|data):/.test(url))) {
    ++failures;
    console.log(`FAIL requests after loading: ${record.late.filter((url) => !/^(blob|data):/.test(url)).join(' ')}`);
  } else {
    console.log('ok   no request left the page after it had loaded');
  }
  if (record.errors.length > 0) {
    ++failures;
    console.log(`FAIL errors in the page: ${record.errors.join(' | ')}`);
  }

  // axe-core, with results and messages on the page, in both schemes.
  const axeSource = fs.readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8');
  for (const scheme of ['light', 'dark']) {
    await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: scheme }]);
    await convertInPage(page, { rate: '25', split: '45m' }, [usual, untidy, empty]);
    await page.evaluate(axeSource);
    const violations = await page.evaluate(async () => (await axe.run(document)).violations
      .map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`));
    if (violations.length > 0) {
      ++failures;
      console.log(`FAIL axe-core (${scheme}): ${violations.join('; ')}`);
    } else {
      console.log(`ok   axe-core (${scheme}): 0 violations`);
    }
  }
  // The keyboard alone: every control in turn with Tab, Convert with Space,
  // then Enter on the first download link.
  await page.focus('#files');
  const order = ['files'];
  for (let i = 0; i < 12; ++i) {
    await page.keyboard.press('Tab');
    order.push(await page.evaluate(() => document.activeElement.id || document.activeElement.textContent));
  }
  const controls = ['files', 'rate', 'split', 'shift', 'retime', 'markup', 'fps-line', 'strict', 'encoding', 'convert'];
  const reached = controls.filter((id) => order.includes(id));
  const focusShown = await page.evaluate(() => {
    document.getElementById('rate').focus();
    return getComputedStyle(document.activeElement).outlineStyle !== 'none';
  });
  try {
    assert.deepEqual(reached, controls, `Tab reaches ${order.join(' ')}`);
    assert.ok(order.indexOf('files') < order.indexOf('convert'), 'in the order of the form');
    assert.ok(focusShown, 'a visible focus');
    await (await page.$('input#files')).uploadFile(crOnly);
    await page.focus('#convert');
    await page.keyboard.press('Space');
    await page.waitForFunction(() => /1 of 1 file converted/.test(document.getElementById('status').textContent));
    await page.keyboard.press('Enter');  // on the button again: another run, which replaces the last
    await page.waitForFunction(() => !document.getElementById('convert').disabled &&
      document.querySelectorAll('#results a[download]').length === 1);
    console.log(`ok   the keyboard alone: ${order.join(' → ')}`);
  } catch (error) {
    ++failures;
    console.log(`FAIL the keyboard alone: ${error.message.split('\n')[0]}`);
  }
  await page.close();

  // Served by a web server as well as opened from the disk.
  const server = await servePage(pageDir);
  try {
    const { page: served, record: servedRecord } = await openPage(browser, pageDir, { url: server.url });
    const got = await convertInPage(served, { rate: '23.976', split: '45m' }, [usual]);
    const [run] = convertNatively(program, ['--rate=23.976', '--split=45m'], [usual]);
    assert.deepEqual(got.outputs, run.outputs);
    assert.deepEqual(servedRecord.late.filter((url) => !/^(blob|data):/.test(url)), [], `no request after loading: ${servedRecord.late.map((url) => url.slice(0, 80)).join(' ')}`);
    assert.deepEqual(servedRecord.errors, []);
    console.log(`ok   served over HTTP: ${got.outputs.length} outputs as the program's`);
    await served.close();
  } catch (error) {
    ++failures;
    console.log(`FAIL served over HTTP: ${error.message.split('\n')[0]}`);
  } finally {
    server.close();
  }

  // Screenshots, to be looked at: a desktop and a phone, light and dark.
  fs.mkdirSync(shotDir, { recursive: true });
  // At 200 % zoom a window 1000 pixels wide lays the page out in 500.
  for (const [width, label, scale] of [[1000, 'desktop', 1], [375, 'phone', 2], [500, 'zoom200', 2]]) {
    for (const scheme of ['light', 'dark']) {
      const { page: shown } = await openPage(browser, pageDir, { width, height: 800, scheme, scale });
      await convertInPage(shown, { rate: '25', split: '45m' }, [usual, untidy, empty]);
      await shown.screenshot({ path: path.join(shotDir, `page-${label}-${scheme}.png`), fullPage: true });
      const overflow = await shown.evaluate(() => document.documentElement.scrollWidth > window.innerWidth);
      if (overflow) {
        ++failures;
        console.log(`FAIL ${label} ${scheme}: the page is wider than the screen`);
      }
      await shown.close();
    }
  }
  console.log(`screenshots in ${shotDir}`);
} finally {
  await browser.close();
  fs.rmSync(scratch, { recursive: true, force: true });
}
if (failures > 0) {
  console.log(`${failures} failed`);
  process.exit(1);
}
console.log('all passed');
