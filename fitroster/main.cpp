/*
 * Runs the program, with the shell creating the members window as its form.
 */
#include "frmQuestion2.h"

#include "Shell.h"

int main(int argc, char* argv[])
{
    return runProgram(argc, argv, [](Shell& shell) { shell.CreateForm(frmQuestion2); });
}
