#pragma once

class TempWorkDir;

namespace accessdb {

// A stand-in for the reader program that takes its time: it says that the file has two
// tables, waits, says that one is done, waits, and gives as its result a small database
// whose table Members holds Ann, Bo and Cy, reported as Jet 4. Each wait is far longer than
// the half second after which a conversion is shown, so what is shown does not hang on the
// machine's speed. It takes the reader's place for as long as it lives.
class SlowReader {
public:
    explicit SlowReader(const TempWorkDir& work);
    ~SlowReader();
    SlowReader(const SlowReader&) = delete;
    SlowReader& operator=(const SlowReader&) = delete;
};

} // namespace accessdb
