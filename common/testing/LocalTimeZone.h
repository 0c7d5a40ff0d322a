#pragma once

#include <cstdlib>
#include <ctime>
#include <string>

// The machine's time zone set to `zone` (an Olson name, "Europe/Berlin") for as long as this
// lives, then put back as it was.
class LocalTimeZone {
public:
    explicit LocalTimeZone(const char* zone)
    {
        const char* saved = std::getenv("TZ");
        m_hadZone = saved != nullptr;
        m_previous = saved ? saved : "";
        setenv("TZ", zone, 1);
        tzset();
    }
    ~LocalTimeZone()
    {
        if (m_hadZone)
            setenv("TZ", m_previous.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    LocalTimeZone(const LocalTimeZone&) = delete;
    LocalTimeZone& operator=(const LocalTimeZone&) = delete;

private:
    bool m_hadZone = false;
    std::string m_previous;
};
