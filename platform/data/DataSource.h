#pragma once

#include "DataSet.h"

#include <QObject>
#include <QPointer>

// Links data-aware controls to a dataset. It never owns the dataset and lets go of it when
// the dataset is released.
class TDataSource : public QObject {
    Q_OBJECT
public:
    explicit TDataSource(QObject* owner = nullptr, const QString& name = {});

    TDataSet* DataSet() const { return m_dataSet; }
    void setDataSet(TDataSet* dataSet);

signals:
    void dataSetChanged();

private:
    QPointer<TDataSet> m_dataSet;
};
