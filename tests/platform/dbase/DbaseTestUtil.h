// Shared pieces of the engine's tests.
#pragma once

#include "Data4.h"
#include "TestSupport.h"

#include <string>
#include <vector>

// A context whose messages and program ends are recorded instead of shown or taken.
struct TestCode4 : CODE4 {
    std::vector<std::string> messages;
    std::vector<int> exits;
    TestCode4()
    {
        messageHandler = [this](int, const std::string& text) { messages.push_back(text); };
        exitHandler = [this](int code) { exits.push_back(code); };
        lockWaitMs = 2000;
    }
    // Tables close while the recorders still exist.
    ~TestCode4() { code4close(this); }
};

inline std::string FieldText(DATA4* d4, const char* name)
{
    return f4str(d4field(d4, name));
}

inline std::string Trimmed(std::string s)
{
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

// A table with one field of every type.
inline const FIELD4INFO kAllTypes[] = {
    {"NAME", 'C', 10, 0}, {"AMOUNT", 'N', 8, 2}, {"COUNT", 'N', 6, 0}, {"DUE", 'D', 8, 0},
    {"DONE", 'L', 1, 0},  {"NOTES", 'M', 10, 0}, {nullptr, 0, 0, 0},
};
