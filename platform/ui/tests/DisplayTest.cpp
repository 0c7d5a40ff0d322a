/*
 * Tests missingDisplay. Given the command-line arguments and an environment, it returns an empty
 * string when a window could be shown, and otherwise a one-line message naming what is missing.
 * The cases cover the display variables, QT_QPA_PLATFORM with options and fallback lists, the
 * -platform and -display arguments, and a Wayland socket in the runtime directory.
 */
#include "Display.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString noDisplay = QStringLiteral(
    "Lesson Desk needs a graphical desktop session: no display was found (DISPLAY and WAYLAND_DISPLAY are unset).");

// One environment and argument list, with the answer expected of it.
struct DisplayCase {
    const char* name;
    QStringList variables;   // NAME=VALUE
    QStringList arguments;
    bool shown;               // whether a window can be shown
};

class MissingDisplay : public ::testing::TestWithParam<DisplayCase> {};

TEST_P(MissingDisplay, NamesWhatIsMissingUnlessAPlatformWithoutDisplayIsChosen)
{
    const DisplayCase& c = GetParam();
    QProcessEnvironment env;
    for (const QString& variable : c.variables)
        env.insert(variable.section(QLatin1Char('='), 0, 0), variable.section(QLatin1Char('='), 1));
    const QString missing = missingDisplay(c.arguments, env);
    if (c.shown) {
        EXPECT_EQ(missing, QString()) << missing.toStdString();
    } else {
        EXPECT_TRUE(missing.startsWith(QStringLiteral("Lesson Desk needs a graphical desktop session: no display was found (")))
            << missing.toStdString();
        // The message must stay on a single line.
        EXPECT_FALSE(missing.contains(QLatin1Char('\n')));
    }
}

// Set but empty variables count as unset, and offscreen, minimal and vnc need no display whatever
// options follow the colon. A named platform needs its own display, so xcb with only
// WAYLAND_DISPLAY set fails. In a semicolon list, one reachable platform is enough. -platform
// outranks QT_QPA_PLATFORM, so offscreen in the variable does not rescue xcb asked for on the
// command line.
INSTANTIATE_TEST_SUITE_P(
    Cases, MissingDisplay,
    ::testing::Values(
        DisplayCase{"Nothing", {}, {}, false},
        DisplayCase{"EmptyVariables", {QStringLiteral("DISPLAY="), QStringLiteral("WAYLAND_DISPLAY=")}, {}, false},
        DisplayCase{"X11", {QStringLiteral("DISPLAY=:0")}, {}, true},
        DisplayCase{"Wayland", {QStringLiteral("WAYLAND_DISPLAY=wayland-0")}, {}, true},
        DisplayCase{"Offscreen", {QStringLiteral("QT_QPA_PLATFORM=offscreen")}, {}, true},
        DisplayCase{"MinimalWithOptions", {QStringLiteral("QT_QPA_PLATFORM=minimal:enable_fonts")}, {}, true},
        DisplayCase{"Vnc", {QStringLiteral("QT_QPA_PLATFORM=vnc:size=800x600")}, {}, true},
        DisplayCase{"XcbAskedWithoutDisplay", {QStringLiteral("QT_QPA_PLATFORM=xcb"), QStringLiteral("WAYLAND_DISPLAY=wayland-0")}, {}, false},
        DisplayCase{"XcbAskedWithDisplay", {QStringLiteral("QT_QPA_PLATFORM=xcb"), QStringLiteral("DISPLAY=:1")}, {}, true},
        DisplayCase{"WaylandAskedWithoutDisplay", {QStringLiteral("QT_QPA_PLATFORM=wayland"), QStringLiteral("DISPLAY=:0")}, {}, false},
        DisplayCase{"FallbackListOneReachable", {QStringLiteral("QT_QPA_PLATFORM=wayland;xcb"), QStringLiteral("DISPLAY=:0")}, {}, true},
        DisplayCase{"FallbackListNoneReachable", {QStringLiteral("QT_QPA_PLATFORM=wayland;xcb")}, {}, false},
        DisplayCase{"PlatformArgument", {}, {QStringLiteral("-platform"), QStringLiteral("offscreen")}, true},
        DisplayCase{"PlatformArgumentOverridesVariable", {QStringLiteral("QT_QPA_PLATFORM=offscreen")},
                    {QStringLiteral("-platform"), QStringLiteral("xcb")}, false},
        DisplayCase{"DisplayArgument", {}, {QStringLiteral("-display"), QStringLiteral(":3")}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MissingDisplay, SaysWhatAnAdministratorNeedsToKnowInOneLine)
{
    EXPECT_EQ(missingDisplay({}, QProcessEnvironment()), noDisplay);
    QProcessEnvironment env;
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // With a platform named, the message says which platform it is and which variable it lacks.
    EXPECT_EQ(missingDisplay({}, env),
              QStringLiteral("Lesson Desk needs a graphical desktop session: no display was found "
                             "(the platform asked for is xcb, and DISPLAY is unset)."));
}

TEST(MissingDisplay, AWaylandCompositorIsFoundByItsUsualSocket)
{
    QTemporaryDir runtime;
    QProcessEnvironment env;
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    // Before the file exists, XDG_RUNTIME_DIR alone is not a display.
    EXPECT_FALSE(missingDisplay({}, env).isEmpty());
    QFile socket(runtime.filePath(QStringLiteral("wayland-0")));
    // A plain file named wayland-0 in the runtime directory is enough for the check; it goes away
    // with the temporary directory.
    ASSERT_TRUE(socket.open(QIODevice::WriteOnly));
    EXPECT_EQ(missingDisplay({}, env), QString());
}

} // namespace
