#pragma once

#include "AccessConverter.h"

namespace accessdb {

// The conversion itself, run in the calling process with the reader library. Only the
// reader program calls it: convertAccessFile runs that program apart from the caller.
// Raises EOleException.
ConversionReport convertHere(const QString& source, const QString& target);

} // namespace accessdb
