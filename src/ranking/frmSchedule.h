#pragma once

#include <QDialog>
#include <QList>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTimeEdit;
class RobotWebhook;

// The dialog "定时查询": when the ranking list runs by itself, which changes
// raise an alert, and the group chat robot the alerts go to. It shows section
// "定时" of the settings file as it stands when it opens and writes it with
// "应用", nothing with "取消".
class frmSchedule : public QDialog
{
    Q_OBJECT

public:
    explicit frmSchedule(QWidget *parent = nullptr);
    ~frmSchedule() override;

signals:
    // The section reached the file and the program's settings were read back.
    void applied();

protected:
    void showEvent(QShowEvent *event) override;

private:
    // The controls from the settings as they stand.
    void load();
    void apply();
    // "下次定时查询 …" for what the controls say now.
    void showNext();
    void sendTest();

    QGroupBox *Frame1 = nullptr; // "定时查询"
    QGroupBox *Frame2 = nullptr; // "提醒规则"
    QGroupBox *Frame3 = nullptr; // "群机器人"
    QCheckBox *Check1 = nullptr; // "启用定时查询"
    QSpinBox *Text1 = nullptr;   // every N minutes
    QTimeEdit *Time1 = nullptr;  // from
    QTimeEdit *Time2 = nullptr;  // to
    QList<QCheckBox *> Check2;   // Monday to Sunday
    QLabel *Label1 = nullptr;    // the next due time
    QCheckBox *Check3 = nullptr; // drop
    QSpinBox *Text2 = nullptr;   // its number of places
    QCheckBox *Check4 = nullptr; // left the promoted block
    QCheckBox *Check5 = nullptr; // lost
    QCheckBox *Check6 = nullptr; // failed twice
    QCheckBox *Check7 = nullptr; // overtaken
    QLineEdit *Text3 = nullptr;  // the robot's address
    QLineEdit *Text4 = nullptr;  // its signing secret
    QPushButton *Command1 = nullptr; // "应用"
    QPushButton *Command2 = nullptr; // "取消"
    QPushButton *Command3 = nullptr; // "发送测试"
    QLabel *Label2 = nullptr;        // how the test went
    RobotWebhook *m_robot = nullptr;
};
