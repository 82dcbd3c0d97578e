// Where view files are reached, on the demo directory: names from the profile's view tree and
// from view records never lead out of the VIEWS folder, and the paths written and shown are host
// paths under the data directory.
#include "CBPROFIL.h"
#include "CViewDefFile.h"
#include "DataTestUtil.h"
#include "DemoDirectory.h"
#include "FixedText.h"
#include "SystemSettings.h"
#include "TechProfile.h"
#include "ViewFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace fs = std::filesystem;

namespace {

std::string Refusal(const std::string& name)
{
    return "The file name \"" + name
        + "\" was refused.\n\nA name stored in the data files may not contain \"\\\", \"/\" or "
          "\"..\", nor begin with a drive.";
}

class ViewPathsTest : public ::testing::Test
{
protected:
    DataEnvironment env;
    fs::path data = env.dir.path() / "demo";
    ViewFileServices previousServices;

    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(CreateDemoDirectory(data.string(), error)) << error;
        previousServices = SetViewFileServices({});
        InstallViewFileServices();
        std::snprintf(g_szCurTechID, sizeof g_szCurTechID, "%s", "ADM");
        EnsureTechProfile();
    }
    void TearDown() override
    {
        SetViewFileServices(previousServices);
        FreeViewTreeEntries();
        g_szCurTechID[0] = '\0';
    }

    std::vector<std::string> BoxTexts()
    {
        std::vector<std::string> texts;
        for (const auto& box : env.boxes)
            texts.push_back(box.text);
        env.boxes.clear();
        return texts;
    }

    // A view file that a read would take its name from.
    static void WriteView(const fs::path& file, const char* name)
    {
        ViewDefPtr view = CViewFilter::NewViewDef();
        view->cFormat = kViewFormat;
        std::strcpy(view->szName, name);
        fs::create_directories(file.parent_path());
        qvtest::WriteFile(file,
                          std::string(reinterpret_cast<const char*>(view.get()), kViewDefSize));
    }
};

TEST_F(ViewPathsTest, ViewTreeEntriesThatLeaveTheViewsFolderAreRefusedAndNothingIsRead)
{
    // Where each name would lead, a view file that a read would take its name from.
    const fs::path outside = env.dir.path() / "outside.VEW";
    const fs::path sub = data / "VIEWS" / "SUB" / "ADM500.VEW";
    const struct
    {
        std::string name;
        fs::path target;
    } cases[] = {
        {"../x", data / "x"},
        {"../../outside.VEW", outside},
        {"..\\..\\outside.VEW", outside},
        {"SUB/ADM500.VEW", sub},
        {"SUB\\ADM500.VEW", sub},
        {"/SUB/ADM500.VEW", sub},
        {"C:ADM500.VEW", data / "VIEWS" / "C:ADM500.VEW"},
    };
    g_pViewList = std::make_unique<ViewTreeList>();
    auto folder = std::make_unique<ViewTreeEntry>();
    folder->cKind = 'F';
    folder->nNumber = 2;
    g_pViewList->push_back(std::move(folder));
    for (const auto& c : cases) {
        WriteView(c.target, "Read from outside");
        auto entry = std::make_unique<ViewTreeEntry>();
        entry->cKind = 'V';
        entry->cScope = 'P';
        entry->nLevel = 2;
        qv::data::CopyField(entry->szFileName, c.name);
        g_pViewList->push_back(std::move(entry));
    }
    // The entries come from the stored profile, as the desk finds them at start.
    CBPROFIL profil;
    ASSERT_EQ(profil.SaveCurrent(), 1);
    FreeViewTreeEntries();
    ASSERT_EQ(profil.OpenOrCreate(), 1);
    ASSERT_EQ(profil.Load("ADM"), 1);
    ASSERT_EQ(g_pViewList->size(), std::size(cases) + 1);

    profil.RefreshFolder(2);
    std::vector<std::string> refusals;
    for (const auto& c : cases) {
        const auto entry = std::find_if(g_pViewList->begin(), g_pViewList->end(), [&](auto& e) {
            return FixedText(e->szFileName) == c.name;
        });
        ASSERT_NE(entry, g_pViewList->end()) << c.name;
        EXPECT_STREQ((*entry)->szName, "") << c.name;
        refusals.push_back(Refusal(c.name));
    }
    EXPECT_EQ(BoxTexts(), refusals);

    // Opening such a view neither reads the file nor writes a standard view in its place.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(c.target);
        ViewDefPtr view = CViewFilter::NewViewDef();
        EXPECT_EQ(CViewDefFile().LoadView(view.get(), c.name.c_str(), 901), 0);
        EXPECT_FALSE(fs::exists(c.target));
        EXPECT_EQ(BoxTexts(), std::vector<std::string> {Refusal(c.name)});
    }
}

TEST_F(ViewPathsTest, AViewRecordOrPrefixThatLeavesTheViewsFolderWritesNothing)
{
    ViewDefPtr view = CViewFilter::NewViewDef();
    CViewDefFile().BuildStandardView(view.get(), 901);
    std::strcpy(view->szFileName, "../../ADM901.VEW");
    EXPECT_EQ(CViewDefFile().WriteViewFile(view.get()), 0);
    EXPECT_FALSE(fs::exists(env.dir.path() / "ADM901.VEW"));
    EXPECT_EQ(BoxTexts(), std::vector<std::string> {Refusal("../../ADM901.VEW")});

    // A technician prefix that holds a folder: refused once, no standard view written for it,
    // and a tree of the three folders with none of its own views, only the demo's global ones.
    CBPROFIL profil;
    profil.BuildViewTree("../");
    EXPECT_EQ(BoxTexts(), std::vector<std::string> {Refusal("../")});
    for (int n = 900; n <= 906; ++n)
        EXPECT_FALSE(fs::exists(data / (std::to_string(n) + ".VEW"))) << n;
    ASSERT_TRUE(g_pViewList);
    std::vector<std::string> tree;
    for (const auto& e : *g_pViewList)
        tree.push_back(e->cKind == 'F' ? std::string(FixedText(e->szName))
                                       : std::string(1, e->cScope) + std::string(FixedText(e->szFileName)));
    EXPECT_EQ(tree, (std::vector<std::string> {"Standard Views", "Personal Views", "Global Views",
                                               "G~~~001.VEW", "G~~~002.VEW"}));
}

TEST_F(ViewPathsTest, ViewFilesAreWrittenAndNamedByTheirHostPaths)
{
    // The folder as a copied server has it, and the data directory as a stored setting may
    // give it.
    fs::rename(data / "VIEWS", data / "Views");
    DataEnvironment::SetFolder(g_szDataDir, data.string() + "\\");
    const fs::path views = data / "Views";

    ViewDefPtr view = CViewFilter::NewViewDef();
    CViewDefFile().BuildStandardView(view.get(), 901);
    std::strcpy(view->szFileName, "ADM100.VEW");
    ASSERT_EQ(CViewDefFile().WriteViewFile(view.get()), 1);
    EXPECT_TRUE(fs::is_regular_file(views / "ADM100.VEW"));
    EXPECT_EQ(ViewFilePath("adm100.vew"), (views / "ADM100.VEW").string());

    fs::create_directories(views / "ADM101.VEW");
    std::strcpy(view->szFileName, "ADM101.VEW");
    EXPECT_EQ(CViewDefFile().WriteViewFile(view.get()), 0);
    EXPECT_EQ(CViewDefFile().ReadViewFile(view.get(), "ADM102.VEW"), 0);
    EXPECT_EQ(CViewDefFile().LoadView(view.get(), "ADM103.VEW", -2), 0);
    EXPECT_EQ(BoxTexts(),
              (std::vector<std::string> {
                  "Could not create " + (views / "ADM101.VEW").string(),
                  "Could not open " + (views / "ADM102.VEW").string(),
                  "Could not open " + (views / "ADM103.VEW").string(),
              }));
}

} // namespace
