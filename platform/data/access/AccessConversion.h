#pragma once

#include "AccessConverter.h"

#include <functional>

namespace accessdb {

// The conversion itself, run in the calling process with the reader library. Only the
// reader program calls it: convertAccessFile runs that program apart from the caller.
// Raises EOleException.
// `tablesDone` is told the count of tables done of all, at the start and after each table.
ConversionReport convertHere(const QString& source, const QString& target,
                             const std::function<void(int done, int all)>& tablesDone = {});

} // namespace accessdb
