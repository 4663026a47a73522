#pragma once

#include <QDialog>
#include <QList>
#include <QPointer>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

// The settings dialog "系统设置": the options of the settings file and the two
// favourite groups, each favourite a column of name, region and address. It
// shows the file as it stands when it opens, writes everything with "应用" and
// nothing with "取消". While it is open the main window is disabled.
class frmSet : public QDialog
{
    Q_OBJECT

public:
    explicit frmSet(QWidget *mainWindow);
    ~frmSet() override;

    // The region lists' names, "当前" first and "国外" last.
    static const QStringList &RegionNames();
    // Column k of a group (k from 1) stands this many twips from the frame's left edge.
    static int columnLeft(int k);

    QGroupBox *Frame1 = nullptr; // "基本设置"
    QGroupBox *Frame2 = nullptr; // "批量查询排名"
    QGroupBox *Frame3 = nullptr; // "双击关键词列表"
    QCheckBox *Check1 = nullptr; // "登录后自动加载推广计划"
    QCheckBox *Check2 = nullptr; // "自定义网址"
    QCheckBox *Check3 = nullptr; // "查询价格"
    QCheckBox *Check4 = nullptr; // "查看实况(上)"
    QCheckBox *Check5 = nullptr; // "查看实况(下)"
    QCheckBox *Check6 = nullptr; // "保存结果页面": KeepPages
    QLineEdit *Text1 = nullptr;  // the typed display address
    QLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr, *Label4 = nullptr;
    QLabel *Label5 = nullptr, *Label6 = nullptr, *Label7 = nullptr;
    QLabel *Label8 = nullptr, *Label9 = nullptr, *Label10 = nullptr;
    QComboBox *Combo1 = nullptr;      // upper count
    QComboBox *Combo2 = nullptr;      // lower count
    QPushButton *Command1 = nullptr;  // "设定" of the upper group
    QPushButton *Command2 = nullptr;  // "设定" of the lower group
    QPushButton *Command3 = nullptr;  // "应用"
    QPushButton *Command4 = nullptr;  // "取消"
    QTimer *Timer1 = nullptr;         // one-shot, 600 ms: the saved columns

    // Element 0 of each row is its hidden template; 1 and up are the columns.
    QList<QLineEdit *> Text2, Text4;  // names, upper and lower
    QList<QComboBox *> Combo3, Combo4; // regions
    QList<QLineEdit *> Text3, Text5;  // addresses

signals:
    // The settings reached the file and were read back.
    void applied();

protected:
    void showEvent(QShowEvent *event) override;

private:
    enum class Group { Upper, Lower };
    struct Rows {
        QComboBox *count;
        QList<QLineEdit *> &names;
        QList<QComboBox *> &regions;
        QList<QLineEdit *> &addresses;
        const char *prefixes[3]; // the rows' control names

    };
    Rows rows(Group group);

    // "设定": the group's columns anew, as many as its count box says, filled with the saved favourites.
    void setColumns(Group group);
    // "应用"
    void apply();
    void fitWidth();
    void onCheck2Toggled(bool checked);
    void releaseMainWindow();

    QPointer<QWidget> m_mainWindow;
    bool m_shown = false;
    bool m_holdsMainWindow = false;
};
