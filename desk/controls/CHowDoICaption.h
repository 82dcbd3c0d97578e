// The caption bar of the main view: its text and a "How Do I..." button that drops down the
// main window's questions; a chosen question opens its help page or its answer in a balloon.
#pragma once

#include "CHowDoIList.h"

#include <QPointer>
#include <QWidget>
#include <memory>

class CThemedButton;

inline constexpr int IDC_HOW_DO_I_BUTTON = 9181;

class CHowDoICaption : public QWidget
{
    Q_OBJECT
public:
    explicit CHowDoICaption(QWidget* parent = nullptr);
    ~CHowDoICaption() override;

    // Shows the bar with its text, and the button unless the profile hides How-Do-I help.
    // -1 when the button cannot be made, else 1.
    int Create(const QString& text);
    void SetShowButton(int show) { m_bShowButton = show; }
    int ShowsButton() const { return m_bShowButton; }
    CThemedButton* Button() const { return m_pButton; }
    CBalloonPopup* Balloon() const { return m_pBalloon; }
    QString Text() const { return m_text; }

    void OnHowDoI();
    // The menu OnHowDoI tracks.
    std::unique_ptr<QMenu> BuildHowDoIMenu();
    void OnTopic(int id);

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void PlaceButton();
    int m_bShowButton;
    CThemedButton* m_pButton = nullptr;
    CHowDoIList m_HowDoI;
    QPointer<CBalloonPopup> m_pBalloon;
    QString m_text;
};
