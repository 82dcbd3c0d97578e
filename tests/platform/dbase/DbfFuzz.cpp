#include "DbfFuzz.h"
#include "d4all.h"

#include <cstdint>
#include <fstream>
#include <unistd.h>

void DbfFuzzOneInput(const std::string& dbf, const std::string& dbt, const std::filesystem::path& dir)
{
    const auto base = dir / "FUZZ";
    std::ofstream(base.string() + ".DBF", std::ios::binary | std::ios::trunc) << dbf;
    std::ofstream(base.string() + ".DBT", std::ios::binary | std::ios::trunc) << dbt;
    CODE4 c4;
    c4.errOpen = 0;
    c4.lockWaitMs = 0;
    c4.messageHandler = [](int, const std::string&) {};
    c4.exitHandler = [](int) {};
    DATA4* d4 = d4open(&c4, base.c_str());
    if (!d4)
        return;
    long guard = 0;
    for (int rc = d4top(d4); rc == 0 && guard < 100000; rc = d4skip(d4, 1), ++guard) {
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
    d4close(d4);
}

// Entry point for libFuzzer: the first two bytes say where the DBF ends and the DBT begins.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const size_t split = std::min<size_t>(size - 2, data[0] | (data[1] << 8));
    const std::string bytes(reinterpret_cast<const char*>(data) + 2, size - 2);
    static const auto dir = [] {
        auto d = std::filesystem::temp_directory_path() / ("qvfuzz-" + std::to_string(getpid()));
        std::filesystem::create_directories(d);
        return d;
    }();
    DbfFuzzOneInput(bytes.substr(0, split), bytes.substr(split), dir);
    return 0;
}
