/*
 * Decides, from the arguments and the environment, whether a display server can be reached. When
 * none can, it prints a one-line reason to stderr. The platforms asked for come from -platform or
 * QT_QPA_PLATFORM. Each is checked for its X11 or Wayland variables, or for the Wayland socket.
 * Success comes as soon as one is reachable or is a platform that needs no display.
 */
#include "Display.h"

#include <QFileInfo>

#include <cstdio>

namespace {

// The platforms Qt was asked for: -platform NAME, else QT_QPA_PLATFORM, which may list
// several to try in turn ("wayland;xcb"). A name may carry options after a colon.
QStringList chosenPlatforms(const QStringList& arguments, const QProcessEnvironment& env)
{
    QString chosen;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // The loop keeps going, so the last "-platform NAME" pair wins. A trailing "-platform"
        // with no name is ignored.
        if ((argument == QLatin1String("-platform") || argument == QLatin1String("--platform")) && i + 1 < arguments.size())
            chosen = arguments[i + 1];
    }
    if (chosen.isEmpty())
        chosen = env.value(QStringLiteral("QT_QPA_PLATFORM")).trimmed();
    QStringList platforms;
    for (const QString& entry : chosen.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        platforms.append(entry.section(QLatin1Char(':'), 0, 0).trimmed().toLower());
    // Drops entries left empty after cutting off their options, such as ":opts".
    platforms.removeAll(QString());
    return platforms;
}

bool hasArgument(const QStringList& arguments, const char* name)
{
    return arguments.contains(QLatin1String(name));
}

bool x11Reachable(const QStringList& arguments, const QProcessEnvironment& env)
{
    return !env.value(QStringLiteral("DISPLAY")).isEmpty() || hasArgument(arguments, "-display");
}

bool waylandReachable(const QProcessEnvironment& env)
{
    if (!env.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty())
        return true;
    // Without the variable the Wayland library looks for the compositor's usual socket.
    const QString runtime = env.value(QStringLiteral("XDG_RUNTIME_DIR"));
    // The socket path checked is XDG_RUNTIME_DIR followed by "/wayland-0".
    return !runtime.isEmpty() && QFileInfo::exists(runtime + QStringLiteral("/wayland-0"));
}

// Platforms that draw into memory, a framebuffer or a remote viewer need neither variable.
bool reachable(const QString& platform, const QStringList& arguments, const QProcessEnvironment& env)
{
    if (platform == QLatin1String("xcb"))
        return x11Reachable(arguments, env);
    // The prefix match also covers Wayland variants such as "wayland-egl".
    if (platform.startsWith(QLatin1String("wayland")))
        return waylandReachable(env);
    return true;
}

} // namespace

QString missingDisplay(const QStringList& arguments, const QProcessEnvironment& env)
{
    const QString lead = QStringLiteral("Lesson Desk needs a graphical desktop session: no display was found");
    const QStringList platforms = chosenPlatforms(arguments, env);
    if (platforms.isEmpty()) {
        // With no platform asked for, only DISPLAY, a -display argument or WAYLAND_DISPLAY counts.
        // The socket fallback is not tried here.
        if (x11Reachable(arguments, env) || !env.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty())
            return {};
        return lead + QStringLiteral(" (DISPLAY and WAYLAND_DISPLAY are unset).");
    }
    QStringList unset;
    for (const QString& platform : platforms) {
        if (reachable(platform, arguments, env))
            return {};
        // Every platform other than xcb reaching this point is a Wayland one, because the rest are
        // always reachable.
        const QString variable = platform == QLatin1String("xcb") ? QStringLiteral("DISPLAY") : QStringLiteral("WAYLAND_DISPLAY");
        if (!unset.contains(variable))
            unset.append(variable);
    }
    // For example, "wayland;xcb" with neither reachable gives "(the platform asked for is wayland
    // or xcb, and WAYLAND_DISPLAY and DISPLAY are unset)."
    return lead + QStringLiteral(" (the platform asked for is %1, and %2 %3 unset).")
                      .arg(platforms.join(QStringLiteral(" or ")), unset.join(QStringLiteral(" and ")),
                           unset.size() == 1 ? QStringLiteral("is") : QStringLiteral("are"));
}

bool displayAvailable(int argc, char** argv)
{
    QStringList arguments;
    // Starts at 1 so the program path in argv[0] is not taken for an argument.
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const QString missing = missingDisplay(arguments);
    if (missing.isEmpty())
        return true;
    // The message is converted to the local 8-bit encoding so the terminal shows it as the
    // platform expects.
    std::fprintf(stderr, "%s\n", missing.toLocal8Bit().constData());
    return false;
}
