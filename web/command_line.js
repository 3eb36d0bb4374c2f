// Joined to the module (--post-js): the command line called with these
// arguments, as a shell would call lumetta-convert; its exit status. One
// way for the page's worker and for node alike.
Module['callCommandLine'] = function (argv) {
  const pointers = argv.map((arg) => {
    const size = lengthBytesUTF8(arg) + 1;
    const at = _malloc(size);
    stringToUTF8(arg, at, size);
    return at;
  });
  const list = _malloc(4 * (argv.length + 1));
  pointers.forEach((at, i) => { HEAPU32[(list >> 2) + i] = at; });
  HEAPU32[(list >> 2) + argv.length] = 0;
  try {
    return _lumetta_run(argv.length, list);
  } finally {
    pointers.forEach((at) => _free(at));
    _free(list);
  }
};
