#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

// What the fuzz targets share. A target is one LLVMFuzzerTestOneInput; libFuzzer drives it in
// the fuzzing build, and in the ordinary builds a small driver replays the seed corpus and the
// kept crash inputs through it, so every kept input stays a test.

// Sets the process up once: the course's regional settings and a private working folder
// (the current directory), for targets that read a file by its fixed name.
void fuzzSetUp();

// The input as text (UTF-8, a bad sequence becoming U+FFFD) and as bytes.
QString fuzzText(const std::uint8_t* data, std::size_t size);
QByteArray fuzzBytes(const std::uint8_t* data, std::size_t size);

// Ends the run when a property does not hold, naming the property and the text involved;
// libFuzzer then keeps the input as a crash.
void fuzzCheck(bool holds, const char* property, const QString& detail = {});

// Writes a file in the working folder, replacing the one from the previous input.
void fuzzWriteFile(const QString& name, const QByteArray& bytes);
