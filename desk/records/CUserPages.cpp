/*
 * Builds the User dialog's field pages and moves their values between the controls and the record
 * they share. The constructors create the controls, LoadFields fills them through m_pUser, and
 * StoreFields writes them back. The dialog owns the record and must set m_pUser before the first
 * load. StoreFields overwrites its fields even when nothing was edited, so storing a page that was
 * not loaded would blank them. Picture and map choices skip this round trip and go into the record
 * as soon as their viewer is confirmed.
 */
#include "CUserPages.h"

#include "CAttachIcon.h"
#include "CDeskWindowHelpers.h"
#include "CFlatListCombo.h"
#include "CPictureViewerDlg.h"
#include "Cp1252.h"
#include "SystemSettings.h"

#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cstdio>
#include <cstdlib>

using qv::os::FromCp1252;
using qv::os::ToCp1252;

namespace {

// The address edits and the user fields they show, in page order.
const std::pair<int, std::string CUserRecord::*> kAddressFields[] = {
    {8088, &CUserRecord::strCompany},  {9118, &CUserRecord::strAddress1},
    {9119, &CUserRecord::strAddress2}, {9120, &CUserRecord::strCity},
    {9121, &CUserRecord::strState},    {9122, &CUserRecord::strZip},
    {9123, &CUserRecord::strCountry},
};

} // namespace

CUserPage::CUserPage(int templateId, QWidget* parent) : CRecordPage(templateId, parent) { }

// Rows are 16 units apart, and rows 0 to 6 form the left column. Row 3 gives y = 6 + 3 * 16 = 54,
// with the caption at x 6, y 56 and the edit at x 58.
void CUserPage::AddField(int captionId, const QString& caption, int editId, int row, int limit)
{
    const int y = 6 + row * 16;
    const int x = row < 7 ? 6 : 150;
    AddStatic(caption, x, y + 2, 50, 10, captionId);
    auto* edit = AddControl<QLineEdit>(editId, x + 52, y, 90, 12);
    edit->setMaxLength(limit);
}

// Identification

CUserIdentificationDlg::CUserIdentificationDlg(QWidget* parent) : CUserPage(IDD, parent)
{
    setObjectName(QStringLiteral("CUserIdentificationDlg"));
    AddField(2155, QStringLiteral("Phone"), IDC_PHONE, 0, 20);
    AddField(2156, QStringLiteral("Phone Ext"), IDC_PHONE_EXT, 1, 5);
    AddField(IDC_ROOM_CAPTION, QStringLiteral("Room Number"), IDC_ROOM, 2, 10);
    // The two lists take the places of rows 3 and 4 in AddField's grid, so no field may be added
    // there.
    AddStatic(QStringLiteral("Status"), 6, 56, 50, 10, 2157);
    AddControl<QComboBox>(IDC_STATUS, 58, 54, 90, 80);
    AddStatic(QStringLiteral("Priority"), 6, 72, 50, 10, 2158);
    AddControl<QComboBox>(IDC_PRIORITY, 58, 70, 90, 80);
    AddStatic(QStringLiteral("Comment"), 150, 8, 50, 10, 2159);
    AddControl<QLineEdit>(IDC_COMMENT, 202, 6, 92, 12)->setMaxLength(50);
    AddStatic(QStringLiteral("User ID"), 150, 24, 50, 10, 2160);
    AddControl<QLineEdit>(IDC_USERID, 202, 22, 92, 12)->setMaxLength(10);
    AddStatic(QStringLiteral("Email Address"), 150, 40, 50, 10, 2161);
    AddControl<QLineEdit>(IDC_EMAIL, 202, 38, 92, 12)->setMaxLength(41);
    AddStatic(QStringLiteral("Fax Phone"), 150, 56, 50, 10, 2162);
    AddControl<QLineEdit>(IDC_FAX, 202, 54, 92, 12)->setMaxLength(20);
    AddButton(IDC_PICTURE, QStringLiteral("User Picture"), 150, 90, 70, 14);
    AddButton(IDC_MAP, QStringLiteral("User Map"), 224, 90, 70, 14);
    EnableItem(IDC_PICTURE, g_SystemSettings.bUsePicture != 0);
    EnableItem(IDC_MAP, g_SystemSettings.bUseUserMap != 0);
    connect(Item<QPushButton>(IDC_PICTURE), &QPushButton::clicked, this,
            [this] { OnUserPicture(); });
    connect(Item<QPushButton>(IDC_MAP), &QPushButton::clicked, this, [this] { OnUserMap(); });
    // QLineEdit has no signal for gaining focus, so the page watches the phone box's events to
    // propose a number.
    GetDlgItem(IDC_PHONE)->installEventFilter(this);
}

void CUserIdentificationDlg::LoadFields()
{
    SetText(IDC_PHONE, m_pUser->strPhone);
    SetText(IDC_PHONE_EXT, m_pUser->strPhoneExt);
    SetText(IDC_ROOM, m_pUser->strRoomNumber);
    SetText(IDC_COMMENT, m_pUser->strComment);
    SetText(IDC_USERID, m_pUser->strUserID);
    SetText(IDC_EMAIL, m_pUser->strEMailAddr);
    SetText(IDC_FAX, m_pUser->strFaxPhone);
    // The lists are filled here and not in the constructor because filling them needs the user's
    // stored codes.
    CDeskWindowHelpers::FillUserStatusCombo(Item<QComboBox>(IDC_STATUS), m_pUser->strStatus, 0, 1);
    CDeskWindowHelpers::FillPriorityCombo(Item<QComboBox>(IDC_PRIORITY), m_pUser->strPriority, 0,
                                          1);
}

void CUserIdentificationDlg::StoreFields()
{
    m_pUser->strPhone = Text(IDC_PHONE);
    m_pUser->strPhoneExt = Text(IDC_PHONE_EXT);
    m_pUser->strRoomNumber = Text(IDC_ROOM);
    m_pUser->strComment = Text(IDC_COMMENT);
    m_pUser->strUserID = Text(IDC_USERID);
    m_pUser->strEMailAddr = Text(IDC_EMAIL);
    m_pUser->strFaxPhone = Text(IDC_FAX);
    for (auto [id, field] : {std::pair {IDC_STATUS, &m_pUser->strStatus},
                             std::pair {IDC_PRIORITY, &m_pUser->strPriority}}) {
        // Only the first character of an entry is the stored code, so an entry starting with "3"
        // is kept as "3". Converting before cutting makes that character one byte; an empty text
        // gives an empty code.
        const std::string entry = ToCp1252(Item<QComboBox>(id)->currentText());
        *field = entry.substr(0, entry.empty() ? 0 : 1);
    }
}

// Returns 0 at the first list without a selection, so with both missing the focus goes to Status.
// The dialog's Validate then brings this page to the front.
int CUserIdentificationDlg::CheckFields()
{
    for (int id : {IDC_STATUS, IDC_PRIORITY}) {
        if (Item<QComboBox>(id)->currentIndex() < 0) {
            MessageBeep(MB_ICONWARNING);
            FocusItem(id);
            return 0;
        }
    }
    return 1;
}

void CUserIdentificationDlg::OnPhoneFocus()
{
    // Only a new user's empty box is proposed the location's number.
    if (!m_pUser || !m_pUser->bNew || !GetDlgItemText(IDC_PHONE).isEmpty() || !m_pLocation)
        return;
    // The proposal is ordinary text that can be overwritten. Once the box holds something, later
    // focus changes leave it alone, but if it is emptied the number is proposed again on the next
    // focus.
    if (!m_pLocation->strPhone.empty())
        SetText(IDC_PHONE, m_pLocation->strPhone);
}

// The event is passed on to the base class and not consumed, so the box still receives its focus
// normally.
bool CUserIdentificationDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn && watched == GetDlgItem(IDC_PHONE))
        OnPhoneFocus();
    return CUserPage::eventFilter(watched, event);
}

void CUserIdentificationDlg::OnUserPicture()
{
    CPictureViewerDlg viewer(this);
    viewer.Setup(CPictureViewerDlg::kModePicture, FromCp1252(m_pUser->strPhoto), -1, -1);
    if (viewer.DoModal() != IDOK)
        return;
    m_pUser->strPhoto = ToCp1252(viewer.m_strPath);
    // The page does not draw the picture itself. The flag tells the dialog's paintEvent to reload
    // it, and update schedules that paint; without it the old picture would stay until something
    // else caused a repaint.
    m_bPictureChanged = 1;
    if (QWidget* dialog = window())
        dialog->update();
}

// The marker is kept as text in the record. An empty coordinate becomes 0 through atoi, so a user
// without a marker opens the map with 0, 0. Cancelling leaves the map and both coordinates
// unchanged.
void CUserIdentificationDlg::OnUserMap()
{
    CPictureViewerDlg viewer(this);
    viewer.Setup(CPictureViewerDlg::kModeUserMap, FromCp1252(m_pUser->strMap),
                 std::atoi(m_pUser->strMapX.c_str()), std::atoi(m_pUser->strMapY.c_str()));
    if (viewer.DoModal() != IDOK)
        return;
    m_pUser->strMap = ToCp1252(viewer.m_strPath);
    m_pUser->strMapX = std::to_string(viewer.m_nMarkerX);
    m_pUser->strMapY = std::to_string(viewer.m_nMarkerY);
}

// Address

CUserAddressDlg::CUserAddressDlg(QWidget* parent) : CUserPage(IDD, parent)
{
    setObjectName(QStringLiteral("CUserAddressDlg"));
    AddField(2182, QStringLiteral("Company"), 8088, 0, 51);
    AddField(2183, QStringLiteral("Address"), 9118, 1, 40);
    // The second address line continues the first and therefore has an empty caption.
    AddField(IDC_STATIC, QString(), 9119, 2, 40);
    AddField(2185, QStringLiteral("City"), 9120, 3, 20);
    AddField(2186, QStringLiteral("State"), 9121, 4, 6);
    AddField(2187, QStringLiteral("Zip"), 9122, 5, 10);
    AddField(2188, QStringLiteral("Country"), 9123, 6, 31);
}

// Loading and storing both follow kAddressFields, so an edit added in the constructor needs an
// entry there or its value is neither shown nor kept.
void CUserAddressDlg::LoadFields()
{
    for (const auto& [id, field] : kAddressFields)
        SetText(id, m_pUser->*field);
}

void CUserAddressDlg::StoreFields()
{
    for (const auto& [id, field] : kAddressFields)
        m_pUser->*field = Text(id);
}

// Products

CUserProductsDlg::CUserProductsDlg(QWidget* parent) : CUserPage(IDD, parent)
{
    setObjectName(QStringLiteral("CUserProductsDlg"));
    AddStatic(QStringLiteral("Product"), 6, 4, 100, 10, 2169);
    AddStatic(QStringLiteral("Serial Number"), 150, 4, 100, 10, 2170);
    for (int i = 0; i < 6; ++i) {
        // LoadFields uses lineEdit(), which Qt returns as null for a combo that is not editable,
        // so this setting is needed even where only list entries are accepted.
        AddControl<CFlatListCombo>(kProductIds[i], 6, 16 + i * 16, 130, 80)->setEditable(true);
        // The serial edits have consecutive ids, so row i is found by adding i: the third row has
        // kSerialFirstId + 2 and lies at y = 16 + 2 * 16 = 48.
        AddControl<QLineEdit>(kSerialFirstId + i, 150, 16 + i * 16, 130, 12)->setMaxLength(20);
    }
}

void CUserProductsDlg::InitPage()
{
    CUserPage::InitPage();
    for (int id : kProductIds)
        Item<CFlatListCombo>(id)->ApplyProfileFont();
}

void CUserProductsDlg::LoadFields()
{
    // Without the right to free-type list items only list entries are taken; a typed text gives
    // way to the row's stored product. The stored product shows even when the list lost it.
    const bool freeType = HasRight(23);
    for (int i = 0; i < 6; ++i) {
        auto* combo = Item<CFlatListCombo>(kProductIds[i]);
        const std::string& stored = m_pUser->products[i].strProduct;
        // The row's own stored product is passed as the text to return to, so a rejected entry in
        // one row does not affect the others.
        combo->SetListOnly(freeType ? 0 : 1, FromCp1252(stored));
        combo->lineEdit()->setMaxLength(20);
        CDeskWindowHelpers::FillProductCombo(combo, stored);
        SetText(kSerialFirstId + i, m_pUser->products[i].strSerialNr);
    }
}

// Takes the text shown and not the list index, so a free-typed product, or one that has since left
// the list, is kept.
void CUserProductsDlg::StoreFields()
{
    for (int i = 0; i < 6; ++i) {
        m_pUser->products[i].strProduct = ToCp1252(Item<QComboBox>(kProductIds[i])->currentText());
        m_pUser->products[i].strSerialNr = Text(kSerialFirstId + i);
    }
}

// Reference

CUserReferenceDlg::CUserReferenceDlg(QWidget* parent) : CUserPage(IDD, parent)
{
    setObjectName(QStringLiteral("CUserReferenceDlg"));
    AddField(2190, QStringLiteral("Web Password"), IDC_WEBPW, 0, 14);
    // This changes only the display; Text still returns the characters entered.
    Item<QLineEdit>(IDC_WEBPW)->setEchoMode(QLineEdit::Password);
    AddField(2191, QStringLiteral("IP Address"), 9132, 1, 25);
    AddField(2192, QStringLiteral("Connection"), 9134, 2, 10);
    AddField(2193, QStringLiteral("Wall Outlet"), 9136, 3, 10);
    AddField(2194, QStringLiteral("Hub"), 9138, 4, 30);
    AddStatic(QStringLiteral("Attachments"), 150, 4, 100, 10);
    for (int i = 0; i < 3; ++i)
        CAttachIcon::AddAttachmentRow(this, AttachRow(i), 150, 16 + i * 16, 96);
}

// Gathers the four control ids of one attachment row, so building and showing a row address the
// same controls. The id arrays must stay parallel, and the order here must match RowIds.
CAttachIcon::RowIds CUserReferenceDlg::AttachRow(int i)
{
    return {kAttachEditIds[i], kOpenIds[i], kAttachIds[i], kRemoveIds[i]};
}

void CUserReferenceDlg::LoadFields()
{
    SetText(IDC_WEBPW, m_pUser->strWebPW);
    SetText(9132, m_pUser->strIPAddr);
    SetText(9134, m_pUser->strConnection);
    SetText(9136, m_pUser->strWallOutlet);
    SetText(9138, m_pUser->strHub);
    for (int i = 0; i < 3; ++i)
        CAttachIcon::ShowAttachmentRow(this, AttachRow(i), m_pUser->strAttach[i]);
}

void CUserReferenceDlg::StoreFields()
{
    m_pUser->strWebPW = Text(IDC_WEBPW);
    m_pUser->strIPAddr = Text(9132);
    m_pUser->strConnection = Text(9134);
    m_pUser->strWallOutlet = Text(9136);
    m_pUser->strHub = Text(9138);
    // Attachments are read back through CAttachIcon, the counterpart of ShowAttachmentRow, and not
    // as plain text like the fields above.
    for (int i = 0; i < 3; ++i)
        m_pUser->strAttach[i] = CAttachIcon::StoredAttachment(this, kAttachEditIds[i]);
}
