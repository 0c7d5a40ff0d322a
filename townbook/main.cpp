/*
 * Starts Townbook: runProgram receives a setup that creates the towns window and then the towns
 * data module.
 */
#include "CitiesDM.h"
#include "frmCities.h"

#include "Shell.h"

int main(int argc, char* argv[])
{
    return runProgram(argc, argv, [](Shell& shell) {
        shell.CreateForm(frmCities);
        shell.CreateDataModule(CitiesDM);
    });
}
