/*
 * Turns three byte strings into a table, a memo file and an index on disk, opens them with the
 * engine and reads whatever it accepts, in record order and then by each tag. Results and messages
 * are thrown away, because only a crash or a hang counts as a failure. DbfFuzzOneInput does this
 * work, and the libFuzzer entry point merely splits its input into the three strings.
 */
#include "DbfFuzz.h"
#include "d4all.h"

#include <cstdint>
#include <fstream>
#include <unistd.h>

namespace {

void Write(const std::filesystem::path& path, const std::string& bytes)
{
    // Removing the file keeps one left by the previous input from being read.
    if (bytes.empty())
        std::filesystem::remove(path);
    else
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

void ReadAll(DATA4* d4)
{
    // Bounds the walk, since a damaged index could lead in circles.
    long guard = 0;
    for (int rc = d4top(d4); rc == 0 && guard < 20000; rc = d4skip(d4, 1), ++guard) {
        d4deleted(d4);
        for (int j = 1; j <= d4numFields(d4); ++j) {
            FIELD4* f = d4fieldJ(d4, j);
            f4str(f);
            f4long(f);
            f4memoView(f);
        }
    }
    d4bottom(d4);
    d4skip(d4, -1);
}

} // namespace

void DbfFuzzOneInput(const std::string& dbf, const std::string& dbt, const std::string& mdx,
                     const std::filesystem::path& dir)
{
    const auto base = dir / "FUZZ";
    Write(base.string() + ".DBF", dbf);
    Write(base.string() + ".DBT", dbt);
    Write(base.string() + ".MDX", mdx);
    CODE4 c4;
    c4.errOpen = 0;
    c4.lockWaitMs = 0;
    c4.messageHandler = [](int, const std::string&) {};
    c4.exitHandler = [](int) {};
    DATA4* d4 = d4open(&c4, base.c_str());
    if (!d4)
        return;
    ReadAll(d4);
    for (TAG4* tag = d4tagNext(d4, nullptr); tag; tag = d4tagNext(d4, tag)) {
        d4tagSelect(d4, tag);
        ReadAll(d4);
        for (const char* key : {"", "A", "row", "1", "20261217", "\xff"}) {
            d4seek(d4, key);
            d4seekNext(d4, key);
        }
    }
    d4close(d4);
}

// Entry point for libFuzzer: two 16-bit lengths, then the DBF, the DBT and the MDX bytes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4)
        return 0;
    const std::string bytes(reinterpret_cast<const char*>(data) + 4, size - 4);
    // Lengths are capped by what is left: ten bytes with lengths 8 and 5 split into 8, 2 and 0.
    const size_t dbfLen = std::min<size_t>(bytes.size(), data[0] | (data[1] << 8));
    const size_t dbtLen = std::min<size_t>(bytes.size() - dbfLen, data[2] | (data[3] << 8));
    // Created once per process; the process id keeps parallel fuzzers apart.
    static const auto dir = [] {
        auto d = std::filesystem::temp_directory_path() / ("qvfuzz-" + std::to_string(getpid()));
        std::filesystem::create_directories(d);
        return d;
    }();
    DbfFuzzOneInput(bytes.substr(0, dbfLen), bytes.substr(dbfLen, dbtLen), bytes.substr(dbfLen + dbtLen), dir);
    return 0;
}
