// The page: the form into the command line's arguments, the worker that
// runs it, and its outputs and messages on the page.
'use strict';

const kProgram = 'lumetta-convert: ';
const $ = (id) => document.getElementById(id);
const form = $('form'), filesInput = $('files'), convertButton = $('convert'), progressBar = $('progress');
const results = $('results'), messages = $('messages'), status = $('status'), chosenList = $('chosen');

let chosen = [];  // the File objects of the next run
let worker = null;
let current = null;  // the run under way, or the last one

function describeSize(bytes) {
  if (bytes < 1024) return `${bytes} bytes`;
  if (bytes < 1024 * 1024) return `${(bytes / 1024).toFixed(1)} KB`;
  return `${(bytes / 1024 / 1024).toFixed(1)} MB`;
}

function choose(files) {
  chosen = Array.from(files);
  chosenList.replaceChildren(...chosen.map((file) => {
    const item = document.createElement('li');
    item.textContent = `${file.name} (${describeSize(file.size)})`;
    return item;
  }));
  convertButton.disabled = chosen.length === 0 || (current && !current.finished);
}

// The command line's options from the form, in the forms it takes them.
function commandLineOptions() {
  const options = [];
  const text = (id) => $(id).value.trim();
  if (text('rate') !== '') options.push(`--rate=${text('rate')}`);
  if (text('split') !== '') options.push(`--split=${text('split')}`);
  if (text('shift') !== '') options.push(`--shift=${text('shift')}`);
  if (text('retime') !== '') options.push(`--retime=${text('retime')}`);
  if ($('markup').checked) options.push('--markup');
  if ($('fps-line').checked) options.push('--fps-line');
  if ($('strict').checked) options.push('--strict');
  const encoding = $('encoding');
  if (encoding.selectedIndex > 0) options.push(`--encoding=${encoding.value}`);
  return options;
}

function startWorker() {
  // Built from the text of the script, so that no file:// address is
  // fetched: the page then works opened from the disk.
  const code = new Blob([lumettaWorkerSource], { type: 'text/javascript' });
  const url = URL.createObjectURL(code);
  const started = new Worker(url);
  URL.revokeObjectURL(url);
  started.onmessage = (event) => handle(event.data);
  started.onerror = (event) => {
    addMessage(null, 'error', `The converter stopped: ${event.message || 'unknown error'}`);
    finish();
    worker = null;
  };
  return started;
}

// The parts of each file as the worker sends them, gathered into a Blob
// now and then, which the browser may keep on disk.
function keepPart(id, data) {
  let file = current.parts.get(id);
  if (!file) current.parts.set(id, file = { blobs: [], pending: [] });
  file.pending.push(data);
  if (file.pending.length >= 32) {
    file.blobs.push(new Blob(file.pending));
    file.pending = [];
  }
}

function blobOf(id) {
  const file = current.parts.get(id) || { blobs: [], pending: [] };
  return new Blob([...file.blobs, ...file.pending], { type: 'text/plain' });
}

function addMessage(fileName, kind, text) {
  const line = document.createElement('p');
  line.className = `message ${kind}`;
  line.dataset.file = fileName ?? '';
  const file = document.createElement('span');
  file.className = 'file';
  file.textContent = fileName ?? 'Options';
  const label = document.createElement('span');
  label.className = 'kind';
  label.textContent = kind === 'error' ? 'Error' : 'Warning';
  const what = document.createElement('span');
  what.className = 'text';
  what.textContent = text;
  line.append(file, label, what);
  messages.append(line);
}

// The lines of a run that failed: its last message, from the line that
// begins with the program's name on, is the error; what came before are
// warnings, as for a run that succeeded.
function showLines(fileName, lines, failed) {
  let errorFrom = lines.length;
  if (failed) {
    errorFrom = Math.max(0, lines.length - 1);
    while (errorFrom > 0 && !lines[errorFrom].startsWith(kProgram)) --errorFrom;
  }
  lines.forEach((text, i) => addMessage(fileName, i >= errorFrom ? 'error' : 'warning', text));
}

function showResult(file, outputs, statusCode) {
  const box = document.createElement('section');
  box.className = 'result';
  const title = document.createElement('h3');
  title.textContent = file.name;
  box.append(title);
  if (statusCode === 0 && outputs.length > 0) {
    const list = document.createElement('ul');
    for (const output of outputs) {
      const blob = blobOf(output.id);
      const url = URL.createObjectURL(blob);
      current.urls.push(url);
      current.outputs.push({ name: output.name, blob });
      const item = document.createElement('li');
      const link = document.createElement('a');
      link.href = url;
      link.download = output.name;
      link.textContent = output.name;
      item.append(link, ` (${describeSize(blob.size)})`);
      list.append(item);
    }
    box.append(list);
  } else {
    const note = document.createElement('p');
    note.className = 'failed';
    note.textContent = 'Not converted: see the messages.';
    box.append(note);
  }
  current.parts.clear();
  results.append(box);
}

function handle(message) {
  if (!current) return;
  if (message.type === 'part') {
    keepPart(message.id, message.data);
  } else if (message.type === 'progress') {
    progressBar.value = current.done + message.position;
  } else if (message.type === 'ran') {
    if (message.file < 0) {
      // The options' own run: a bad one was told and nothing converted.
      current.parts.clear();
      if (message.status === 2) showLines(null, message.lines, true);
      return;
    }
    const file = current.files[message.file];
    current.done += file.size;
    progressBar.value = current.done;
    showLines(file.name, message.lines, message.status !== 0);
    showResult(file, message.outputs || [], message.status);
    if (message.status === 0) ++current.converted;
  } else if (message.type === 'failed') {
    addMessage(null, 'error', message.text);
  } else if (message.type === 'finished') {
    finish();
  }
}

async function finish() {
  current.finished = true;
  const count = current.files.length;
  status.textContent = `${current.converted} of ${count} ${count === 1 ? 'file' : 'files'} converted.`;
  convertButton.disabled = chosen.length === 0;
  if (current.outputs.length > 1) await offerZip(current);
}

// All outputs of the run in one .zip, made with fflate a part at a time,
// so that the page stays responsive while it is made.
async function offerZip(run) {
  const zipped = [];
  const zip = new fflate.Zip((error, data) => { if (!error) zipped.push(data); });
  const names = new Set();
  for (const output of run.outputs) {
    let name = output.name;
    for (let n = 2; names.has(name); ++n) name = output.name.replace(/(\.[^.]*)?$/, ` (${n})$1`);
    names.add(name);
    const entry = new fflate.ZipDeflate(name, { level: 6 });
    zip.add(entry);
    const reader = output.blob.stream().getReader();
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      entry.push(value, false);
      if (run !== current) return;
    }
    entry.push(new Uint8Array(0), true);
  }
  zip.end();
  if (run !== current) return;
  const url = URL.createObjectURL(new Blob(zipped, { type: 'application/zip' }));
  run.urls.push(url);
  const link = document.createElement('a');
  link.id = 'download-all';
  link.href = url;
  link.download = 'lumetta-subtitles.zip';
  link.textContent = `Download all ${run.outputs.length} files (.zip)`;
  const box = document.createElement('p');
  box.className = 'all';
  box.append(link);
  results.prepend(box);
}

form.addEventListener('submit', (event) => {
  event.preventDefault();
  if (chosen.length === 0 || (current && !current.finished)) return;
  if (current) current.urls.forEach((url) => URL.revokeObjectURL(url));
  current = { files: chosen, parts: new Map(), outputs: [], urls: [], done: 0, converted: 0, finished: false };
  convertButton.disabled = true;
  results.replaceChildren();
  messages.replaceChildren();
  status.textContent = 'Converting…';
  progressBar.max = Math.max(1, current.files.reduce((sum, file) => sum + file.size, 0));
  progressBar.value = 0;
  if (!worker) worker = startWorker();
  worker.postMessage({ files: current.files, options: commandLineOptions() });
});

filesInput.addEventListener('change', () => choose(filesInput.files));

// Files dropped anywhere on the page are chosen as if picked.
document.addEventListener('dragover', (event) => {
  event.preventDefault();
  document.body.classList.add('dragging');
});
document.addEventListener('dragleave', (event) => {
  if (event.relatedTarget === null) document.body.classList.remove('dragging');
});
document.addEventListener('drop', (event) => {
  event.preventDefault();
  document.body.classList.remove('dragging');
  if (event.dataTransfer.files.length > 0) choose(event.dataTransfer.files);
});

choose(filesInput.files);
