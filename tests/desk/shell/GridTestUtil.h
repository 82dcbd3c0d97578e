// Reading and choosing as a technician does in the desk's windows: an item of a drop-down list
// chosen by how it begins, and the ticket numbers the main view's grid lists.
#pragma once

#include "CDialog.h"
#include "CQvdeskView.h"

#include <QComboBox>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

// Makes the item that begins with `start` current; typed text for an editable combo when no
// item begins so.
inline void Choose(CDialog& dialog, int id, const QString& start)
{
    auto* combo = dialog.Item<QComboBox>(id);
    ASSERT_NE(combo, nullptr) << id;
    for (int i = 0; i < combo->count(); ++i)
        if (combo->itemText(i).startsWith(start)) {
            combo->setCurrentIndex(i);
            return;
        }
    ASSERT_TRUE(combo->isEditable()) << "no item " << start.toStdString();
    combo->setCurrentIndex(-1);
    combo->setEditText(start);
}

// The ticket numbers the grid lists, sorted.
inline std::vector<std::string> Listed()
{
    CTicketDataSource& source = g_pMainView->DataSource();
    int numberColumn = -1;
    for (int c = 0; c < source.GetColumnCount(); ++c)
        if (source.Column(c)->nViewColumn == 2)
            numberColumn = c;
    std::vector<std::string> out;
    const int step = g_pMainView->CurrentView()->bProblemLine ? 2 : 1;
    for (int row = 0; row < source.rowCount(); row += step)
        out.push_back(
            source.data(source.index(row, numberColumn), Qt::DisplayRole).toString().toStdString());
    std::sort(out.begin(), out.end());
    return out;
}

// The ticket numbers of the main view's rows as its data source holds them.
inline std::set<std::string> ListedTickets()
{
    std::set<std::string> numbers;
    CTicketDataSource& source = g_pMainView->DataSource();
    for (long row = 0; row < source.TicketCount(); ++row)
        if (const TicketRowData* data = source.TicketRow(row))
            numbers.insert(data->szTicketNr);
    return numbers;
}
