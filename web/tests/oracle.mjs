// The page's engine against the native program, wide: the wasm module run
// as the command line under node (node_run.js) and lumetta-convert, on the
// same generated files, the fuzzers' inputs and every code page of
// --encoding=help, each option set in one call over many inputs; their
// outputs, standard output, standard error and exit status must be equal.
//   node oracle.mjs ENGINE.js SOURCE_DIR   (LUMETTA_CONVERT: the native program)
// ENGINE may also be another native build (not ending in .js), held
// against LUMETTA_CONVERT the same way.
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { nativeProgram } from './browser.mjs';

const [engine, source] = process.argv.slice(2).map((p) => path.resolve(p));
const program = nativeProgram();
const nodeRun = path.join(path.dirname(fileURLToPath(import.meta.url)), '..', 'node_run.js');
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'lumetta-oracle-'));
const inputs = path.join(scratch, 'in');
fs.mkdirSync(inputs);

// A small generator of its own, from a fixed seed, for files of every shape.
let seed = 37;
const random = (n) => {
  seed = (seed * 1103515245 + 12345) % 2147483648;
  return seed % n;
};
const pick = (list) => list[random(list.length)];
const two = (n) => String(n).padStart(2, '0');
function time(ms, wild) {
  const h = Math.floor(ms / 3600000), m = Math.floor(ms / 60000) % 60, s = Math.floor(ms / 1000) % 60;
  const fraction = String(ms % 1000).padStart(3, '0');
  if (!wild || random(4) !== 0) return `${two(h)}:${two(m)}:${two(s)},${fraction}`;
  return pick([`${h}:${m}:${s}.${fraction}`, `${two(h)}:${two(m)}:${two(s)},${fraction.slice(0, 1 + random(3))}`,
    `${two(h)}:${two(m)}:${two(s)}`, `-${two(h)}:${two(m)}:${two(s)},${fraction}`, `${two(h)}:${two(m)}:${two(s)},${fraction}7`,
    `${two(h)}:${two(m)}:${two(s)}:${fraction}`, `${two(h)}:${two(m)}:O${s % 10},${fraction}`]);
}
const texts = ['Hello', 'World', '<i>Where are you</i>', 'going?', '<b><u>Loud</u></b>', '<font color="#00FF7F">Green</font>',
  'Příliš žluťoučký kůň', 'Съешь же ещё', 'Ελληνικά', 'Türkçe', 'עברית', 'العربية', 'Ąčęėį', '€ ï œ', '<3 you', '12', '♪ la ♪'];
function wildFile(index) {
  const wild = index % 3 !== 0;
  const end = pick(['\r\n', '\n', '\r\n', '\r']);
  const lines = [];
  let ms = random(5000);
  const hours = pick([0, 1, 10, 99, 500, 30000]);
  ms += hours * 3600000;
  for (let n = 1; n < 20 + random(60); ++n) {
    const length = 200 + random(6000);
    if (!wild || random(10) !== 0) lines.push(String(n));
    lines.push(`${time(ms, wild)}${wild && random(8) === 0 ? ' -> ' : ' --> '}${time(ms + length, wild)}`);
    for (let t = 0; t < 1 + random(3); ++t) lines.push(pick(texts));
    lines.push('');
    if (wild && random(12) === 0) lines.push(pick(['', ' ', '\t']));
    ms += length + random(3000) - (wild ? 500 : 0);
    if (ms < 0) ms = 0;
  }
  let text = lines.join(end);
  if (wild && random(5) === 0) text = '\uFEFF' + text;
  let bytes = Buffer.from(text, 'utf8');
  if (wild && random(7) === 0) bytes = Buffer.concat([Buffer.from([0xFF, 0xFE]), Buffer.from(text, 'utf16le')]);
  return bytes;
}

const utf8Inputs = [];
for (let i = 0; i < 60; ++i) {
  const name = `wild${String.fromCharCode(97 + i / 26 | 0, 97 + i % 26)}.srt`;  // no digit: no second part's name
  fs.writeFileSync(path.join(inputs, name), wildFile(i));
  utf8Inputs.push(name);
}
// bench/make_srt's files, English and Czech.
const makeSrt = path.join(scratch, 'make_srt');
execFileSync('g++', ['-O2', '-o', makeSrt, path.join(source, 'bench', 'make_srt.cpp')]);
for (const [size, czech] of [['1K', false], ['50K', false], ['2', false], ['300K', true], ['1', true]]) {
  const name = `made_${size}${czech ? '_cs' : ''}.srt`;
  execFileSync(makeSrt, [size, path.join(inputs, name), ...(czech ? ['cs'] : [])]);
  utf8Inputs.push(name);
}
// The fuzzers' inputs, whatever bytes they hold.
const fuzzInputs = [];
for (const folder of ['corpus', 'regressions']) {
  const root = path.join(source, 'fuzz', folder);
  if (!fs.existsSync(root)) continue;
  for (const target of fs.readdirSync(root)) {
    const dir = path.join(root, target);
    if (!fs.statSync(dir).isDirectory()) continue;
    for (const file of fs.readdirSync(dir)) {
      const name = `fuzz_${folder}_${target}_${file}.srt`;
      fs.copyFileSync(path.join(dir, file), path.join(inputs, name));
      fuzzInputs.push(name);
    }
  }
}
// Every byte of an 8-bit code page, for --input-encoding.
const eightBit = [];
for (let b = 0x20; b < 0x100; b += 32) eightBit.push(Buffer.from([...Array(32).keys()].map((k) => b + k).filter((c) => c !== 0x7F)));
fs.writeFileSync(path.join(inputs, 'bytes.srt'), Buffer.concat(eightBit.flatMap((line, i) =>
  [Buffer.from(`${i + 1}\r\n00:00:0${i},000 --> 00:00:0${i},500\r\n`), line, Buffer.from('\r\n\r\n')])));

const encodings = execFileSync(program, ['--encoding=help'], { encoding: 'utf8' }).split('\n')
  .filter((line) => line !== '').map((line) => line.split(' ')[0]);
const all = [...utf8Inputs, ...fuzzInputs];
const sets = [
  [['-r', '25'], all],
  [['-r', '23.976', '--strict'], all],
  [['-r', '29.97', '-s', '600', '--fps-line', '--markup'], all],
  [['-r', '24', '--shift=-2.5', '--retime=25:23.976', '-s', '1h'], all],
  [['-r', '0.5', '--shift=+00:00:01,200'], all],
  [['-r', '1000', '--fps-line'], utf8Inputs],
  [['-r', '23.976025', '-v'], utf8Inputs],
  // A rate on the ties of both roundings, which binary128 would read otherwise.
  [['-r', '1.0000000596046448864137744954629083427022351315827108919620513916015625', '-v', '--fps-line'], utf8Inputs],
  [['-r', '30', '--retime=23.976:25', '--strict', '-s', '90s'], utf8Inputs],
  [['--check'], all],
  [['--check', '--strict'], all],
  ...encodings.slice(1).flatMap((name) => [
    [['-r', '25', `--encoding=${name}`, '--markup'], utf8Inputs],
    [['-r', '25', `--input-encoding=${name}`], ['bytes.srt']],
    [['-r', '25', `--input-encoding=${name}`, `--encoding=${name}`], ['bytes.srt']],
  ]),
  [['-r', 'x'], ['wildab.srt']],
  [['-r', '25', '-s', '-1'], ['wildab.srt']],
];

// Each program in a folder of its own with the same names in it: the wasm
// sees only the folder it runs in.
for (const dir of ['native', 'wasm']) fs.cpSync(inputs, path.join(scratch, dir, 'in'), { recursive: true });
function run(command, args, dir) {
  fs.rmSync(path.join(dir, 'out'), { recursive: true, force: true });
  fs.mkdirSync(path.join(dir, 'out'));
  const result = spawnSync(command[0], [...command.slice(1), ...args], { cwd: dir, encoding: 'buffer', maxBuffer: 1 << 28 });
  const outputs = {};
  for (const name of fs.readdirSync(path.join(dir, 'out')).sort()) outputs[name] = fs.readFileSync(path.join(dir, 'out', name));
  return { status: result.status, stdout: result.stdout.toString('latin1'), stderr: result.stderr.toString('latin1'), outputs };
}

let compared = 0, failures = 0;
for (const [options, files] of sets) {
  const check = options[0] === '--check';
  const args = [...options, ...(check ? [] : ['-d', 'out']), ...files.map((name) => `in/${name}`)];
  const native = run([program], args, path.join(scratch, 'native'));
  const wasm = run(engine.endsWith('.js') ? [process.execPath, nodeRun, engine] : [engine], args, path.join(scratch, 'wasm'));
  try {
    assert.equal(wasm.status, native.status, 'exit status');
    assert.equal(wasm.stdout, native.stdout, 'standard output');
    if (wasm.stderr !== native.stderr) {
      const [a, b] = [wasm.stderr.split('\n'), native.stderr.split('\n')];
      const i = a.findIndex((line, k) => line !== b[k]);
      assert.fail(`standard error, line ${i + 1}: ${JSON.stringify(a[i])} against ${JSON.stringify(b[i])}`);
    }
    assert.deepEqual(Object.keys(wasm.outputs), Object.keys(native.outputs), 'the outputs');
    for (const name of Object.keys(native.outputs)) assert.ok(wasm.outputs[name].equals(native.outputs[name]), name);
    compared += Object.keys(native.outputs).length;
    console.log(`ok   ${options.join(' ')}: ${files.length} inputs, ${Object.keys(native.outputs).length} outputs, status ${native.status}`);
  } catch (error) {
    ++failures;
    console.log(`FAIL ${options.join(' ')}: ${error.message.split('\n')[0]}`);
  }
}
fs.rmSync(scratch, { recursive: true, force: true });
console.log(`${sets.length} option sets, ${all.length + 1} inputs, ${compared} outputs compared byte for byte`);
if (failures > 0) {
  console.log(`${failures} failed`);
  process.exit(1);
}
console.log('all passed');
