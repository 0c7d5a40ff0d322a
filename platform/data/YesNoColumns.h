#pragma once

struct sqlite3;

// Yes is stored as -1, the value the engine reads from a yes/no column, so that the column
// compares equal to True and to -1, and never to 1. A file written by other tools may hold 1
// (or another number) for yes. On a connection that may write, such values become -1 when
// it opens, and triggers of the connection (temporary, never in the file) turn any later
// write of a non-zero number into -1. A column is yes/no when its declared type says so
// (YESNO, BOOLEAN, BIT). A file that cannot be changed now is left as it is.
void keepYesAsMinusOne(sqlite3* db);

// Takes the connection's triggers away, so that a statement may change the tables they watch
// (drop a yes/no column); keepYesAsMinusOne() puts them back for the tables as they are then.
void dropYesNoTriggers(sqlite3* db);
