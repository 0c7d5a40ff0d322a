#pragma once

#include "DecoderProtocol.h"

#include <QByteArray>
#include <QSize>
#include <QString>

#include <chrono>

#include <sys/types.h>

// The program's side of lessondesk-picture-decoder: one decoder process, started at the
// first picture and kept for the next ones, so that a timer that loads a picture every tenth
// of a second does not start a process each time. A decoder that crashes, runs out of its
// memory or does not answer within the time limit is stopped, the picture fails, and the
// next picture starts a fresh one. The last request and its outcome are remembered: the same
// file read again costs no decoding, and a file that hangs the library costs its time only
// once.
//
// The window's thread does not block on the decoder: the exchange runs on a thread of its
// own while the caller's thread, when it runs the application's events, goes on delivering
// them (a nested event loop, as a modal box runs one). A request made while another is
// awaited is refused, and when the application is told to end during the wait the decoder is
// stopped and the request ends in the silent abort.
class PictureDecoder {
public:
    static PictureDecoder& instance();
    ~PictureDecoder();
    PictureDecoder(const PictureDecoder&) = delete;
    PictureDecoder& operator=(const PictureDecoder&) = delete;

    // What the decoder made of the bytes, a picture to be shown in `box`; empty when they are
    // not a valid picture of the kind or the decoder failed on them. Throws EInvalidGraphic
    // when the decoder program cannot be found or started, or is busy with another request
    // of this program, and EAbort when the application ends during the wait.
    QByteArray decode(PictureKind kind, QSize box, const QByteArray& bytes);

    // The running decoder's process, -1 when none runs.
    pid_t processId() const { return m_pid; }
    // How many decoder processes have been started so far.
    int starts() const { return m_starts; }
    // The time a decoder has for one picture, from the request to the last byte of the reply,
    // besides a millisecond for each 100 kB of the file.
    void setTimeLimit(int milliseconds) { m_timeLimitMs = milliseconds; }
    // Another decoder program (empty: the installed one); for tests. Stops the running one.
    void setProgram(const QString& program);
    // Drops the remembered outcome, so that the next request is decoded afresh.
    void forget() { m_remembered = false; }

private:
    enum class Outcome { Answered, Broken, TimedOut, Cancelled };

    PictureDecoder() = default;
    void start();
    void stop();
    bool running();
    using Clock = std::chrono::steady_clock;
    Outcome exchange(PictureKind kind, QSize box, const QByteArray& bytes, QByteArray& reply,
                     Clock::time_point deadline);
    // The exchange, awaited without holding up the caller's events.
    Outcome exchangeAside(PictureKind kind, QSize box, const QByteArray& bytes, QByteArray& reply,
                          Clock::time_point deadline);

    QString m_program;
    int m_fd = -1;
    pid_t m_pid = -1;
    int m_starts = 0;
    int m_timeLimitMs = 4000;

    bool m_busy = false;
    bool m_remembered = false;
    PictureKind m_lastKind = PictureKind::Wmf;
    QSize m_lastBox;
    QByteArray m_lastBytes;
    QByteArray m_lastReply;
};

// Where lessondesk-picture-decoder is: beside the running program, in the installed
// programs' folder, or in the build tree. Empty when it is nowhere.
QString pictureDecoderProgram();
