/*
 * Holds the one message handler of the data layer and hands each message to it; without one the
 * text goes to standard error and the answer is 1.
 */
#include "DataMessages.h"

#include <cstdio>

namespace {

qv::data::MessageHandler& Handler()
{
    // Built on first use, so a message sent during static initialization still finds a constructed
    // object.
    static qv::data::MessageHandler handler;
    return handler;
}

} // namespace

qv::data::MessageHandler qv::data::SetMessageHandler(MessageHandler handler)
{
    MessageHandler previous = std::move(Handler());
    Handler() = std::move(handler);
    return previous;
}

int DataMessageBox(const std::string& text, unsigned type, const std::string& caption)
{
    if (const auto& handler = Handler())
        return handler(text, caption, type);
    std::fprintf(stderr, "%s%s%s\n", caption.c_str(), caption.empty() ? "" : ": ", text.c_str());
    return 1;
}
