#pragma once

#include <QStringView>

struct sqlite3;

// Text in the engine's general sort order: without regard to case, accented letters too,
// and with an accented letter beside its plain letter ("Dunmore", "Élan", "élan", "Pellinore")
// though not equal to it ("Elan" and "Élan" are two names). Built on ICU's root order at
// secondary strength, so no table of letters is kept here. It is a word sort: hyphens and
// apostrophes count only between texts that are otherwise equal ("coa", "coop", "co-op",
// "cooper"), and so do control characters and malformed UTF-8 bytes, which ICU alone would
// ignore or read all alike; texts that differ in any of them are never equal.

// Negative, zero or positive as a sorts before, with or after b.
int compareJetText(QStringView a, QStringView b);

// The name of the collation that registerJetCollation() gives a connection.
inline constexpr char jetCollationName[] = "jet_text";

// Registers on one connection, never in a database's schema: the collation jetCollationName,
// and like(), min() and max() that compare text by it. LIKE keeps its wildcards ("%" any run,
// "_" any one character, an optional ESCAPE character) and matches letters without regard
// to case, accented ones too.
void registerJetCollation(sqlite3* db);
