// Starting Qt where it may find no display.
#pragma once

#include <QApplication>
#include <memory>

// Makes the QApplication. Qt's messages from its start are held back while
// it starts and passed on once it has. Where it cannot start (no display,
// or none that answers), prints one line on stderr instead of Qt's abort,
//   <argv[0]>: cannot open a display (DISPLAY is not set)
// and ends the process with exit code 1: there is nowhere to show a box.
std::unique_ptr<QApplication> StartQApplication(int& argc, char** argv);
