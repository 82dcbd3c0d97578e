// Mail handed to the desktop's mail client instead of SMTP, for a whole run of the desk program
// started with "usemapi": the message becomes a mailto: URL given to xdg-email, and the client
// shows its own send window.
#pragma once

#include "MailMessage.h"
#include "TechMailSettings.h"

#include <QStringList>
#include <QUrl>
#include <string>
#include <vector>

class CMapiMailer
{
public:
    // Error states.
    static constexpr int kNoError = 0;
    static constexpr int kNoMailClient = 1; // the desktop's mail client could not be started

    // The last error state, then cleared.
    int TakeError();
    // Every ";"-separated piece becomes a recipient; empty pieces are skipped.
    void AddRecipients(const std::string& list);
    void SetSubject(const std::string& text) { m_strSubject = text; }
    void SetNoteText(const std::string& text) { m_strNoteText = text; }

    // The mailto: URL of the message; every part is percent-encoded, so no recipient or text
    // can add fields (an attachment, a header) of its own.
    QUrl MailtoUrl() const;
    // Starts the desktop's mail client with the message; a client that cannot be started is
    // reported to the user. 1 when it started.
    int Send();

private:
    std::vector<std::string> m_recipients;
    std::string m_strSubject;
    std::string m_strNoteText;
    int m_nError = kNoError;
};

// Hands `message` (its To list, subject and body) or, without one, the address text (may be
// empty) to the mail client. 1 in every case: failures are shown, not returned.
int SendMailThroughMapi(const MailMessage* message, const std::string& address);

// The start-up's choice for the run, from the words of the command line after the program: a
// first word "usemapi" sends every message through the mail client (and enables mail); any
// other start sends over SMTP.
void ApplyMapiCommandLine(TechMailSettings& settings, const QStringList& arguments);
