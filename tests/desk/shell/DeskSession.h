// A desk session for tests: the login answered by script, and a private bus and configuration
// folder so that the real user's are never touched.
#pragma once

#include "CBSync.h"
#include "CLoginDlg.h"
#include "TestSupport.h"

#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

// Answers the login dialog once it runs: the id and password typed and OK pressed, or Cancel.
inline void AnswerLogin(const QString& id, const QString& password, bool ok = true)
{
    QTimer::singleShot(0, [=] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<CLoginDlg*>(w);
            if (!dialog || !dialog->isVisible())
                continue;
            dialog->SetDlgItemText(IDC_LOGIN_TECHID, id);
            dialog->SetDlgItemText(IDC_LOGIN_PASSWORD, password);
            ok ? dialog->accept() : dialog->reject();
            return;
        }
        ADD_FAILURE() << "no login dialog";
    });
}

// Sets an environment variable for the life of the object.
class ScopedEnv
{
public:
    ScopedEnv(const char* name, const std::string& value) : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_old = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() { m_old ? ::setenv(m_name, m_old->c_str(), 1) : ::unsetenv(m_name); }

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

// A private bus folder and configuration folder, so the real user's are never used.
struct PrivateSession
{
    qvtest::TempDir home;
    ScopedEnv runtime {"XDG_RUNTIME_DIR", (home / "run").string()};
    ScopedEnv config {"XDG_CONFIG_HOME", (home / "config").string()};
    PrivateSession()
    {
        std::filesystem::create_directories(home / "run");
        std::filesystem::permissions(home / "run", std::filesystem::perms::owner_all);
        std::filesystem::create_directories(home / "config");
    }
};

// Sets the open-ticket counts by priority of an assignment record, adding the record first
// when the counter table has none yet; true on success.
inline bool SetAssignCounts(int type, const std::string& key, const int values[5])
{
    if (g_CBSync().SeekAssignRecord(type, key) != 1)
        g_CBSync().AddAssignRecord(type, key);
    return g_CBSync().SetPrioCounts(type, key, values) == 0;
}
