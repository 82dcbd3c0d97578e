// Renamed and moved solution-tree items carried into the tickets of a real CBTICK table: only
// the four classification fields of matching tickets change, the later item wins, and deleted
// tickets stay as they are.
#include "TreeReclassify.h"
#include "CBKB.h"
#include "CBTick.h"
#include "SyncTestUtil.h"
#include "TableSchemas.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Names = std::array<const char*, 4>;

// An item as loaded (`was`) and as edited (`now`).
struct Edit
{
    // The level runs from 0 for a category to 3 for a resolution code and goes straight into the
    // item's nLevel, so it must agree with the number of names given.
    int level;
    // Names left out of the braces are null pointers, which Items() turns into empty strings. An
    // item with no `was` names at all therefore looks like one that was never loaded.
    Names was;
    Names now;
};

struct Ticket
{
    Names names;
    bool deleted = false;
};

struct Case
{
    const char* name;
    std::vector<Edit> edits;
    std::vector<Ticket> tickets;
    std::vector<std::string> expected; // each live ticket "cat/prod/sym/res" in record order
    // Counts tickets rewritten, not items edited or fields changed. Renaming the category touches
    // four items of the tree but gives 3, for the three live tickets under it.
    long changed;
};

// The tree used by most cases, each item unchanged.
std::vector<Edit> Unchanged()
{
    return {
        {0, {"Hardware"}, {"Hardware"}},
        {1, {"Hardware", "Printer"}, {"Hardware", "Printer"}},
        {2, {"Hardware", "Printer", "Jam"}, {"Hardware", "Printer", "Jam"}},
        {1, {"Hardware", "Monitor"}, {"Hardware", "Monitor"}},
        {0, {"Peripherals"}, {"Peripherals"}},
    };
}

// Works on its own copy, so calls can be nested to edit several items. `now` replaces all four
// names: a caller who wants to change only the symptom must repeat the category and product, or
// they turn empty.
std::vector<Edit> With(std::vector<Edit> edits, size_t index, Names now)
{
    edits[index].now = now;
    return edits;
}

// The edits with every item under the category Hardware moved to `category`.
std::vector<Edit> WithHardwareAs(std::vector<Edit> edits, const char* category)
{
    // The choice goes by the loaded name, so items whose other names With() has already edited are
    // still found. Each item passed in needs a loaded category, because a std::string cannot be
    // built from a null pointer.
    for (Edit& e : edits)
        if (std::string(e.was[0]) == "Hardware")
            e.now[0] = category;
    return edits;
}

// The first three lie under Hardware at different depths. The others are near misses: a category
// differing only in case, the same product under another category, and a deleted ticket that would
// match otherwise. A renamed Hardware thus changes exactly three.
const std::vector<Ticket> kTickets = {
    {{"Hardware", "Printer", "Jam", "Cleaned"}},
    {{"Hardware", "Monitor"}},
    {{"Hardware"}},
    {{"hardware", "Printer"}},
    {{"Network", "Printer"}},
    {{"Hardware", "Printer"}, true},
};

// The fixture writes and reads the table through CODE4 objects of its own, while the code under
// test goes through g_CBTick(). Tests close g_CBTick() before reading back, so that the comparison
// is with what reached the files.
class TreeReclassifyTest : public ::testing::Test
{
protected:
    SyncEnvironment env;

    // Runs before the fixture's members are destroyed, so the shared table is closed while env
    // still exists.
    void TearDown() override { g_CBTick().CloseTable(); }

    // A new CBTICK holding `tickets`, in place of any table an earlier run left.
    void NewTickets(const std::vector<Ticket>& tickets)
    {
        // The table must be closed before its files are removed and made again under the same
        // path.
        g_CBTick().CloseTable();
        // Comparing the stem alone takes in the files beside the table too, whatever their
        // extensions, so no old index is left to meet a new table.
        for (const auto& entry : std::filesystem::directory_iterator(env.dir.path()))
            if (entry.path().stem() == "CBTICK" || entry.path().stem() == "cbtick")
                std::filesystem::remove(entry.path());
        ASSERT_EQ(CreateCBTICK((env.dir / "CBTICK").c_str()), 1);
        AddTickets(tickets);
    }

    // Tickets are numbered from 1 in the order given. In a newly created table that is also the
    // record number, which is what lets a test lock "ticket 5" by record.
    void AddTickets(const std::vector<Ticket>& tickets)
    {
        CODE4 c4;
        DATA4* d4 = d4open(&c4, (env.dir / "CBTICK").c_str());
        ASSERT_NE(d4, nullptr);
        int number = 1;
        for (const Ticket& t : tickets) {
            // Blanking after d4appendStart clears what the record buffer held before, so fields
            // not assigned here, such as the dates, do not carry over from the previous ticket.
            d4appendStart(d4, 0);
            d4blank(d4);
            f4assign(d4field(d4, "TICKETNR"), std::to_string(number++).c_str());
            f4assign(d4field(d4, "STATUS"), "O");
            const char* fields[] = {"CATEGORY", "PRODUCT", "SYMPTOM", "RES_CODE"};
            for (int level = 0; level < 4; ++level)
                f4assign(d4field(d4, fields[level]), t.names[level] ? t.names[level] : "");
            ASSERT_EQ(d4append(d4), 0);
            // The mark goes on the record just appended, which is still the current one. The
            // record stays in the table, and the flush after the loop writes the last mark out.
            if (t.deleted)
                d4delete(d4);
        }
        d4flush(d4);
        d4unlock(d4);
        d4close(d4);
    }

    // Every ticket as "cat/prod/sym/res", deleted ones marked with a leading "*", and each
    // ticket's other fields, which must not change.
    std::vector<std::string> Tickets(std::vector<std::string>* others = nullptr)
    {
        CODE4 c4;
        DATA4* d4 = d4open(&c4, (env.dir / "CBTICK").c_str());
        std::vector<std::string> out;
        // No tag is selected, so the walk follows record numbers and meets deleted tickets as
        // well. d4skip returns a nonzero code past the last record, which ends the loop.
        for (int rc = d4top(d4); rc == 0; rc = d4skip(d4, 1)) {
            std::string text = d4deleted(d4) ? "*" : "";
            const char* fields[] = {"CATEGORY", "PRODUCT", "SYMPTOM", "RES_CODE"};
            for (int level = 0; level < 4; ++level) {
                std::string value = f4str(d4field(d4, fields[level]));
                // Fields come back padded with spaces. For a blank field find_last_not_of gives
                // npos, and npos + 1 wraps to 0, so the whole value is erased; "Jam" with padding
                // gives 2 + 1 and keeps three characters.
                value.erase(value.find_last_not_of(' ') + 1);
                // Three separators are written even when the names are empty, so a ticket with a
                // category alone reads "Hardware///".
                text += value + (level < 3 ? "/" : "");
            }
            out.push_back(text);
            if (others) {
                std::string rest;
                for (const char* f : {"TICKETNR", "STATUS", "ESCDATE", "ESCTIME", "DATE_IN"})
                    rest += std::string(f4str(d4field(d4, f))) + "|";
                others->push_back(rest);
            }
        }
        d4close(d4);
        return out;
    }

    // Builds the items as the editor would hold them: `was` becomes the loaded names that tickets
    // are matched on, `now` the current names they take over.
    static TreeItemList Items(const std::vector<Edit>& edits)
    {
        TreeItemList items;
        for (const Edit& e : edits) {
            auto item = std::make_unique<SolutionTreeItem>();
            item->nLevel = static_cast<int8_t>(e.level);
            for (int level = 0; level < 4; ++level) {
                std::snprintf(item->szLoadedNames[level], kTreeNameSize, "%s",
                              e.was[level] ? e.was[level] : "");
                item->SetName(level, e.now[level] ? e.now[level] : "");
            }
            items.push_back(std::move(item));
        }
        return items;
    }

    // Reclassifies the tickets against every item of the edits; the number rewritten.
    static long Reclassify(const std::vector<Edit>& edits)
    {
        // The list is held in a local so that it outlives the reclassifier built on it. The full
        // size is passed as the loaded count, so items without loaded names have to be ruled out
        // by their empty names, not by their position.
        const TreeItemList items = Items(edits);
        return ReclassifyTickets(g_CBTick(),
                                 TreeReclassifier(items, static_cast<int>(items.size())));
    }
};

TEST_F(TreeReclassifyTest, MatchingTicketsTakeTheItemsNewNames)
{
    // Indexes given to With() refer to Unchanged(): 1 is Printer, 2 is Jam, 3 is Monitor. Each
    // item carries its whole path, so moving Printer means editing Jam as well. No item reaches
    // the fourth level, which is why "Cleaned" survives each case.
    const Case cases[] = {
        {"nothing renamed changes nothing",
         Unchanged(),
         kTickets,
         {"Hardware/Printer/Jam/Cleaned", "Hardware/Monitor//", "Hardware///", "hardware/Printer//",
          "Network/Printer//", "*Hardware/Printer//"},
         0},
        {"a renamed category reaches every ticket under it, case-sensitively",
         WithHardwareAs(Unchanged(), "HW"),
         kTickets,
         {"HW/Printer/Jam/Cleaned", "HW/Monitor//", "HW///", "hardware/Printer//",
          "Network/Printer//", "*Hardware/Printer//"},
         3},
        {"a product moved to another category moves only its tickets",
         With(With(Unchanged(), 1, {"Peripherals", "Printer"}), 2,
              {"Peripherals", "Printer", "Jam"}),
         kTickets,
         {"Peripherals/Printer/Jam/Cleaned", "Hardware/Monitor//", "Hardware///",
          "hardware/Printer//", "Network/Printer//", "*Hardware/Printer//"},
         1},
        {"a renamed symptom changes the symptom alone",
         With(Unchanged(), 2, {"Hardware", "Printer", "Paper jam"}),
         kTickets,
         {"Hardware/Printer/Paper jam/Cleaned", "Hardware/Monitor//", "Hardware///",
          "hardware/Printer//", "Network/Printer//", "*Hardware/Printer//"},
         1},
        {"the later of two items with the same loaded names wins",
         [] {
             // Together with the unchanged item at index 3, three items now share the loaded names
             // Hardware/Monitor. The last one gives the ticket "Display", and the ticket is
             // counted once.
             auto e = Unchanged();
             e.push_back({1, {"Hardware", "Monitor"}, {"Hardware", "Screen"}});
             e.push_back({1, {"Hardware", "Monitor"}, {"Hardware", "Display"}});
             return e;
         }(),
         kTickets,
         {"Hardware/Printer/Jam/Cleaned", "Hardware/Display//", "Hardware///", "hardware/Printer//",
          "Network/Printer//", "*Hardware/Printer//"},
         1},
        {"a name emptied in the tree leaves the ticket's value",
         With(Unchanged(), 3, {"Hardware", ""}),
         kTickets,
         {"Hardware/Printer/Jam/Cleaned", "Hardware/Monitor//", "Hardware///", "hardware/Printer//",
          "Network/Printer//", "*Hardware/Printer//"},
         0},
        {"items added in the editor take no part",
         [] {
             auto e = Unchanged();
             e.push_back({1, {}, {"Network", "Printer2"}});
             return e;
         }(),
         kTickets,
         {"Hardware/Printer/Jam/Cleaned", "Hardware/Monitor//", "Hardware///", "hardware/Printer//",
          "Network/Printer//", "*Hardware/Printer//"},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(NewTickets(c.tickets));
        // The remaining fields are read before and after the run and compared as they are, padding
        // included, since both sides come from the same reader.
        std::vector<std::string> othersBefore, othersAfter;
        Tickets(&othersBefore);
        EXPECT_EQ(Reclassify(c.edits), c.changed);
        g_CBTick().CloseTable();
        EXPECT_EQ(Tickets(&othersAfter), c.expected);
        EXPECT_EQ(othersAfter, othersBefore) << "only the classification fields change";
    }
}

TEST_F(TreeReclassifyTest, OnlyTheLoadedItemsCount)
{
    ASSERT_EQ(CreateCBTICK((env.dir / "CBTICK").c_str()), 1);
    AddTickets(kTickets);
    // The renamed item lies beyond the loaded count: it was added in the editor.
    const TreeItemList items = Items(With(Unchanged(), 0, {"HW"}));
    // With a count of 0 even the renamed first item is left out. With a count of 1 it alone takes
    // part, and its new category still reaches the three live tickets under Hardware, including
    // those with a product and symptom.
    const TreeReclassifier none(items, 0);
    EXPECT_TRUE(none.Empty());
    EXPECT_EQ(ReclassifyTickets(g_CBTick(), none), 0);
    const TreeReclassifier first(items, 1);
    EXPECT_EQ(ReclassifyTickets(g_CBTick(), first), 3);
}

} // namespace

namespace {

TEST_F(TreeReclassifyTest, TheWalkSeesEveryTicketWhateverOrderIsSelected)
{
    ASSERT_EQ(CreateCBTICK((env.dir / "CBTICK").c_str()), 1);
    AddTickets(kTickets);
    // In category order a renamed category moves its tickets to the end of the order.
    ASSERT_TRUE(g_CBTick().EnsureOpen());
    ASSERT_TRUE(g_CBTick().SelectTag("TCat"));
    // A walk that followed TCat would go on from a rewritten ticket's new place under Zeta and
    // pass over the remaining Hardware tickets. A count of 3 shows that the walk does not depend
    // on the selected order.
    EXPECT_EQ(Reclassify(WithHardwareAs(Unchanged(), "Zeta")), 3);
    EXPECT_EQ(g_CBTick().CurrentTag(), "TCat") << "the caller's order comes back";
    g_CBTick().CloseTable();
    EXPECT_EQ(Tickets(),
              (std::vector<std::string> {"Zeta/Printer/Jam/Cleaned", "Zeta/Monitor//", "Zeta///",
                                         "hardware/Printer//", "Network/Printer//",
                                         "*Hardware/Printer//"}));
}

} // namespace

namespace {

// Entries of `tag` whose key begins with `prefix`, in a fresh open of the table.
long TagEntries(DATA4* d4, const char* tag, const std::string& prefix)
{
    d4tagSelect(d4, d4tag(d4, tag));
    long count = 0;
    // A key shorter than the tag's matches on its leading characters, so d4seek lands on the first
    // entry with the prefix and d4seekNext steps through the rest until one no longer matches.
    for (int rc = d4seek(d4, prefix.c_str()); rc == r4success; rc = d4seekNext(d4, prefix.c_str()))
        ++count;
    return count;
}

TEST_F(TreeReclassifyTest, TheTagsFollowWhetherTheTableIsWholeOrAnotherProgramHoldsATicket)
{
    struct Run
    {
        const char* name;
        long lockedTicket; // held by another open of the table; 0 for none
    };
    // Ticket 5 is Network/Printer, which no item matches. Its lock stands in the way of taking the
    // whole table but not of any ticket to be rewritten, so both runs must give the same result.
    const Run runs[] = {
        {"the whole table at once", 0},
        {"one ticket at a time", 5}, // a ticket the edit does not change
    };
    for (const Run& run : runs) {
        SCOPED_TRACE(run.name);
        ASSERT_NO_FATAL_FAILURE(NewTickets(kTickets));
        CODE4 other;
        DATA4* desk = d4open(&other, (env.dir / "CBTICK").c_str());
        ASSERT_NE(desk, nullptr);
        if (run.lockedTicket) {
            ASSERT_EQ(d4lock(desk, run.lockedTicket), r4success);
        }
        // A program keeping the records read ahead, as a ticket list does.
        d4refresh(desk);
        ASSERT_EQ(d4go(desk, 1), 0);

        // Product and category change in the same run. The first ticket gets both new names in one
        // rewrite, so the count stays at 3.
        const auto edits = With(With(Unchanged(), 1, {"Hardware", "Printers"}), 2,
                                {"Hardware", "Printers", "Jam"});
        EXPECT_EQ(Reclassify(WithHardwareAs(edits, "HW")), 3);
        g_CBTick().CloseTable();
        EXPECT_EQ(Tickets(),
                  (std::vector<std::string> {"HW/Printers/Jam/Cleaned", "HW/Monitor//", "HW///",
                                             "hardware/Printer//", "Network/Printer//",
                                             "*Hardware/Printer//"}));

        d4refresh(desk);
        ASSERT_EQ(d4go(desk, 1), 0);
        // The field is padded, so comparing three characters with the space shows that the value
        // is HW and not merely something that begins with it.
        EXPECT_EQ(std::string(f4str(d4field(desk, "CATEGORY"))).substr(0, 3), "HW ")
            << "the other program reads the ticket again";
        d4unlock(desk);
        code4close(&other);

        CODE4 fresh;
        DATA4* d4 = d4open(&fresh, (env.dir / "CBTICK").c_str());
        ASSERT_NE(d4, nullptr);
        struct Key
        {
            const char* tag;
            const char* prefix;
            long entries;
        };
        // The trailing space in "Printer " keeps "Printers" out. Its two entries are tickets 4 and
        // 5; the deleted ticket 6 still holds Hardware/Printer but is counted neither there nor
        // under "Hardware".
        const Key keys[] = {
            {"TCat", "HW ", 3},        {"TCat", "Hardware", 0},  {"TCat", "Network", 1},
            {"TProd", "Printers", 1},  {"TProd", "Printer ", 2}, {"TProd", "Monitor", 1},
        };
        for (const Key& k : keys)
            EXPECT_EQ(TagEntries(d4, k.tag, k.prefix), k.entries) << k.tag << " " << k.prefix;
        code4close(&fresh);
    }
}

} // namespace
