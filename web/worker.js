// The worker of the page: runs the command line (the engine's code, which
// the page puts before this in the same script) on the chosen files, read
// where they lie through WORKERFS, and hands the outputs to the page in
// parts of at most 1 MiB as they are written, so that a file of any size
// converts in the same memory.
'use strict';

const kPartSize = 1 << 20;
const kEio = 29;  // the engine's EIO
let ready = null;  // the engine, once started
let runs = 0;  // each run gets new folders

// The bytes of standard error, line by line, as the command line writes them.
const errorText = { bytes: [], lines: [], decoder: new TextDecoder() };
function takeErrorByte(byte) {
  if (byte !== 10) {
    errorText.bytes.push(byte);
    return;
  }
  errorText.lines.push(errorText.decoder.decode(Uint8Array.from(errorText.bytes)));
  errorText.bytes = [];
}

// Where a run's outputs go: the folder's files are kept by the page, not
// here. Each file's bytes are sent on in order; a write anywhere else than
// at the end fails the run rather than leave a wrong file.
function makeSink() {
  const pending = new Map();  // node id -> { bytes, used, sent }
  function send(id, part) {
    const data = part.used === kPartSize ? part.bytes.buffer : part.bytes.buffer.slice(0, part.used);
    postMessage({ type: 'part', id, data }, [data]);
    part.bytes = new Uint8Array(kPartSize);
    part.used = 0;
  }
  return {
    write(node, data, position, FS) {
      let part = pending.get(node.id);
      if (!part) pending.set(node.id, part = { bytes: new Uint8Array(kPartSize), used: 0, sent: 0 });
      if (position !== part.sent) throw new FS.ErrnoError(kEio);
      for (let at = 0; at < data.length;) {
        const n = Math.min(data.length - at, kPartSize - part.used);
        part.bytes.set(data.subarray(at, at + n), part.used);
        part.used += n;
        at += n;
        if (part.used === kPartSize) send(node.id, part);
      }
      part.sent += data.length;
      node.usedBytes = part.sent;
      node.timestamp = Date.now();
      return data.length;
    },
    flush() {
      for (const [id, part] of pending) if (part.used > 0) send(id, part);
    },
  };
}

// How far the reading of the file at hand has come, told at most every
// 1/200 of it.
const reading = { file: -1, told: 0 };
function toldProgress(position, size) {
  if (size <= 0 || position - reading.told < size / 200) return;
  reading.told = position;
  postMessage({ type: 'progress', file: reading.file, position, size });
}

// The chosen file read in slices of 32 MiB, the engine's reads served from
// the last one: each FileReaderSync call costs milliseconds whatever its
// size (200 MiB took 1.4 s in slices of 1 MiB, 0.5 s in slices of 32 MiB).
const kSliceSize = 32 << 20;
const slice = { node: null, start: 0, bytes: new Uint8Array(0) };
function readAhead(reader, node, buffer, offset, length, position) {
  if (position >= node.size) return 0;
  const end = Math.min(node.size, position + length);
  if (slice.node !== node || position < slice.start || end > slice.start + slice.bytes.length) {
    const sliceEnd = Math.min(node.size, position + Math.max(length, kSliceSize));
    slice.bytes = new Uint8Array(reader.readAsArrayBuffer(node.contents.slice(position, sliceEnd)));
    slice.node = node;
    slice.start = position;
  }
  const n = Math.min(end, slice.start + slice.bytes.length) - position;
  buffer.set(slice.bytes.subarray(position - slice.start, position - slice.start + n), offset);
  return n;
}

function startEngine() {
  return LumettaEngine({ stdin: () => null, stdout: () => {}, stderr: takeErrorByte }).then((engine) => {
    const { FS } = engine;
    const { MEMFS, WORKERFS } = FS.filesystems;
    // A file in a folder mounted with a sink is written to the page.
    const fileStream = MEMFS.ops_table.file.stream;
    const plainWrite = fileStream.write;
    fileStream.write = function (stream, buffer, offset, length, position, canOwn) {
      const sink = stream.node.mount.opts && stream.node.mount.opts.sink;
      if (!sink) return plainWrite.call(this, stream, buffer, offset, length, position, canOwn);
      return sink.write(stream.node, buffer.subarray(offset, offset + length), position, FS);
    };
    WORKERFS.stream_ops.read = function (stream, buffer, offset, length, position) {
      const n = readAhead(WORKERFS.reader, stream.node, buffer, offset, length, position);
      toldProgress(position + n, stream.node.size);
      return n;
    };
    FS.mkdir('/in');
    FS.mkdir('/out');
    return engine;
  });
}

// One input converted as `lumetta-convert OPTIONS NAME` in a folder of its
// own, where NAME leads to the chosen file: the outputs get the names the
// command line gives them, beside it, and its messages name the file as
// it was chosen.
function convertOne(engine, file, options, index) {
  const { FS } = engine;
  const { MEMFS, WORKERFS } = FS.filesystems;
  const run = runs++;
  const inFolder = `/in/${run}`, outFolder = `/out/${run}`;
  const sink = makeSink();
  FS.mkdir(inFolder);
  FS.mount(WORKERFS, { files: [file] }, inFolder);
  FS.mkdir(outFolder);
  FS.mount(MEMFS, { sink }, outFolder);
  FS.symlink(`${inFolder}/${file.name}`, `${outFolder}/${file.name}`);
  FS.chdir(outFolder);
  errorText.lines = [];
  errorText.bytes = [];
  reading.file = index;
  reading.told = 0;
  let status;
  try {
    status = engine.callCommandLine(['lumetta-convert', ...options, '--', file.name]);
  } catch (error) {
    // The engine itself failed (out of memory, say): it starts anew.
    ready = null;
    postMessage({ type: 'ran', file: index, status: -1, lines: [...errorText.lines, `The conversion stopped: ${error}`] });
    return -1;
  }
  slice.node = null;
  slice.bytes = new Uint8Array(0);
  if (errorText.bytes.length > 0) takeErrorByte(10);
  sink.flush();
  const outputs = [];
  for (const name of FS.readdir(outFolder)) {
    if (name === '.' || name === '..') continue;
    const { node } = FS.lookupPath(`${outFolder}/${name}`, { follow: false });
    if (FS.isFile(node.mode)) outputs.push({ name, id: node.id, size: node.usedBytes });
  }
  outputs.sort((a, b) => (a.name < b.name ? -1 : a.name > b.name ? 1 : 0));
  FS.chdir('/');
  FS.unmount(outFolder);
  FS.rmdir(outFolder);
  FS.unmount(inFolder);
  FS.rmdir(inFolder);
  postMessage({ type: 'ran', file: index, status, lines: errorText.lines, outputs });
  return status;
}

onmessage = async (event) => {
  const { files, options } = event.data;
  if (!ready) ready = startEngine();
  let engine;
  try {
    engine = await ready;
  } catch (error) {
    ready = null;
    postMessage({ type: 'failed', text: `The converter could not start: ${error}` });
    return;
  }
  // The options first, on an empty input: a bad one is told once, as the
  // command line tells it, and nothing is converted.
  const status = convertOne(engine, new File([], 'empty.srt'), options, -1);
  for (let i = 0; status !== 2 && i < files.length; ++i) {
    // After an engine that failed, a new one for the next file.
    if (!ready) engine = await (ready = startEngine());
    convertOne(engine, files[i], options, i);
  }
  postMessage({ type: 'finished' });
};
