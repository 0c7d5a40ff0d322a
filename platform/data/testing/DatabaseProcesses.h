#pragma once

#include <QString>

#include <functional>

#include <sys/types.h>

// Database files as other programs leave them: written by a connection of their own, read as
// they lie, abandoned in the middle of a change, or held open while a test looks.

// Runs `sql` on the database file with a connection of its own; a failure fails the test.
void runOnFile(const QString& file, const char* sql);

// The first value `sql` gives on the database file opened read-only, so that no journal
// beside it is applied and nothing is changed: that value, "cannot open", or SQLite's
// complaint.
QString valueAsItLies(const QString& file, const char* sql);

// Runs `sql` in a child process that is killed before it can finish: a program ended by a
// power cut, leaving beside the file whatever SQLite had written so far.
void killedWhileWriting(const QString& file, const char* sql);

// Another program: a child process that does `act`, says whether it succeeded, and waits
// until it is released; then it does `atEnd` and ends. The constructor returns once the
// child has acted.
class OtherProgram {
public:
    explicit OtherProgram(const std::function<bool()>& act, const std::function<void()>& atEnd = {});
    ~OtherProgram();
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;

    pid_t pid() const { return pid_; }
    bool started() const { return started_; }   // the child came as far as answering
    bool acted() const { return acted_; }       // and its act succeeded
    // Lets the child end and waits for it.
    void release();

private:
    pid_t pid_ = -1;
    int releaseFd_ = -1;
    bool started_ = false;
    bool acted_ = false;
};

// An act for OtherProgram: opens `file` for reading and keeps it open.
std::function<bool()> holdingOpen(const QString& file);
