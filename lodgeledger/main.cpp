/*
 * Starts the program, creating the main form first and then the database module.
 */
#include "dmoBandB.h"
#include "frmQuillanGroup.h"

#include "Shell.h"

int main(int argc, char* argv[])
{
    return runProgram(argc, argv, [](Shell& shell) {
        shell.CreateForm(frmQuillanGroup);
        shell.CreateDataModule(dmoBandB);
    });
}
