// The frame in which the print engine previews the supervisor's table prints: one list of the
// settings block, or the import field lists of every exchange set. Every text is laid at a
// fixed position in tenths of a millimetre; the user prints from the preview, and the dialog
// ends when the preview closes.
#pragma once

#include "CDialog.h"
#include "VpeEngine.h"

#include <QString>
#include <array>

namespace qv::overseer {

// The settings-block lists, in the order of the Print Tables dialog's buttons.
enum PrintList {
    kPrintCategories,
    kPrintProducts,
    kPrintSymptoms,
    kPrintResolutions,
    kPrintPriorities,
    kPrintUserStatus,
    kPrintTicketStatus,
    kPrintLocationStatus,
    kPrintTechnicianStatus,
    kPrintEquipmentStatus,
    kPrintEquipmentTypes,
    kPrintEquipmentModels,
    kPrintListCount
};

class CPrintPreviewDlg : public CDialog
{
    Q_OBJECT
public:
    // Mode 0 prints the chosen settings-block list, mode 1 the import field lists.
    explicit CPrintPreviewDlg(int mode, QWidget* parent = nullptr);
    ~CPrintPreviewDlg() override;

    void SetChoice(int list, bool chosen);
    bool OnInitDialog() override;
    // The engine document, 0 before the dialog is initialised.
    VpeHandle Document() const { return m_hDoc; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // One piece of output: a text in a rectangle, or a page break.
    struct TextItem
    {
        enum { Text = 0, PageBreak = 4 };
        int nKind = Text;
        int nAttr = 0x420; // bits 0-2 bold, italic, underline; bit 6 right, bit 7 centre
        int x1 = 0, y1 = 0, x2 = 2100, y2 = 2800;
        QString text;
    };

    void WriteItem(const TextItem& item);
    void Write(int attr, int x1, int x2, int y, const QString& text);
    void PageBreak();
    // A page is started: a break unless it is the first, then the titles.
    void StartPage(const QString& title, const QString& second = {});
    void PrintList(int list);
    void PrintFieldLists();

    int m_nMode;
    std::array<bool, kPrintListCount> m_bChoice {};
    std::array<bool, kPrintListCount> m_bPrinting {};
    VpeHandle m_hDoc = 0;
    bool m_bFirstPage = true;
};

} // namespace qv::overseer
