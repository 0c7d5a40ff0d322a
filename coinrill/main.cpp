/*
 * Creates the payments form first, so it becomes the main form, then the data module.
 */
#include "dbmCoinrill.h"
#include "frmCoinrill.h"

#include "Shell.h"

int main(int argc, char* argv[])
{
    return runProgram(argc, argv, [](Shell& shell) {
        shell.CreateForm(frmCoinrill);
        shell.CreateDataModule(dbmCoinrill);
    });
}
