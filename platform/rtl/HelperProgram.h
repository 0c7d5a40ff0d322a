#pragma once

#include <QString>

// Where one of the suite's helper programs, `name`, is: beside the running program, in the
// helpers' folder `libexecFromBin` (relative to the folder of installed commands), or in the
// build tree's `buildDir`. Empty when it is nowhere. Installed, the programs and the helpers
// share a folder; a command in bin finds them from its own; a program run from the build
// tree finds them where the build put them.
QString helperProgram(const QString& name, const QString& libexecFromBin, const QString& buildDir);
