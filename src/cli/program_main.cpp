#include "command_line_main.h"

int main(int argc, char** argv) { return CommandLineMain(argc, argv); }
