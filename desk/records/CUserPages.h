// The pages of the User dialog's sheet. Each edits fields of the dialog's record through the
// pointer the dialog gives it: LoadFields fills the controls, StoreFields reads them back.
#pragma once

#include "CAttachIcon.h"
#include "CBLoc.h"
#include "CBUser.h"
#include "CRecordPage.h"

class CUserPage : public CRecordPage
{
    Q_OBJECT
public:
    CUserPage(int templateId, QWidget* parent);

    CUserRecord* m_pUser = nullptr;

protected:
    // An edit with its caption on one row of the page, limited to `limit` characters.
    void AddField(int captionId, const QString& caption, int editId, int row, int limit);
};

class CUserIdentificationDlg : public CUserPage
{
    Q_OBJECT
public:
    enum {
        IDD = 171,
        IDC_PHONE = 8091,
        IDC_PHONE_EXT = 8094,
        IDC_ROOM = 8097,
        IDC_ROOM_CAPTION = 2154,
        IDC_STATUS = 8106,
        IDC_PRIORITY = 8107,
        IDC_COMMENT = 8100,
        IDC_USERID = 8103,
        IDC_EMAIL = 8105,
        IDC_FAX = 3136,
        IDC_PICTURE = 1190,
        IDC_MAP = 8006,
    };
    explicit CUserIdentificationDlg(QWidget* parent = nullptr);
    void LoadFields() override;
    void StoreFields() override;
    // 0 with the focus on the first list without a selection.
    int CheckFields();
    void OnUserPicture();
    void OnUserMap();
    void OnPhoneFocus();

    CLocationRecord* m_pLocation = nullptr;
    int m_bPictureChanged = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

class CUserAddressDlg : public CUserPage
{
    Q_OBJECT
public:
    enum { IDD = 119 };
    explicit CUserAddressDlg(QWidget* parent = nullptr);
    void LoadFields() override;
    void StoreFields() override;
};

class CUserProductsDlg : public CUserPage
{
    Q_OBJECT
public:
    enum { IDD = 174 };
    static constexpr int kProductIds[6] = {9361, 9363, 9365, 9368, 9370, 9371};
    static constexpr int kSerialFirstId = 9124;
    explicit CUserProductsDlg(QWidget* parent = nullptr);
    void InitPage() override;
    void LoadFields() override;
    void StoreFields() override;
};

class CUserReferenceDlg : public CUserPage
{
    Q_OBJECT
public:
    enum { IDD = 177, IDC_WEBPW = 9130 };
    static constexpr int kAttachEditIds[3] = {3190, 3189, 3188};
    static constexpr int kAttachIds[3] = {1207, 1208, 1209};
    static constexpr int kRemoveIds[3] = {1213, 1214, 1215};
    static constexpr int kOpenIds[3] = {1210, 1211, 1212};
    explicit CUserReferenceDlg(QWidget* parent = nullptr);
    static CAttachIcon::RowIds AttachRow(int i);
    void LoadFields() override;
    void StoreFields() override;
};
