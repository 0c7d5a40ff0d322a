#include "frmWordClock.h"

#include "Shell.h"

int main(int argc, char* argv[])
{
    return runProgram(argc, argv, [](Shell& shell) {
        // The clock is built on the lighter toolkit, which has no main-form-on-taskbar setting.
        shell.setMainFormOnTaskbar(false);
        shell.CreateForm(frmWordClock);
    });
}
