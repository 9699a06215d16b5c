/*
 * Hands the command line to RunApplication, whose result becomes the exit status.
 */
#include "ui/app.h"

int main(int argc, char** argv)
{
    return orvikal::ui::RunApplication(argc, argv);
}
