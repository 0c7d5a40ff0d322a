#include "FormatSettings.h"

#include <QApplication>

#include <gtest/gtest.h>

// One headless application for every test, in the course's regional settings.
int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    setFormatSettings(FormatSettings::course());
    return RUN_ALL_TESTS();
}
