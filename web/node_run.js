// The page's module run as the command line under node, on the files of the
// folder it is started in (paths relative to it): for the tests that hold
// what the browser writes against the native program.
//   node node_run.js ENGINE.js [ARGUMENTS...]
'use strict';
const path = require('path');
const [enginePath, ...args] = process.argv.slice(2);
const LumettaEngine = require(path.resolve(enginePath));

LumettaEngine({
  stdin: () => null,
  stdout: (byte) => process.stdout.write(Uint8Array.of(byte)),
  stderr: (byte) => process.stderr.write(Uint8Array.of(byte)),
}).then((engine) => {
  const { FS } = engine;
  FS.mkdir('/host');
  FS.mount(FS.filesystems.NODEFS, { root: process.cwd() }, '/host');
  FS.chdir('/host');
  process.exitCode = engine.callCommandLine(['lumetta-convert', ...args]);
});
