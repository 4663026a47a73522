#pragma once

#include "widgets/BorderlessWindow.h"

class QLabel;
class TitleStrip;
class XPOption;

// The progress window of long loads. While it is open the main window is
// disabled; closing it (its close box, or the caller unloading it) gives the
// main window its input back. Callers unload it with close().
class frmLoading : public BorderlessWindow
{
    Q_OBJECT

public:
    explicit frmLoading(QWidget *mainWindow);

    TitleStrip *titleStrip = nullptr;
    XPOption *XPOption1 = nullptr;
    QLabel *Label1 = nullptr; // the task
    QLabel *Label2 = nullptr; // per-item progress

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *m_mainWindow;
};
