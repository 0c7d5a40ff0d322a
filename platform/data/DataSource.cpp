/*
 * Holds a dataset through a guarded pointer and emits dataSetChanged when another dataset is set
 * or the current one is destroyed.
 */
#include "DataSource.h"

TDataSource::TDataSource(QObject* owner, const QString& name) : QObject(owner)
{
    setObjectName(name);
}

void TDataSource::setDataSet(TDataSet* dataSet)
{
    if (dataSet == m_dataSet)
        return;
    // Drops the old dataset's destroyed hook, so its later destruction no longer signals this
    // source.
    if (m_dataSet)
        disconnect(m_dataSet, nullptr, this, nullptr);
    m_dataSet = dataSet;
    if (dataSet)
        connect(dataSet, &QObject::destroyed, this, [this] { emit dataSetChanged(); });
    emit dataSetChanged();
}
