#pragma once

#include <QObject>
#include <QStringList>

class Holdable;
class IpLookup;
class MainHost;
class QCheckBox;
class QGroupBox;
class QListWidget;
class QPushButton;
class QWidget;
class VisitorCapture;

// The tab "其他功能": the entry list List13 (addresses, or whatever was
// typed or imported), the full visitor lines List14 lying over it (shown by
// "显示地址"), the answers List15 beside it; the list commands of "公共选项",
// the visitor capture of "53KF+CNZZ" and the IP look-up of "IP地址查询".
//
// Entry i of List13 is derived from entry i of List14; entry i of List15 is
// the look-up's answer for entry i of List13. The capture and the look-up
// hold the lists while they work (lists()); meanwhile the commands that would
// replace List13 under them are off. "添加" only appends, which the look-up
// can live with; the capture rebuilds both lists when it ends, so it holds
// the appends too (appends()) and "添加" is off for its whole length.
class ToolsPanel : public QObject
{
    Q_OBJECT

public:
    ToolsPanel(QWidget *page, MainHost &host);

    // The left tab set is this wide (twips), wider than designed when captions needed it.
    void fitTabWidth(int tabWidthTwips);

    // --- Lists -------------------------------------------------------------

    int entryCount() const;
    QString entry(int i) const;       // List13
    QStringList entries() const;      // List13
    QStringList visitorLines() const; // List14
    QStringList answers() const;      // List15

    // Appends to List13 and List14 together.
    void appendEntry(const QString &text);
    void appendEntries(const QStringList &texts);
    // Empties List13, List14 and List15.
    void clearLists();
    // The capture's lines: List14 replaced by them (or, with "多页信息",
    // extended), then List13 rebuilt from the whole of List14. List15 stays.
    void takeVisitorLines(const QStringList &lines);
    // Empties List15.
    void clearAnswers();
    // Writes answer i of List15 (padding with empty entries up to i) and selects it.
    void setAnswer(int i, const QString &answer);
    // Selects entry i of List13; List14 follows.
    void selectEntry(int i);

    Holdable *lists() const { return m_listsHold; }
    Holdable *appends() const { return m_appendsHold; }

    // Double click on List13 or List14: the entry selected in List13 goes
    // into the form of the publisher's tool page in the middle pane of "调价操作".
    void QuickIpQuery();

    VisitorCapture *capture() const { return m_capture; }
    IpLookup *lookup() const { return m_lookup; }

private:
    void onImport();
    void onAdd();
    void onClear();
    enum class CopyKind { Left, Right, Both };
    void copyLists(CopyKind kind);
    void onListRowChanged(QListWidget *from, QListWidget *to);
    // The commands that replace List13 are off while something holds the lists.
    void updateCommands();
    // Whether a command that replaces the lists (or appends to them) may go on
    // now; tells the user when not.
    bool listsFree();
    bool appendsFree();
    void rebuildEntries();
    // Appends to List14 alone, each line with its check box.
    void appendLines(const QStringList &lines);
    QWidget *dialogParent() const;

    // The designer's controls, each with its designer name as objectName.
    QListWidget *List13 = nullptr;
    QListWidget *List14 = nullptr;
    QListWidget *List15 = nullptr;
    QGroupBox *Frame3 = nullptr;    // "公共选项"
    QGroupBox *Frame1 = nullptr;    // "53KF+CNZZ"
    QGroupBox *Frame2 = nullptr;    // "IP地址查询"
    QPushButton *Command5 = nullptr, *Command16 = nullptr, *Command17 = nullptr;  // 导入 添加 清空
    QPushButton *Command18 = nullptr, *Command19 = nullptr, *Command20 = nullptr; // the three copies
    QCheckBox *Check3 = nullptr;    // "显示地址"
    QCheckBox *Check6 = nullptr;    // "多页信息"
    QPushButton *Command21 = nullptr; // "获 取"
    QPushButton *Command22 = nullptr; // "查 询"

    QWidget *m_page;
    MainHost &m_host;
    Holdable *m_listsHold;
    Holdable *m_appendsHold;
    VisitorCapture *m_capture;
    IpLookup *m_lookup;
    bool m_coupling = false;
    bool m_quickQuerying = false;
};
