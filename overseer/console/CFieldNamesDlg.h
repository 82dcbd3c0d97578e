// "Edit Field Names": the captions of the desk program's screens as a grid of field names by
// screen section. Renaming a caption can rename its related captions too; the whole caption
// block can be read from and written to a name-table file.
#pragma once

#include "CBalloonPopup.h"
#include "CDialog.h"
#include "SupervisorHelpers.h"

#include <QPointer>
#include <QTableView>

#include <cstdint>
#include <string>
#include <vector>

class QStandardItemModel;

namespace qv::overseer {

inline constexpr int kCaptionCount = 1000;
inline constexpr int kCaptionSize = 21;
inline constexpr int kNameTableSize = kCaptionCount * kCaptionSize;

#pragma pack(push, 1)
struct RelatedName
{
    int32_t nId;
    char szRowName[21]; // empty for a caption found by its text
    char szCaption[51];
};
#pragma pack(pop)
static_assert(sizeof(RelatedName) == 76);

inline constexpr int kMaxRelatedNames = 20;

class CFieldNamesGrid : public QTableView
{
    Q_OBJECT
public:
    explicit CFieldNamesGrid(QWidget* parent = nullptr);

    // Takes the settings block's captions as the working copy and fills the cells.
    void OnSetup();
    void FillCells();

    // The end of an edit of a cell: an empty text is refused, any other is accepted after the
    // related captions were offered the same change.
    void OnEditEnd(int row, int column, const QString& text);
    // The Delete key: the current cell becomes empty.
    void ClearCurrentCell();

    void ChangeRelatedNames(int id, const std::string& newText);
    int FindRelatedNames(int id, std::vector<RelatedName>& list) const;
    // The cells' texts into the working copy, and the working copy into the settings block.
    void StoreCaptions();
    void ImportNameTable();
    void ExportNameTable();

    int CaptionId(int row, int column) const;
    QString CellText(int row, int column) const;
    std::string WorkingCaption(int id) const;
    bool IsEditing() const { return state() == QAbstractItemView::EditingState; }
    int RowCount() const { return m_nRows; }
    int ColumnCount() const { return m_nCols; }
    QStandardItemModel* Model() const { return m_pModel; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The working copy with every cell's text in place of its caption.
    std::vector<char> CellBlock() const;
    char* Caption(std::vector<char>& block, int id) const;

    QStandardItemModel* m_pModel;
    std::vector<char> m_captions; // the working copy of the caption block
    std::string m_strOldText;
    std::string m_strNewText;
    std::vector<RelatedName> m_related;
    int m_nRows = 0;
    int m_nCols = 8;
    QString m_strFileName;
};

class CFieldNamesDlg : public CDialog, public CDeskHelpers
{
    Q_OBJECT
public:
    enum {
        IDD = 174,
        IDC_GRID = 3511,
        IDC_IMPORT = 3512,
        IDC_EXPORT = 3513,
        IDC_SHOW_INSTRUCTIONS = 3530,
        IDC_HELP = 9,
    };

    explicit CFieldNamesDlg(QWidget* parent = nullptr);
    ~CFieldNamesDlg() override;

    bool OnInitDialog() override;
    void OnOK() override;
    void OnShowInstructions();
    void OnHelp();

    CFieldNamesGrid* Grid() const { return m_pGrid; }
    CBalloonPopup* Instructions() const { return m_pBalloon; }

protected:
    bool event(QEvent* event) override;

private:
    CFieldNamesGrid* m_pGrid;
    QPointer<CBalloonPopup> m_pBalloon;
};

// Installs the dialog's runner for the main frame's Field Names command.
void InstallFieldNamesDialog();

} // namespace qv::overseer
