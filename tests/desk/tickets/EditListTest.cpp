// Editing a classification pick list: loading, the counter, Apply, and the write that replaces
// only this list in ISHDR.FLE, keeps what other programs wrote and tells every desk.
#include "CEditListCtrl.h"
#include "CEditListDlg.h"
#include "CSettingsFile.h"
#include "Screenshot.h"
#include "SystemSettings.h"
#include "TestSupport.h"
#include "TicketDlgFixture.h"

#include <QPushButton>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// The tests edit one pick list in the dialog and then read the settings file's raw bytes at these
// offsets, since the bytes show whether the neighbouring lists survived the save. SetUp writes a
// known file and clears the update marks of two desks. Open loads the list of one kind, the tests
// change it through List() and call OnOK, OnApply or OnCancel, and Entry picks single slots out of
// the file. Memory and file are separate copies of the settings, and several tests depend on
// telling them apart.
constexpr size_t kCategories = 54504, kProducts = 69804, kResCodes = 85104, kSymptoms = 100404;

class EditListTest : public TicketDlgFixture
{
protected:
    void SetUp() override
    {
        TicketDlgFixture::SetUp();
        std::memset(g_SystemSettings.aszCategories, 0, sizeof g_SystemSettings.aszCategories);
        std::memset(g_SystemSettings.aszProducts, 0, sizeof g_SystemSettings.aszProducts);
        std::memset(g_SystemSettings.aszResolutionCodes, 0,
                    sizeof g_SystemSettings.aszResolutionCodes);
        std::memset(g_SystemSettings.aszSymptoms, 0, sizeof g_SystemSettings.aszSymptoms);
        // The other lists get an entry each, so a save that spills into a neighbour or blanks it
        // can be seen.
        std::strcpy(g_SystemSettings.aszProducts[0], "Printer");
        std::strcpy(g_SystemSettings.aszSymptoms[0], "Jams");
        std::strcpy(g_SystemSettings.aszResolutionCodes[0], "Fixed");
        std::strcpy(g_SystemSettings.aszResolutionCodes[1], "Replaced");
        ASSERT_EQ(g_SettingsFile().Write(), 1);
        // The marks start at 0, so a 1 found after a save proves that the save set it.
        for (const char* tech : {"JD", "AL"})
            ASSERT_EQ(g_CBSync().SetHeaderUpdated(tech, 0), 1);
    }

    static std::unique_ptr<CEditListDlg> Open(int kind, const char* title = "Categories")
    {
        auto dlg = std::make_unique<CEditListDlg>();
        dlg->m_strTitle = QString::fromLatin1(title);
        // Kind and title have to be in place before InitDialog, which loads the list they select.
        dlg->m_nKind = kind;
        dlg->InitDialog();
        return dlg;
    }
    static std::string FileBytes() { return qvtest::ReadFile(CSettingsFile::FilePath()); }
    // Entry n of the list at `offset` as the file holds it.
    static std::string Entry(const std::string& file, size_t offset, int n)
    {
        // A slot is 51 bytes, 50 characters and a zero, and 300 slots make 15300 bytes: 54504 +
        // 15300 = 69804, where the products start. Product 2 lies at 69804 + 102 = 69906. The copy
        // stops at the first zero byte, so a blank slot gives "".
        return std::string(file.c_str() + offset + 51 * n);
    }
    // Another program changes one entry of the file while the dialog is open.
    static void ChangeInAnotherProcess(size_t offset, const char* text)
    {
        const std::string path = CSettingsFile::FilePath();
        // A real second process changes the file but not this one's memory, so g_SystemSettings
        // keeps the old entry as it would on another desk.
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            const int fd = ::open(path.c_str(), O_WRONLY);
            // The whole zero-filled slot is written, so no tail of a longer old entry remains, and
            // copying at most 50 characters keeps the last byte zero.
            char entry[51] = {};
            std::strncpy(entry, text, 50);
            const bool ok = fd >= 0 && ::pwrite(fd, entry, sizeof entry, offset) == 51;
            // _exit skips the destructors and exit handlers copied from the parent, which must not
            // run a second time in the child.
            _exit(ok ? 0 : 1);
        }
        int status = 0;
        // Waiting here guarantees that the other write is finished before the dialog saves.
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
};

TEST_F(EditListTest, AFullListRoundTripsAndKeepsWhatOthersWroteMeanwhile)
{
    for (int i = 0; i < 300; ++i)
        std::snprintf(g_SystemSettings.aszCategories[i], 51, "Category %03d", i);
    ASSERT_EQ(g_SettingsFile().Write(), 1);
    auto dlg = Open(kEditCategories);
    EXPECT_EQ(dlg->List().Items().size(), 300);
    EXPECT_EQ(dlg->List().Title(), QStringLiteral("Categories"));
    EXPECT_EQ(dlg->GetDlgItemText(CEditListDlg::IDC_MAXIMUM), QStringLiteral("300"));
    // The counter reads free slots first, then used ones: a full list gives 0 / 300, two entries
    // give 298 / 2.
    EXPECT_EQ(dlg->GetDlgItemText(CEditListDlg::IDC_COUNTER), QStringLiteral("0 / 300"));
    qvtest::SaveScreenshot(dlg.get(), QStringLiteral("EditListDlg"));

    // Memory still holds "Jams" in this slot. A save that wrote the whole block from memory would
    // bring it back over "Noise".
    ChangeInAnotherProcess(kSymptoms, "Noise");
    dlg->OnOK();
    EXPECT_EQ(dlg->ModalResult(), IDOK);
    const std::string file = FileBytes();
    // First, middle and last slot; the prefix restores the zero padding, so 0 becomes "Category
    // 000".
    for (int i : {0, 150, 299})
        EXPECT_EQ(Entry(file, kCategories, i), "Category " + std::string(i < 10 ? "00" : "")
                                                     + std::to_string(i));
    EXPECT_EQ(Entry(file, kProducts, 0), "Printer");
    EXPECT_EQ(Entry(file, kSymptoms, 0), "Noise");
    // Every desk reads the block again, this one too.
    for (const char* tech : {"JD", "AL"})
        EXPECT_EQ(g_CBSync().IsHeaderUpdated(tech), 1) << tech;
}

TEST_F(EditListTest, EditsAreStoredInTheirOrderCutToFiftyCharacters)
{
    const std::string longText(51, 'r');
    auto dlg = Open(kEditResCodes, "Resolution Codes");
    EXPECT_EQ(dlg->List().Items(), (QStringList {QStringLiteral("Fixed"), QStringLiteral("Replaced")}));
    EXPECT_EQ(dlg->GetDlgItemText(CEditListDlg::IDC_COUNTER), QStringLiteral("298 / 2"));
    // Row 2 is one past the two loaded entries, so committing text there appends a third. It has
    // 51 characters, one more than a slot can hold.
    dlg->List().CommitEdit(2, QString::fromStdString(longText));
    // Moving row 1 up puts "Replaced" before "Fixed"; the file must show the new order.
    dlg->List().SetCurrentRow(1);
    dlg->List().OnMoveUp();
    EXPECT_EQ(dlg->GetDlgItemText(CEditListDlg::IDC_COUNTER), QStringLiteral("297 / 3"));
    dlg->OnOK();
    const std::string file = FileBytes();
    EXPECT_EQ(Entry(file, kResCodes, 0), "Replaced");
    EXPECT_EQ(Entry(file, kResCodes, 1), "Fixed");
    EXPECT_EQ(Entry(file, kResCodes, 2), longText.substr(0, 50));
    EXPECT_EQ(Entry(file, kResCodes, 3), "");
    // The list after it in the block is untouched.
    EXPECT_EQ(Entry(file, kSymptoms, 0), "Jams");
    EXPECT_EQ(Entry(file, kProducts, 0), "Printer");
}

TEST_F(EditListTest, DeletingEveryEntryLeavesTheListEmpty)
{
    auto dlg = Open(kEditProducts, "Products");
    dlg->List().SetCurrentRow(0);
    dlg->List().OnDelete();
    EXPECT_TRUE(dlg->List().Items().isEmpty());
    dlg->OnOK();
    EXPECT_EQ(Entry(FileBytes(), kProducts, 0), "");
    // The copy in memory has to follow the file, or this desk would go on offering the deleted
    // product.
    EXPECT_EQ(g_SystemSettings.aszProducts[0][0], '\0');
}

TEST_F(EditListTest, ApplyWritesAndStaysOpenAndCancelKeepsWhatWasApplied)
{
    auto dlg = Open(kEditSymptoms, "Symptoms");
    auto* apply = dlg->Item<QPushButton>(CEditListDlg::IDC_APPLY);
    // Apply is already enabled on opening, before anything was changed.
    EXPECT_TRUE(apply->isEnabled());
    dlg->List().CommitEdit(1, QStringLiteral("Smoke"));
    dlg->OnApply();
    EXPECT_FALSE(apply->isEnabled());
    EXPECT_FALSE(dlg->IsEnded());
    // The next change enables it again.
    dlg->List().CommitEdit(2, QStringLiteral("Not applied"));
    EXPECT_TRUE(apply->isEnabled());
    // Cancel drops just the change made after Apply: slot 1 is already in the file, slot 2 never
    // gets there.
    dlg->OnCancel();
    const std::string file = FileBytes();
    EXPECT_EQ(Entry(file, kSymptoms, 1), "Smoke");
    EXPECT_EQ(Entry(file, kSymptoms, 2), "");
}

TEST_F(EditListTest, AFailedWriteKeepsTheDialogOpenWithAMessage)
{
    auto dlg = Open(kEditCategories);
    dlg->List().CommitEdit(0, QStringLiteral("Network"));
    // A folder where the file should be cannot be written.
    const std::string path = CSettingsFile::FilePath();
    fs::remove(path);
    fs::create_directory(path);
    // Earlier boxes are dropped so that the count of one below belongs to this save.
    env.boxes.clear();
    dlg->OnOK();
    EXPECT_FALSE(dlg->IsEnded());
    ASSERT_EQ(env.boxes.size(), 1u);
    EXPECT_EQ(env.boxes[0].text, "Unable to save the settings to " + path + ".");
    // The edit is still in the list, so the user can try again without typing it anew.
    EXPECT_EQ(dlg->List().Items(), QStringList {QStringLiteral("Network")});
    fs::remove(path);
}

TEST_F(EditListTest, AnUnknownKindShowsNothingAndSavesNothing)
{
    const std::string before = FileBytes();
    // With no list behind the kind, SaveList reports 0 and OnOK treats that as a failed save, so
    // the dialog stays open.
    auto dlg = Open(4);
    EXPECT_TRUE(dlg->List().Items().isEmpty());
    EXPECT_EQ(dlg->SaveList(), 0);
    dlg->OnOK();
    EXPECT_FALSE(dlg->IsEnded());
    EXPECT_EQ(FileBytes(), before);
}

} // namespace
