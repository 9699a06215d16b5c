// The command line built with nothing but its own room and what that links:
// its test below checks that this program needs no Qt library but QtCore.
#include "cli/command_line.h"

int main(int argc, char** argv)
{
    return orvikal::cli::RunCommandLine(argc, argv);
}
