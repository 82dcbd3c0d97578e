// The call of the day as steps 1 and 2 know it: the caller, what JD types and what the spell
// editor makes of it, and the tickets on file.
#pragma once

#include <QString>

#include <functional>
#include <set>
#include <string>

struct CTicketRecord;

namespace thecall {

// Ann Baker, user 000001 at HQ, as JD hears her name on the phone.
inline const QString kCallerByEar = QStringLiteral("Anne Backer");
inline constexpr char kCaller[] = "Ann Baker";
inline constexpr char kCallerNumber[] = "000001";
inline constexpr char kCallerLocation[] = "HQ";
inline constexpr char kCallerItem[] = "PC-0001"; // her desktop in the demo's equipment
// The problem as typed, with one misspelt word, and as the spell editor's correction leaves it.
inline const QString kProblemTyped
    = QStringLiteral("Monitor flickers and the scren goes dark after lunch.");
inline const QString kMisspelt = QStringLiteral("scren");
inline const QString kCorrection = QStringLiteral("screen");
inline constexpr char kProblem[] = "Monitor flickers and the screen goes dark after lunch.";

// The numbers of the tickets on file (deleted ones left out) that `keep` keeps.
std::set<std::string> TicketsOnFile(const std::function<bool(const CTicketRecord&)>& keep);

} // namespace thecall
