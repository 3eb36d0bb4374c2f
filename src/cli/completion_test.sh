#!/usr/bin/env bash
# The bash completion of lumetta-convert as bash runs it: what it offers
# after the words typed so far, in a folder of every kind of file it tells
# apart. Exits 77 (skipped) without bash-completion.
#   completion_test.sh COMPLETION-FILE PROGRAM
set -u
helpers=/usr/share/bash-completion/bash_completion
[ -f "$helpers" ] || { echo "bash-completion is not installed"; exit 77; }
# shellcheck source=/dev/null
source "$helpers"
# shellcheck source=/dev/null
source "$1"
program=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
complete -p lumetta-convert >/dev/null || { echo "no completion for lumetta-convert"; exit 1; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch" || exit 1
touch film.srt Notes.SRT film.sub film.txt film.mkv clip.mp4 song.mp3
mkdir folder

# What the completion offers for the last of WORDS, sorted, on one line.
# LINE: the line typed, where bash split it into WORDS at a "=".
offered() {
    COMP_WORDS=("$program" "$@")
    COMP_CWORD=$#
    COMP_LINE=${LINE:-"${COMP_WORDS[*]}"}
    COMP_POINT=${#COMP_LINE}
    COMPREPLY=()
    _lumetta_convert "$program" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    [ ${#COMPREPLY[@]} -eq 0 ] || printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' '
}

failed=0
expect() {  # expected words...
    local expected=$1
    shift
    local got
    got=$(offered "$@")
    if [ "$got" != "$expected" ]; then
        echo "lumetta-convert $*<TAB>: '$got', not '$expected'"
        failed=1
    fi
}

expect "--check --encoding --fps --fps-line --help --input-encoding --markup --no-clobber --output --output-dir --rate --rate-from --retime --shift --split --split-restart --strict --verbose --version -d -n -o -r -s -v " -
expect "--check --encoding --fps --fps-line --help --input-encoding --markup --no-clobber --output --output-dir --rate --rate-from --retime --shift --split --split-restart --strict --verbose --version " --
expect "--fps --fps-line " --fp
expect "23.976 24 25 29.97 30 " --fps ""
LINE="$program --fps=2" expect "23.976 24 25 29.97 " --fps = 2
expect "--rate --rate-from " --ra
expect "23.976 24 25 29.97 30 " -r ""
expect "29.97 " -r 29
expect "23.976 24 25 29.97 30 " -v --rate ""
expect "23.976 24 25 29.97 " --rate=2
LINE="$program --rate=2" expect "23.976 24 25 29.97 " --rate = 2
expect "Notes.SRT film.srt folder " ""
expect "film.srt " -r 25 fi
expect "film.sub folder " -o ""
expect "folder " -d ""
expect "folder " --output-dir ""
expect "clip.mp4 film.mkv folder " --rate-from ""
expect "" -s ""
expect "" --shift ""
expect "" --retime ""
expect "cp1250 cp1251 cp1252 cp1253 cp1254 cp1255 cp1256 cp1257 " --encoding cp
LINE="$program --encoding=K" expect "KOI8-R " --encoding = K
expect "ISO-8859-1 ISO-8859-2 ISO-8859-5 ISO-8859-7 ISO-8859-9 " --input-encoding I
exit $failed
