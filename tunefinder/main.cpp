/*
 * Runs the program, creating the main form and then the music data module.
 */
#include "MainForm.h"
#include "dmoMusic.h"

#include "Shell.h"

int main(int argc, char* argv[])
{
    return runProgram(argc, argv, [](Shell& shell) {
        shell.CreateForm(Form1);
        shell.CreateDataModule(dmoMusic);
    });
}
