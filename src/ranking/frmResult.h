#pragma once

#include "widgets/BorderlessWindow.h"

class MyCmd;
class QLabel;
class QPlainTextEdit;
class TitleStrip;
class XPOption;

// The statistics window. It is made once and hidden, not destroyed, when
// closed, so it keeps its text. While it is shown the main window is
// disabled; closing it gives the main window its input back.
class frmResult : public BorderlessWindow
{
    Q_OBJECT

public:
    explicit frmResult(QWidget *mainWindow);

    // Shows the window over the main window and disables the main window.
    void open();

    // The run the statistics are of, as the history keeps it; 0 when it was
    // not recorded, and "竞争对手" is then disabled.
    void setRecordedRun(qint64 runId);
    qint64 recordedRun() const { return m_runId; }

    // The statistics text, line ends kept as given (CR LF) for the copy.
    QString text() const { return m_text; }
    void setText(const QString &text);

    TitleStrip *titleStrip = nullptr;
    XPOption *XPOption1 = nullptr; // the close box
    QPlainTextEdit *Text1 = nullptr;
    MyCmd *MyCmd1 = nullptr;       // "复 制 结 果"
    MyCmd *MyCmd2 = nullptr;       // "排 名 历 史": closes this window and opens the history
    MyCmd *MyCmd3 = nullptr;       // "竞争对手": closes this window and opens the run's competitors
    QLabel *Label1 = nullptr;      // "复制成功", shown for a while after a copy

signals:
    // The window was closed and the main window has its input back.
    void released();
    // "排 名 历 史": the window has closed for the history window.
    void historyRequested();
    // "竞争对手": the window has closed for the competitors of run `runId`.
    void competitorsRequested(qint64 runId);

protected:
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void copyResult();
    void fitToText(const QString &shown);
    // The buttons and the copy notice below the text, for a window grown by this much.
    void layOutButtonRow(int extraWidth, int extraHeight);

    QWidget *m_mainWindow;
    QString m_text;
    qint64 m_runId = 0;
};
