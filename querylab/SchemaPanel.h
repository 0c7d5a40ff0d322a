#pragma once

#include "DatabaseSchema.h"

#include <QTreeWidget>

// A table or column name as the dialect reads it: bracketed when it is not a plain word.
QString bracketedName(const QString& name);

// The side panel: the open database's tables, their columns with types and the primary key,
// and their indexes. Double-click (or Return) on a table or column hands its name, bracketed
// where it needs it, to the editor.
class SchemaPanel : public QTreeWidget {
    Q_OBJECT
public:
    explicit SchemaPanel(QWidget* parent = nullptr);

    void show(const std::vector<querysession::SchemaTable>& tables);
    // The table and column names, for completion.
    QStringList names() const { return m_names; }

signals:
    void nameChosen(const QString& name);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void choose(QTreeWidgetItem* item);

    QStringList m_names;
};
