/*
 * Registers the basic, number, conversion, date, text and aggregate groups of jet_ SQL functions
 * on one SQLite connection.
 */
#include "SqlDialect.h"

#include "JetValues.h"

void registerJetFunctions(sqlite3* db)
{
    jetfn::registerBasicFunctions(db);
    jetfn::registerNumberFunctions(db);
    jetfn::registerConversionFunctions(db);
    jetfn::registerDateFunctions(db);
    jetfn::registerTextFunctions(db);
    jetfn::registerAggregateFunctions(db);
}
