// "Select location": every location in a list that sorts by a clicked column; OK gives the
// chosen location's id and leaves the location table on its record.
#pragma once

#include "CDialog.h"

#include <QString>

class QTreeWidget;

namespace qv::overseer {

class CSelectLocationDlg : public CDialog
{
    Q_OBJECT
public:
    enum { IDC_LIST = 3569, IDC_HELP = 9 };
    explicit CSelectLocationDlg(QWidget* parent = nullptr);
    ~CSelectLocationDlg() override;

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    // Orders the rows ascending by a column's bytes; there is no descending order.
    void SortByColumn(int column);
    // Puts the location table on the record of a list row.
    void PositionOn(int listRow);

    QTreeWidget* List() const { return m_pList; }
    // The chosen location's id (at most 30 characters); empty until one is chosen.
    QString m_szLocationId;

private:
    void FillList();

    QTreeWidget* m_pList = nullptr;
};

} // namespace qv::overseer
