// The command prompt hands "*.srt" to a program as it was typed, and Windows
// programs expand such patterns themselves: with this set, mingw-w64's
// start-up code does it before main(), as a POSIX shell would (a pattern
// that matches nothing stays as typed, and is then no such file).
extern "C" {
int _dowildcard = -1;
}
