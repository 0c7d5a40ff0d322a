#pragma once

#include <QStringList>

#include <cstdio>

// lessondesk-sql DATABASE [STATEMENT...]: runs statements of the course's dialect on a
// database, through the same session as the Query Lab, and prints each listing as an
// aligned table or, with --csv, as CSV. The statements come from the arguments (each may
// hold several, separated by ';'), or else from `in`. Returns the exit status: 0 when every
// statement ran, 1 at the first that failed (the rest are not run), 2 for wrong arguments.
int runSqlCommand(const QStringList& arguments, std::FILE* in, std::FILE* out, std::FILE* err);
