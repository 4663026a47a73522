#pragma once

#include "widgets/BorderlessWindow.h"

class MyCmd;
class QLabel;
class TitleStrip;
class XPOption;

// The About window: what the program does and how to reach the publisher.
// It disables the main window while it is open.
class FrmAbout : public BorderlessWindow
{
    Q_OBJECT

public:
    explicit FrmAbout(QWidget *mainWindow);

    TitleStrip *titleStrip = nullptr;
    QLabel *Label3 = nullptr; // the description set when the window loads
    QLabel *contactMessenger = nullptr;
    QLabel *contactGroup = nullptr;
    QLabel *contactSite = nullptr;
    QLabel *lblSettingsFile = nullptr; // which settings file is in use; opens its folder
    MyCmd *MyCmd1 = nullptr;
    XPOption *CmdEnd = nullptr;

    // The group number that "点击复制QQ群号码" puts on the clipboard.
    static QString groupNumber();

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void closeAndRelease();
    void showSettingsFile();

    QWidget *m_mainWindow;
};
