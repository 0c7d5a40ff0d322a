#pragma once

#include "Layout.h"

#include <QProcessEnvironment>
#include <QString>

struct ProgramInfo;

// How a program is started: in its working folder, given its sample files first, and in the
// course's regional settings unless the user keeps their own.
struct StartPlan {
    QString executable;
    QString workingFolder;
    QProcessEnvironment environment;
};

// The course's regional settings: South African dates with a decimal point. Qt reads these
// variables itself, so the C library's locale files need not be installed.
QProcessEnvironment courseEnvironment(QProcessEnvironment env);

// Prepares the working folder (for the Query Lab: the working root, with the folders of the
// programs that have databases, named to it in LESSONDESK_WORK); false with error set when the program is missing or its
// folder cannot be prepared.
bool planStart(const Layout& layout, const ProgramInfo& program, bool keepLocale,
               StartPlan* plan, QString* error);

// Starts the program beside the caller, which goes on.
bool startDetached(const StartPlan& plan, QString* error);
// Replaces the calling process with the program; returns only with an error.
QString execProgram(const StartPlan& plan);
