#include "Exceptions.h"
#include "SqlDialect.h"

#include <gtest/gtest.h>

// Statements no program holds, but which once brought the translation down.
TEST(HostileStatement, DeepNestingIsRefusedBeforeItExhaustsTheStack)
{
    const auto nested = [](int depth) {
        return QStringLiteral("SELECT ") + QString(depth, u'(') + u'1' + QString(depth, u')');
    };
    EXPECT_NO_THROW(translateJetSql(nested(50)));
    EXPECT_THROW(translateJetSql(nested(100000)), EOleException);
}
