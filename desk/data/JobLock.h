// The lock file of a maintenance job, QVJOB.LCK in the data directory. A job that locks the data
// files for all technicians in the counter table also holds this file, locked by the operating
// system for as long as its process lives. The lock in the counter table outlives a job that dies;
// this file tells the next program that the job has ended, so that it can clear the lock.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

class JobLock
{
public:
    // Takes the job lock of the data directory in the name of `holder`; not held when another
    // job holds it or the file cannot be written.
    JobLock(const std::filesystem::path& dataDir, const std::string& holder);
    ~JobLock();
    JobLock(const JobLock&) = delete;
    JobLock& operator=(const JobLock&) = delete;

    bool Held() const { return m_fd >= 0; }
    // The file goes and the lock with it.
    void Release();

private:
    std::filesystem::path m_path;
    int m_fd = -1;
};

// When the job lock file of the data directory belongs to a job that has ended, calls `clear`
// with the id it names (while still holding it, so no new job starts meanwhile) and removes the
// file. False when there is no such file or its job is still running.
bool ClearEndedJobLock(const std::filesystem::path& dataDir,
                       const std::function<void(const std::string& holder)>& clear);
