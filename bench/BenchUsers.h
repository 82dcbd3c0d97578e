// The user table both search benchmarks read: names that spell alike in many ways, so that
// phonetic keys collide as they do in a real directory.
#pragma once

#include "TableSchemas.h"
#include "d4all.h"

#include <filesystem>
#include <iterator>
#include <string>

namespace qvbench {

// Creates CBUSER in `dir` with `count` users; with `phones`, each gets a phone number too.
inline void WriteBenchUsers(const std::filesystem::path& dir, int count, bool phones)
{
    const std::string base = (dir / "CBUSER").string();
    CreateCBUSER(base.c_str());
    const char* first[]
        = {"John",  "Mary",    "Peter",   "Anne",     "Jose",   "Katherine", "Xavier",
           "Chloe", "Gerhard", "Siobhan", "Wojciech", "Thomas", "Caesar"};
    const char* last[]
        = {"Smith",          "Schmidt", "Johnson", "Thompson",  "Knightsbridge", "Wittgenstein",
           "Schwarzenegger", "Arnow",   "Gough",   "Rodriguez", "McLaughlin",    "Zhao",
           "Jablonski",      "Smyth",   "Hughes",  "Breaux",    "Accardi",       "Cabrillo"};
    CODE4 c4;
    DATA4* d4 = d4open(&c4, base.c_str());
    for (int i = 0; i < count; ++i) {
        const std::string name = std::string(last[i % std::size(last)]) + ", "
            + first[(i / 7) % std::size(first)] + " " + std::to_string(i);
        d4appendStart(d4, 0);
        d4blank(d4);
        f4assign(d4field(d4, "NAME"), name.c_str());
        if (phones)
            f4assign(d4field(d4, "PHONE"), std::to_string(5550000 + (i * 7919) % 10000).c_str());
        d4append(d4);
    }
    d4flush(d4);
    d4unlock(d4);
    d4close(d4);
}

} // namespace qvbench
