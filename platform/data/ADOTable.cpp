/*
 * Holds the table name of a table dataset and builds the statement that reads the table; the name
 * can change only while the dataset is closed.
 */
#include "ADOTable.h"

#include "Exceptions.h"

TADOTable::TADOTable(QObject* owner, const QString& name) : TCustomADODataSet(owner, name) {}

void TADOTable::setTableName(const QString& name)
{
    if (name == m_tableName)
        return;
    // Setting the same name on an open dataset passes, since the equality check comes first.
    if (Active())
        throw EDatabaseError(QStringLiteral("%1: Cannot perform this operation on an open dataset")
                                 .arg(objectName().isEmpty() ? QStringLiteral("TADOTable") : objectName()));
    m_tableName = name;
}

QString TADOTable::selectText() const
{
    if (m_tableName.isEmpty())
        throw EDatabaseError(QStringLiteral("%1: Missing TableName property")
                                 .arg(objectName().isEmpty() ? QStringLiteral("TADOTable") : objectName()));
    // A bracketed name is the dialect's quoted name, so a table name with blanks works too.
    return QStringLiteral("SELECT * FROM [%1]").arg(m_tableName);
}
