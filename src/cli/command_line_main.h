// The whole command line, from the arguments to the exit status: what main()
// does, and what the page in the browser calls for each conversion.
#pragma once

int CommandLineMain(int argc, char** argv);
