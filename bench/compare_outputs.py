#!/usr/bin/env python3
"""Holds two lumetta-convert programs against each other on many inputs and
option sets: every run in its own empty folder, the same environment, and
its exit status, standard output, messages and the files it leaves compared.
bench/compare_outputs.sh builds the programs and calls this; see there.

The inputs are made afresh from the seed: the fuzz corpora and findings and
the examples of the repository, well-formed files of 1 KB to 300 KB, slips
written by hand below, and well-formed files with mutations."""

import argparse
import codecs
import hashlib
import math
import multiprocessing
import os
import random
import re
import shutil
import signal
import stat
import subprocess
import sys
import tempfile
import time
from collections import Counter

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
RUN_TIMEOUT = 20  # seconds; a run that takes longer is recorded as "timeout"


# ---------------------------------------------------------------- option sets
class OptionSet:
    """One command line. IN stands for the input's name in the run folder;
    `stdin` feeds the input on standard input; `setup` is what the folder
    holds besides the input: ("file", NAME, BYTES) or ("dir", NAME)."""

    def __init__(self, *args, name="in.srt", stdin=False, setup=()):
        self.args = args
        self.name = name
        self.stdin = stdin
        self.setup = setup

    def argv(self):
        return [self.name if a == "IN" else a for a in self.args]

    def label(self):
        words = ["lumetta-convert"] + [quote(a) for a in self.argv()]
        if self.stdin:
            words.append("< " + self.name)
        for item in self.setup:
            words.append("[%s %s exists]" % ("folder" if item[0] == "dir" else "file", item[1]))
        return " ".join(words)


def quote(word):
    return word if re.fullmatch(r"[\w.,:+=/@%-]+", word) else "'" + word.replace("'", "'\\''") + "'"


OLD_SUB = b"{1}{2}left from before\r\n"
OPTION_SETS = [
    OptionSet("IN"),
    OptionSet("--strict", "IN"),
    OptionSet("-r", "23.976", "IN"),
    OptionSet("-r", "29.97", "IN"),
    OptionSet("-r", "30", "--strict", "IN"),
    OptionSet("--rate=1000", "IN"),
    OptionSet("-r", "1001", "IN"),
    OptionSet("-s", "60", "IN"),
    OptionSet("-s", "45m", "-r", "23.976", "IN"),
    OptionSet("--strict", "-s", "1:30", "IN"),
    OptionSet("-s", "30", "IN", name="two.parts.srt"),
    OptionSet("--shift", "2.5", "IN"),
    OptionSet("--shift", "-1500ms", "-r", "24", "IN"),
    OptionSet("--retime", "25:23.976", "IN"),
    OptionSet("--strict", "--shift", "+00:00:01,200", "--retime", "23.976:25", "IN"),
    OptionSet("--markup", "IN"),
    OptionSet("--markup", "--strict", "IN"),
    OptionSet("--fps-line", "-r", "23.976", "IN"),
    OptionSet("--encoding", "cp1250", "IN"),
    OptionSet("--encoding=KOI8-R", "IN"),
    OptionSet("--input-encoding", "cp1250", "IN"),
    OptionSet("--input-encoding", "KOI8-R", "--encoding", "cp1251", "IN"),
    OptionSet("--check", "IN"),
    OptionSet("--check", "--strict", "IN"),
    OptionSet("-o", "-", "IN"),
    OptionSet("-", stdin=True),
    OptionSet("-o", "out.sub", "-", stdin=True),
    OptionSet("-d", "out", "IN", setup=(("dir", "out"),)),
    OptionSet("-n", "IN", setup=(("file", "in.sub", OLD_SUB),)),
    OptionSet("IN", setup=(("file", "in.sub", OLD_SUB),)),
    OptionSet("-v", "IN"),
    OptionSet("-vr25", "-s", "10m", "--fps-line", "--markup", "IN", name="plain"),
]


# --------------------------------------------------------------------- inputs
def repo_inputs():
    """The fuzz corpora and findings and the examples. Where a fuzz target
    takes settings from the first bytes, the rest is an input of its own."""
    header = {"convert_run": 4, "decoding_source": 3, "text_stream": 4, "reading_agreement": 2}
    out = []
    for folder in ("fuzz/corpus", "fuzz/regressions"):
        root = os.path.join(TOP, folder)
        for target in sorted(os.listdir(root)):
            for name in sorted(os.listdir(os.path.join(root, target))):
                with open(os.path.join(root, target, name), "rb") as f:
                    data = f.read()
                key = "%s/%s/%s" % (folder.split("/")[1], target, name)
                out.append((key, data))
                if target in header:
                    out.append((key + ".body", data[header[target]:]))
    for name in sorted(os.listdir(os.path.join(TOP, "examples"))):
        with open(os.path.join(TOP, "examples", name), "rb") as f:
            out.append(("examples/" + name, f.read()))
    return out


WORDS = {
    "en": "the night was cold and she said nothing until morning came over hills ship never again "
          "why not? -- \"quiet\" it's 100% {sic} a|b".split(" "),
    "cs": "noc byla studená a ona neřekla nic až ráno přišlo přes kopce loď už nikdy „znovu“ Žluťoučký kůň".split(" "),
    "ru": "ночь была холодной и она ничего не сказала до утра корабль никогда снова Ёлка".split(" "),
}
TAGS = ["<i>%s</i>", "<b>%s</b>", "<u>%s</u>", "<s>%s</s>", '<font color="#FF8000">%s</font>',
        "<i><b>%s</b></i>", "{\\an8}%s"]


def clock(ms, sep=","):
    return "%02d:%02d:%02d%s%03d" % (ms // 3600000, ms // 60000 % 60, ms // 1000 % 60, sep, ms % 1000)


def well_formed(rnd, size, lang, eol, markup, start_ms):
    """Records of one to three lines up to about SIZE bytes of text."""
    parts, written, ms, n = [], 0, start_ms, 1
    while written < size:
        end = ms + rnd.choice([0, 1, 40, 500]) + rnd.randrange(800, 5000)
        lines = []
        for _ in range(rnd.choice([1, 1, 2, 2, 3])):
            text = " ".join(rnd.choice(WORDS[lang]) for _ in range(rnd.randrange(1, 9)))
            if markup and rnd.random() < 0.3:
                text = rnd.choice(TAGS) % text
            lines.append(text)
        record = eol.join([str(n), clock(ms) + " --> " + clock(end)] + lines) + eol + eol
        parts.append(record)
        written += len(record.encode("utf-8"))
        ms, n = end + rnd.randrange(0, 1500), n + 1
    return "".join(parts)


def generated_inputs(rnd, count):
    """COUNT well-formed files from 1 KB to 300 KB (spread evenly on a log
    scale), in UTF-8 with and without a mark, CR LF or LF, and some in a code
    page; returned with their text for the mutations."""
    out = []
    for i in range(count):
        size = int(1024 * math.exp(math.log(300) * i / max(1, count - 1)))
        lang = rnd.choice(["en", "en", "cs", "ru"])
        eol = rnd.choice(["\r\n", "\r\n", "\n"])
        start = rnd.choice([0, 1000, 59 * 60000, 9 * 3600000 + 59 * 60000])
        text = well_formed(rnd, size, lang, eol, rnd.random() < 0.4, start)
        code = "utf-8"
        if lang != "en" and rnd.random() < 0.3:
            code = "cp1250" if lang == "cs" else rnd.choice(["koi8-r", "cp1251"])
        data = text.encode(code, "replace")
        mark = code == "utf-8" and rnd.random() < 0.2
        name = "generated/%03d-%dK-%s-%s-%s%s.srt" % (i, size // 1024, lang, code, "crlf" if eol == "\r\n" else "lf",
                                                      "-bom" if mark else "")
        out.append((name, (b"\xef\xbb\xbf" if mark else b"") + data))
    return out


MARKS = {"utf-16-le": codecs.BOM_UTF16_LE, "utf-16-be": codecs.BOM_UTF16_BE,
         "utf-32-le": codecs.BOM_UTF32_LE, "utf-32-be": codecs.BOM_UTF32_BE}


def utf(text, code, mark):
    """TEXT in the Unicode form CODE, with its byte order mark if MARK."""
    return (MARKS[code] if mark else b"") + text.encode(code)


def slips(rnd):
    """Files that are not quite right, each for one way of going wrong."""
    r1 = "1\r\n00:00:01,000 --> 00:00:02,500\r\nHello there\r\n\r\n"
    r2 = "2\r\n00:00:03,000 --> 00:00:04,000\r\n<i>Dobrý den</i>, Ёлка\r\n\r\n"
    r3 = "3\r\n00:01:00,040 --> 00:01:02,000\r\nLast one\r\nsecond line\r\n\r\n"
    good = r1 + r2 + r3
    lf = good.replace("\r\n", "\n")
    b = lambda s: s.encode("utf-8")
    out = [
        ("empty", b""),
        ("only_bom", b"\xef\xbb\xbf"),
        ("only_newlines", b"\r\n\r\n\n\n"),
        ("good_crlf", b(good)),
        ("good_lf", b(lf)),
        ("cr_only", b(good.replace("\r\n", "\r"))),
        ("cr_cr_lf", b(good.replace("\r\n", "\r\r\n"))),
        ("mixed_line_ends", b(r1 + r2.replace("\r\n", "\n") + r3.replace("\r\n", "\r"))),
        ("bom_utf8", b"\xef\xbb\xbf" + b(good)),
        ("bom_twice", b"\xef\xbb\xbf\xef\xbb\xbf" + b(good)),
        ("bom_mid_file", b(r1) + b"\xef\xbb\xbf" + b(r2 + r3)),
        ("utf16le_bom", utf(good, "utf-16-le", True)),
        ("utf16le_no_bom", utf(good, "utf-16-le", False)),
        ("utf16be_bom", utf(good, "utf-16-be", True)),
        ("utf16be_no_bom", utf(lf, "utf-16-be", False)),
        ("utf16le_odd_length", utf(good, "utf-16-le", True)[:-1]),
        ("utf16le_lone_surrogate", utf(r1, "utf-16-le", True) + b"\x00\xd8A\x00\r\x00\n\x00"),
        ("utf32le_bom", utf(good, "utf-32-le", True)),
        ("utf32be_bom", utf(lf, "utf-32-be", True)),
        ("utf32le_no_bom", utf(good, "utf-32-le", False)),
        ("nul_bytes", b(r1) + b"2\r\n00:00:03,000 --> 00:00:04,000\r\nA\x00B\x00\r\n\r\n" + b(r3)),
        ("binary_random", bytes(rnd.randrange(256) for _ in range(3000))),
        ("binary_png_like", b"\x89PNG\r\n\x1a\n" + bytes(rnd.randrange(256) for _ in range(500))),
        ("no_final_newline", b(good.rstrip("\r\n"))),
        ("no_final_blank_line", b(good[:-2])),
        ("ctrl_z_end", b(good) + b"\x1a"),
        ("ctrl_z_mid", b(r1) + b"\x1a" + b(r2 + r3)),
        ("counters_missing", b(good.replace("1\r\n0", "0", 1).replace("2\r\n0", "0", 1).replace("3\r\n0", "0", 1))),
        ("counters_odd", b(good.replace("1\r\n", "007\r\n", 1).replace("2\r\n", "x\r\n", 1).replace("3\r\n", "1\r\n", 1))),
        ("counter_spaces", b(good.replace("1\r\n", " 1 \r\n", 1).replace("2\r\n", "2\t\r\n", 1))),
        ("times_with_dots", b(good.replace(",", "."))),
        ("times_short_fields", b(good.replace("00:00:01,000", "0:0:1,5").replace("00:00:03,000", "0:00:03,00"))),
        ("times_long_fields", b(good.replace("00:00:01,000", "000:00:01,0000"))),
        ("times_no_hours", b(good.replace("00:00:01,000 --> 00:00:02,500", "00:01,000 --> 00:02,500"))),
        ("times_negative", b(good.replace("00:00:01,000", "-00:00:01,000"))),
        ("end_before_start", b(good.replace("00:00:03,000 --> 00:00:04,000", "00:00:04,000 --> 00:00:03,000"))),
        ("times_overlapping", b(good.replace("00:00:03,000", "00:00:02,000"))),
        ("times_huge", b(good.replace("00:01:00,040 --> 00:01:02,000", "99:59:59,999 --> 100:00:00,000"))),
        ("times_beyond_int", b(good.replace("00:01:00,040", "999999999999:00:00,000"))),
        ("arrow_variants", b(good.replace(" --> ", "-->", 1).replace(" --> ", "  ->  ", 1).replace(" --> ", "\t-->\t", 1))),
        ("arrow_unicode", b(good.replace(" --> ", " \u2192 ", 1))),
        ("time_coordinates", b(good.replace("00:00:02,500", "00:00:02,500  X1:100 X2:200 Y1:10 Y2:20"))),
        ("time_line_only", b("1\r\n00:00:01,000 --> 00:00:02,000\r\n")),
        ("record_without_text", b(r1 + "2\r\n00:00:03,000 --> 00:00:04,000\r\n\r\n" + r3)),
        ("blank_line_in_text", b(r1.replace("Hello there", "Hello\r\n\r\nthere") + r2 + r3)),
        ("many_blank_lines", b(r1 + "\r\n\r\n\r\n" + r2 + "\r\n" + r3)),
        ("leading_blank_lines", b("\r\n\r\n" + good)),
        ("whitespace_lines", b(good.replace("\r\n\r\n", "\r\n \t \r\n"))),
        ("ten_text_lines", b("1\r\n00:00:01,000 --> 00:00:09,000\r\n" + "".join("line %d\r\n" % i for i in range(10)) + "\r\n")),
        ("microdvd_specials", b(good.replace("Hello there", "{y:i}Hello|there {1}{2} }{"))),
        ("markup_odd", b(good.replace("Hello there", "<i>open <b>nested</i> </b> <font color=\"red\">x</font> <FONT COLOR=#00ff00>y</font> <i"))),
        ("long_line", b("1\r\n00:00:01,000 --> 00:00:02,000\r\n" + "w" * 100000 + "\r\n\r\n")),
        ("invalid_utf8", b(r1) + b"2\r\n00:00:03,000 --> 00:00:04,000\r\n\xc3(\xe2\x82 \xf0\x90\x80 \xc0\xaf \xed\xa0\x80\xff\r\n\r\n" + b(r3)),
        ("cp1250_text", good.replace("Ёлка", "Žluťoučký").encode("cp1250")),
        ("koi8r_text", good.replace("Dobrý den", "Добрый день").encode("koi8-r")),
        ("cp1252_quotes", good.replace("Hello there", "\u201cHello\u201d \u2014 there\u2026").replace("Ёлка", "caf\u00e9").encode("cp1252")),
        ("utf8_four_byte", b(good.replace("Hello there", "emoji \U0001F600 and \u00e9\u0301"))),
        ("split_points", b("".join("%d\r\n%s --> %s\r\nat %d s\r\n\r\n" % (i + 1, clock(t), clock(t + 999), t // 1000)
                                   for i, t in enumerate([0, 29999, 30000, 59999, 60000, 89999, 90000, 599999, 600000, 2700000])))),
        ("zero_length_records", b("1\r\n00:00:01,000 --> 00:00:01,000\r\nzero\r\n\r\n2\r\n00:00:01,020 --> 00:00:01,030\r\nshort\r\n\r\n")),
    ]
    return [("slips/" + name, data) for name, data in out]


def mutate(rnd, data):
    """One to three mutations of DATA; the bytes and the names of the kinds."""
    kinds = []
    for _ in range(rnd.choice([1, 1, 2, 3])):
        kind = rnd.choice(["flip", "flip", "drop", "dup", "blank", "truncate", "swap", "eol"])
        lines = data.splitlines(keepends=True)
        if not lines:
            break
        i = rnd.randrange(len(lines))
        if kind == "flip":
            pos = rnd.randrange(len(data))
            value = rnd.choice(b"0123456789:,.-> \r\n\x00\xff\xef\xbb\x1a" + bytes([rnd.randrange(256)]))
            data = data[:pos] + bytes([value]) + data[pos + 1:]
        elif kind == "drop":
            data = b"".join(lines[:i] + lines[i + 1:])
        elif kind == "dup":
            data = b"".join(lines[:i + 1] + lines[i:])
        elif kind == "blank":
            data = b"".join(lines[:i] + [rnd.choice([b"\r\n", b"\n", b" \r\n"])] + lines[i:])
        elif kind == "truncate":
            data = data[:rnd.randrange(len(data))]
        elif kind == "swap" and i + 1 < len(lines):
            data = b"".join(lines[:i] + [lines[i + 1], lines[i]] + lines[i + 2:])
        elif kind == "eol":
            line = lines[i].rstrip(b"\r\n")
            data = b"".join(lines[:i] + [line + rnd.choice([b"\r", b"\n", b"\r\n", b"\r\r\n", b""])] + lines[i + 1:])
        kinds.append(kind)
    return data, kinds


def mutated_inputs(rnd, generated, count):
    """COUNT mutated copies of the first records of the generated files."""
    out = []
    for i in range(count):
        name, data = rnd.choice(generated)
        lines = data.splitlines(keepends=True)
        keep = min(len(lines), int(math.exp(rnd.uniform(math.log(4), math.log(2000)))))
        body, kinds = mutate(rnd, b"".join(lines[:keep]))
        base = name.split("/")[1].split("-")[0]
        out.append(("mutated/%04d-of-%s-%s" % (i, base, "+".join(kinds) or "none"), body))
    return out


def make_inputs(seed, mutations):
    rnd = random.Random(seed)
    generated = generated_inputs(rnd, 60)
    return repo_inputs() + generated + slips(rnd) + mutated_inputs(rnd, generated, mutations)


# ----------------------------------------------------------------------- runs
def file_tree(folder):
    """Names, kinds, modes and content hashes of everything under FOLDER."""
    entries = []
    for root, dirs, files in os.walk(folder):
        dirs.sort()
        for name in sorted(dirs + files):
            path = os.path.join(root, name)
            st = os.lstat(path)
            rel = os.path.relpath(path, folder)
            mode = "%o" % stat.S_IMODE(st.st_mode)
            if stat.S_ISREG(st.st_mode):
                with open(path, "rb") as f:
                    digest = hashlib.sha256(f.read()).hexdigest()[:16]
                entries.append((rel, "file", mode, "%d bytes %s" % (st.st_size, digest)))
            elif stat.S_ISLNK(st.st_mode):
                entries.append((rel, "link", mode, os.readlink(path)))
            elif stat.S_ISDIR(st.st_mode):
                entries.append((rel, "dir", mode, ""))
            else:
                entries.append((rel, "other", mode, ""))
    return entries


def run_one(program, folder, input_path, options):
    """Runs PROGRAM with OPTIONS in the new FOLDER; what it did."""
    os.mkdir(folder)
    shutil.copyfile(input_path, os.path.join(folder, options.name))
    for item in options.setup:
        if item[0] == "dir":
            os.mkdir(os.path.join(folder, item[1]))
        else:
            with open(os.path.join(folder, item[1]), "wb") as f:
                f.write(item[2])
    stdin = open(os.path.join(folder, options.name), "rb") if options.stdin else subprocess.DEVNULL
    try:
        p = subprocess.run(["lumetta-convert"] + options.argv(), executable=program, cwd=folder, env=ENV,
                           stdin=stdin, capture_output=True, timeout=RUN_TIMEOUT)
        status, stdout, stderr = p.returncode, p.stdout, p.stderr
    except subprocess.TimeoutExpired as e:
        status, stdout, stderr = "timeout", e.stdout or b"", e.stderr or b""
    finally:
        if options.stdin:
            stdin.close()
    here = os.fsencode(folder)
    return {"exit status": status,
            "stdout": stdout.replace(here, b"<DIR>"),
            "stderr": stderr.replace(here, b"<DIR>"),
            "files": file_tree(folder)}


def shown(line, skip, width=100):
    """LINE as text (UTF-8 where it is, control characters and other bytes
    escaped), from byte SKIP on, cut to about WIDTH characters."""
    text = line[skip:].decode("utf-8", "backslashreplace")
    text = "".join(c if c.isprintable() or c == " " else repr(c)[1:-1] for c in text)
    text = ("..." if skip else "") + text
    return text if len(text) <= width else text[:width] + "..."


def short_diff(a, b, limit=3):
    """Where the bytes A and B part, by lines: the first lines that differ,
    long ones from a little before their first different byte."""
    la, lb = a.splitlines(keepends=True), b.splitlines(keepends=True)
    head = 0
    while head < min(len(la), len(lb)) and la[head] == lb[head]:
        head += 1
    tail = 0
    while tail < min(len(la), len(lb)) - head and la[-1 - tail] == lb[-1 - tail]:
        tail += 1
    mid_a, mid_b = la[head:len(la) - tail], lb[head:len(lb) - tail]
    skip = 0
    if mid_a and mid_b:
        same = os.path.commonprefix([mid_a[0], mid_b[0]])
        skip = len(same) - 30 if len(same) > 60 else 0
        while skip and mid_a[0][skip] & 0xC0 == 0x80:  # not inside a UTF-8 character
            skip -= 1
    out = ["      line %d (%d against %d lines differ; %d and %d bytes):" % (head + 1, len(mid_a), len(mid_b), len(a), len(b))]
    for sign, lines in (("-", mid_a), ("+", mid_b)):
        out += ["      %s %s" % (sign, shown(line, skip if k == 0 else 0)) for k, line in enumerate(lines[:limit])]
        out += ["      %s ..." % sign] if len(lines) > limit else []
    return out


def describe(base, new, base_dir, new_dir):
    """What differs between two runs, in a few lines."""
    out = []
    if base["exit status"] != new["exit status"]:
        out.append("    exit status: %s -> %s" % (base["exit status"], new["exit status"]))
    for stream in ("stdout", "stderr"):
        if base[stream] != new[stream]:
            out.append("    %s:" % stream)
            out += short_diff(base[stream], new[stream])
    files_a = {e[0]: e for e in base["files"]}
    files_b = {e[0]: e for e in new["files"]}
    for name in sorted(set(files_a) | set(files_b)):
        ea, eb = files_a.get(name), files_b.get(name)
        if ea == eb:
            continue
        if ea is None or eb is None:
            e = ea or eb
            out.append("    %s only in %s (%s %s %s)" % (name, "BASE" if ea else "NEW", e[1], e[2], e[3]))
        elif ea[1:3] != eb[1:3]:
            out.append("    %s: %s %s -> %s %s" % (name, ea[1], ea[2], eb[1], eb[2]))
        if ea and eb and ea[1] == eb[1] == "file" and ea[3] != eb[3]:
            out.append("    %s differs:" % name)
            with open(os.path.join(base_dir, name), "rb") as fa, open(os.path.join(new_dir, name), "rb") as fb:
                out += short_diff(fa.read(), fb.read())
    return out


def run_case(case):
    """Both programs on one input and option set: None when they agree."""
    index, input_index, set_index = case
    name = INPUT_NAMES[input_index]
    options = OPTION_SETS[set_index]
    input_path = os.path.join(INPUT_DIR, "%04d" % input_index)
    base_dir = os.path.join(RUN_DIR, "%d-base" % index)
    new_dir = os.path.join(RUN_DIR, "%d-new" % index)
    base = run_one(PROGRAMS[0], base_dir, input_path, options)
    new = run_one(PROGRAMS[1], new_dir, input_path, options)
    result = None
    if base != new:
        result = (index, name, set_index, describe(base, new, base_dir, new_dir))
    shutil.rmtree(base_dir)
    shutil.rmtree(new_dir)
    return result


# ------------------------------------------------------------------------ main
def shown_first(results):
    """The differing runs in the order they are shown: first one of each
    option set, on an input not shown yet where there is one, then the rest
    in turns, so that a few shown tell the kinds of difference."""
    by_set = {}
    for result in sorted(results):
        by_set.setdefault(result[2], []).append(result)
    order, inputs_shown = [], set()
    for runs in by_set.values():
        pick = next((r for r in runs if r[1] not in inputs_shown), runs[0])
        inputs_shown.add(pick[1])
        order.append(pick)
        runs.remove(pick)
    rounds = max((len(runs) for runs in by_set.values()), default=0)
    return order + [runs[k] for k in range(rounds) for runs in by_set.values() if k < len(runs)]


def main():
    global INPUT_NAMES, INPUT_DIR, RUN_DIR, PROGRAMS, ENV
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--base")
    ap.add_argument("--new")
    ap.add_argument("-m", "--mutated", type=int, default=1000)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("-j", "--jobs", type=int, default=os.cpu_count())
    ap.add_argument("--list", action="store_true")
    ap.add_argument("--only", help="a regular expression: only the cases whose 'INPUT  OPTIONS' it finds")
    ap.add_argument("--show", type=int, default=40, help="differing runs shown with their diff (default 40)")
    ap.add_argument("--inputs", help="write the inputs into this folder and keep them")
    args = ap.parse_args()

    inputs = make_inputs(args.seed, args.mutated)
    INPUT_NAMES = [name for name, _ in inputs]
    cases = []
    for i, name in enumerate(INPUT_NAMES):
        for s, options in enumerate(OPTION_SETS):
            if args.only and not re.search(args.only, name + "  " + options.label()):
                continue
            cases.append((len(cases), i, s))
    if args.list:
        signal.signal(signal.SIGPIPE, signal.SIG_DFL)  # quietly into `head`
        for _, i, s in cases:
            print("%s\t%s" % (INPUT_NAMES[i], OPTION_SETS[s].label()))
        print("%d inputs x %d option sets: %d cases" % (len(inputs), len(OPTION_SETS), len(cases)), file=sys.stderr)
        return 0

    start = time.monotonic()
    # Some 80,000 folders made and removed: in memory where it can be.
    in_memory = "/dev/shm" if "TMPDIR" not in os.environ and os.access("/dev/shm", os.W_OK) else None
    work = tempfile.mkdtemp(prefix="lumetta-compare-", dir=in_memory)
    try:
        INPUT_DIR = os.path.join(work, "inputs")
        RUN_DIR = os.path.join(work, "runs")
        home = os.path.join(work, "home")
        for folder in (INPUT_DIR, RUN_DIR, home):
            os.mkdir(folder)
        for i, (name, data) in enumerate(inputs):
            with open(os.path.join(INPUT_DIR, "%04d" % i), "wb") as f:
                f.write(data)
            if args.inputs:
                path = os.path.join(args.inputs, name)
                os.makedirs(os.path.dirname(path), exist_ok=True)
                with open(path, "wb") as f:
                    f.write(data)
        PROGRAMS = [os.path.abspath(args.base), os.path.abspath(args.new)]
        ENV = {"LC_ALL": "C", "TZ": "UTC", "HOME": home, "PATH": "/usr/bin:/bin"}
        os.umask(0o022)
        with multiprocessing.Pool(args.jobs) as pool:
            results = [r for r in pool.imap_unordered(run_case, cases, chunksize=8) if r]
    finally:
        shutil.rmtree(work, ignore_errors=True)
    elapsed = time.monotonic() - start

    for index, name, set_index, lines in sorted(shown_first(results)[:args.show]):
        print("DIFFERS: %s  %s" % (name, OPTION_SETS[set_index].label()))
        print("\n".join(lines))
    if len(results) > args.show:
        print("... and %d more differing runs (--show N to see more, --only REGEX to pick some)" % (len(results) - args.show))
    if results:
        print("differing runs by option set:")
        for label, n in sorted(Counter(OPTION_SETS[r[2]].label() for r in results).items(), key=lambda x: -x[1]):
            print("  %6d  %s" % (n, label))
        print("differing runs by kind of input:")
        for kind, n in sorted(Counter(r[1].split("/")[0] for r in results).items(), key=lambda x: -x[1]):
            print("  %6d  %s" % (n, kind))
    print("%d inputs x %d option sets: %d runs, %d identical, %d differ (seed %d, %.1f s at -j%d)"
          % (len(inputs), len(OPTION_SETS), len(cases), len(cases) - len(results), len(results), args.seed,
             elapsed, args.jobs))
    return 1 if results else 0


if __name__ == "__main__":
    sys.exit(main())
