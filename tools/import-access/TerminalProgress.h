#pragma once

#include "ConversionProgress.h"

#include <QTextStream>

// The progress of a long conversion as one line on a terminal, written over in place and
// cleared at the end, so that only the report stays.
class TerminalProgress : public accessdb::ConversionWatcher {
public:
    explicit TerminalProgress(QTextStream& stream) : m_stream(stream) {}

    void progress(const QString& file, int tablesDone, int tablesAll) override;
    void finished() override;

private:
    void write(const QString& line);

    QTextStream& m_stream;
    qsizetype m_width = 0;
};
