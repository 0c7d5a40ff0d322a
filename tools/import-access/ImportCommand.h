#pragma once

#include "ConversionProgress.h"

#include <QStringList>
#include <QTextStream>

// The command's work apart from main(), so that tests run it with their own arguments and
// read what it prints. Returns the exit status: 0 done, 1 the conversion failed, 2 the
// command was given wrongly. A conversion that takes longer than half a second is shown by
// `progress`, when given.
int runImportCommand(const QStringList& arguments, QTextStream& out, QTextStream& err,
                     accessdb::ConversionWatcher* progress = nullptr);
