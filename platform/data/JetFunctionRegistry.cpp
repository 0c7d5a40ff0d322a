#include "SqlDialect.h"

#include "JetValues.h"

void registerJetFunctions(sqlite3* db)
{
    jetfn::registerBasicFunctions(db);
}
