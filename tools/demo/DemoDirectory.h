// The demo data directory that `make run` starts the desk program on, and that the tests start
// from: a new data directory with a few technicians, locations, users and tickets, and the
// counter table built from them, and the print templates of tickets and users named as the
// settings block's defaults.
#pragma once

#include <functional>
#include <string>

struct TechProfile;

// The demo's technicians: ADM (the supervisor, empty password), JD and MS (password "demo").
inline constexpr const char* kDemoPassword = "demo";

// Creates the demo directory `dir`; false, with the reason in `error`, when it could not. The
// data folders point at `dir` afterwards and every table is closed.
bool CreateDemoDirectory(const std::string& dir, std::string& error);

// The default audit configuration and two users' audit files in the QVAUDIT folder of `dir`;
// false when a file cannot be written.
bool WriteDemoAudits(const std::string& dir);
// Notes, the attachment of the first ticket and help requests (names their folder in the
// settings block, written after).
bool WriteDemoShelves(const std::string& dir);
extern const char kDemoAttachment[];
// The descriptions of the Options dialog's page groups in the Docs folder of `dir`.
bool WriteDemoOptionDocs(const std::string& dir);
// Jane Doe's profile as her first login makes it, with preferences of her own; needs the
// technicians and the settings block in place.
bool WriteDemoPreferences();
// Changes a technician's profile and stores it as My Preferences does; a technician without one
// gets the profile the first login makes first. Needs the data folders set; the run's own
// technician, profile and view tree stay as they were.
bool EditTechProfile(const char* techId, const std::function<void(TechProfile&)>& edit);

// Switches e-mail on in the technician's profile, with an SMTP server on this machine and the
// technician's own address as the sender (no POP3 mailbox); false when the profile cannot be
// written.
bool WriteDemoMailProfile(const char* techId, const char* author, const char* address);

// Equipment items assigned to demo users and a location, with their components, their makers as
// vendors and their history; needs the users, the locations and the shelves in place.
bool WriteDemoEquipment();
// The User dialog's demo content: its pages switched on, user-defined-field labels, products and
// a header picture; needs the users in place.
bool WriteDemoUserDetails(const std::string& dir);
// The Location dialog's demo content: its pages and map switched on, user-defined-field labels and
// the head office's details; needs the locations in place.
bool WriteDemoLocationDetails(const std::string& dir);
