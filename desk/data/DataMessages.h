// Messages of the data layer reach the user through the program's message-box function; the
// layer itself has no windows. A program with windows installs a handler that shows a box,
// tests install a recorder, and without a handler the text goes to standard error.
#pragma once

#include <functional>
#include <string>

namespace qv::data {

// Box types as the message-box function takes them.
inline constexpr unsigned kBoxOk = 0x0;
inline constexpr unsigned kBoxError = 0x10;
inline constexpr unsigned kBoxInformation = 0x40;
inline constexpr unsigned kBoxYesNo = 0x4;
inline constexpr unsigned kBoxRetryCancel = 0x5;
inline constexpr unsigned kBoxWarning = 0x30;
inline constexpr unsigned kBoxQuestion = 0x20;

// Answers as the message-box function returns them.
inline constexpr int kAnswerOk = 1;
inline constexpr int kAnswerCancel = 2;
inline constexpr int kAnswerRetry = 4;
inline constexpr int kAnswerYes = 6;
inline constexpr int kAnswerNo = 7;

// text, caption (empty: the program's own) and box type; returns the answer (1 for OK).
using MessageHandler
    = std::function<int(const std::string& text, const std::string& caption, unsigned type)>;

// Installs a handler and returns the one it replaces.
MessageHandler SetMessageHandler(MessageHandler handler);

} // namespace qv::data

// Shows a message of the data layer (text in Windows-1252).
int DataMessageBox(const std::string& text, unsigned type = qv::data::kBoxOk,
                   const std::string& caption = {});
