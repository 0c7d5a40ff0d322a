// What the test programs include on top of the suite's common headers. QTest is left out: it
// reads QT_TESTCASE_BUILDDIR, which Qt defines differently for each folder.
#pragma once

#include "LessonPch.h"

#include <gtest/gtest.h>
