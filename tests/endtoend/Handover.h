// What the day and its child processes (the second desk, the supervisor) share: files handed
// over whole, and waiting for the other side while this side's windows keep running.
#pragma once

#include <QDeadlineTimer>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

// Writes `text` into `file` whole: under another name first, then renamed, so that the other
// side never reads half of it.
inline void HandOver(const std::filesystem::path& file, const std::string& text)
{
    std::filesystem::path part = file;
    part += ".part";
    std::ofstream(part, std::ios::binary | std::ios::trunc) << text;
    std::filesystem::rename(part, file);
}

// Runs the event loop until `done` or the deadline; what `done` says at the end.
inline bool WaitFor(const std::function<bool()>& done, int milliseconds = 60000)
{
    QDeadlineTimer deadline(milliseconds);
    while (!done() && !deadline.hasExpired())
        QTest::qWait(10);
    return done();
}
