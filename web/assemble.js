// Puts the page together in OUT: index.html with the code pages the engine
// lists (--encoding=help) and the version, its style and script, fflate, and
// engine.js, which holds the worker's whole code (the engine with the wasm
// inside, then worker.js) as one string, for a worker started from a Blob.
//   node assemble.js ENGINE.js OUT VERSION
'use strict';
const fs = require('fs');
const path = require('path');
const { execFileSync } = require('child_process');

const [enginePath, out, version] = process.argv.slice(2);
const here = __dirname;
const escape = (text) => text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/"/g, '&quot;');

const list = execFileSync(process.execPath, [path.join(here, 'node_run.js'), enginePath, '--encoding=help'],
  { encoding: 'utf8' });
const options = list.split('\n').filter((line) => line !== '').map((line, i) => {
  const name = line.split(' ')[0];
  return `      <option value="${escape(name)}"${i === 0 ? ' selected' : ''}>${escape(line)}</option>`;
});
const page = fs.readFileSync(path.join(here, 'index.html'), 'utf8')
  .replace('<!-- ENCODING OPTIONS -->', options.join('\n'))
  .replace('@VERSION@', escape(version));

fs.mkdirSync(out, { recursive: true });
fs.writeFileSync(path.join(out, 'index.html'), page);
fs.copyFileSync(path.join(here, 'style.css'), path.join(out, 'style.css'));
fs.copyFileSync(path.join(here, 'page.js'), path.join(out, 'page.js'));
fs.copyFileSync(path.join(here, 'node_modules', 'fflate', 'umd', 'index.js'), path.join(out, 'fflate.js'));
const workerCode = fs.readFileSync(enginePath, 'utf8') + '\n' + fs.readFileSync(path.join(here, 'worker.js'), 'utf8');
fs.writeFileSync(path.join(out, 'engine.js'),
  '// The worker\'s code: the engine (lumetta-convert compiled to WebAssembly) and the worker.\n' +
  `var lumettaWorkerSource = ${JSON.stringify(workerCode)};\n`);
