#pragma once

#include "CustomADODataSet.h"

#include <QString>

// A whole table of the database as a dataset: every column, every row in stored order, the
// first row current once open. Its rows carry the table's row ids, so Post and Delete write
// to the file at once; a failed post leaves the record in its edit or insert state. Sort
// reorders the rows in memory ("JoinDate DESC"), and grids and scans follow it at once.
class TADOTable : public TCustomADODataSet {
    Q_OBJECT
public:
    explicit TADOTable(QObject* owner = nullptr, const QString& name = {});

    QString TableName() const { return m_tableName; }
    // The table can only be changed while the dataset is closed.
    void setTableName(const QString& name);

protected:
    QString selectText() const override;

private:
    QString m_tableName;
};
