/*
 * Builds the schedule dialog in code and moves values between its controls and the program's
 * settings. The constructor creates and connects the controls, then load() fills them; load() runs
 * again at a showing, so edits dropped by a cancel do not come back. While the user edits,
 * showNext() works out the next due time from the controls alone, without touching the settings.
 * apply() checks the address, saves a changed copy of the settings, has the program read them
 * back, announces it and only then closes. sendTest() posts with the address and secret as typed,
 * so they can be tried before they are applied.
 */
#include "frmSchedule.h"

#include "RunSchedule.h"
#include "common/AppPaths.h"
#include "common/RobotWebhook.h"
#include "common/Settings.h"
#include "shell/Dialogs.h"

#include <QCheckBox>
#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {

// Monday stands at index 0. The same index picks the box in Check2 and the bit in the weekday
// mask, while the settings and runsOn() count from 1, so the order here must not change.
const char *const kDayNames[] = {"周一", "周二", "周三", "周四", "周五", "周六", "周日"};

QCheckBox *checkBox(const char *name, const QString &caption, QWidget *parent)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

} // namespace

// The controls must exist and be connected before load() at the end: it writes to them without
// null checks and indexes Check2 from 0 to 6.
frmSchedule::frmSchedule(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_robot(new RobotWebhook(this))
{
    setObjectName(QStringLiteral("frmSchedule"));
    setWindowTitle(QStringLiteral("定时查询"));

    Frame1 = new QGroupBox(QStringLiteral("定时查询"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Check1 = checkBox("Check1", QStringLiteral("启用定时查询（按当前列表、地区和网址批量查询，结果存入排名历史）"), Frame1);
    Text1 = new QSpinBox(Frame1);
    Text1->setObjectName(QStringLiteral("Text1"));
    // A spin box pulls a value set from outside its range to the nearest limit, so a stored
    // interval beyond these bounds is shown, and on the next apply saved, as the bound.
    Text1->setRange(RunScheduleSettings::kMinMinutes, RunScheduleSettings::kMaxMinutes);
    Text1->setSuffix(QStringLiteral(" 分钟"));
    Time1 = new QTimeEdit(Frame1);
    Time1->setObjectName(QStringLiteral("Time1"));
    Time1->setDisplayFormat(QStringLiteral("HH:mm"));
    Time2 = new QTimeEdit(Frame1);
    Time2->setObjectName(QStringLiteral("Time2"));
    Time2->setDisplayFormat(QStringLiteral("HH:mm"));
    auto *hours = new QHBoxLayout;
    hours->addWidget(Time1);
    hours->addWidget(new QLabel(QStringLiteral("至"), Frame1));
    hours->addWidget(Time2);
    hours->addWidget(new QLabel(QStringLiteral("（相同表示全天）"), Frame1));
    hours->addStretch();
    auto *days = new QHBoxLayout;
    for (int d = 0; d < 7; ++d) {
        QCheckBox *day = checkBox("", QString::fromUtf8(kDayNames[d]), Frame1);
        // Replaces the empty name given just above with a numbered one: Monday's box is
        // "Check2(0)", Sunday's "Check2(6)".
        day->setObjectName(QStringLiteral("Check2(%1)").arg(d));
        Check2 << day;
        days->addWidget(day);
    }
    days->addStretch();
    Label1 = new QLabel(Frame1);
    Label1->setObjectName(QStringLiteral("Label1"));
    auto *form1 = new QFormLayout(Frame1);
    form1->addRow(Check1);
    form1->addRow(QStringLiteral("每隔"), Text1);
    form1->addRow(QStringLiteral("时间段"), hours);
    form1->addRow(QStringLiteral("星期"), days);
    form1->addRow(Label1);

    Frame2 = new QGroupBox(QStringLiteral("提醒规则（与同一网址、同一地区的上一次结果比较）"), this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    Check3 = checkBox("Check3", QStringLiteral("排名下降，至少"), Frame2);
    Text2 = new QSpinBox(Frame2);
    Text2->setObjectName(QStringLiteral("Text2"));
    Text2->setRange(1, 50);
    Text2->setSuffix(QStringLiteral(" 名"));
    auto *drop = new QHBoxLayout;
    drop->addWidget(Check3);
    drop->addWidget(Text2);
    drop->addStretch();
    Check4 = checkBox("Check4", QStringLiteral("离开推广位（推广 → 链接或右侧）"), Frame2);
    Check5 = checkBox("Check5", QStringLiteral("广告消失（找到 → 无）"), Frame2);
    Check6 = checkBox("Check6", QStringLiteral("连续两次查询失败"), Frame2);
    Check7 = checkBox("Check7", QStringLiteral("被竞争对手超越（新排到你前面的网站）"), Frame2);
    auto *rules = new QVBoxLayout(Frame2);
    rules->addLayout(drop);
    for (QCheckBox *rule : {Check4, Check5, Check6, Check7})
        rules->addWidget(rule);

    Frame3 = new QGroupBox(QStringLiteral("群机器人（每次查询的提醒汇总成一条消息发送）"), this);
    Frame3->setObjectName(QStringLiteral("Frame3"));
    Text3 = new QLineEdit(Frame3);
    Text3->setObjectName(QStringLiteral("Text3"));
    Text3->setPlaceholderText(QStringLiteral("机器人的消息推送地址，留空则不发送"));
    Text4 = new QLineEdit(Frame3);
    Text4->setObjectName(QStringLiteral("Text4"));
    Text4->setEchoMode(QLineEdit::Password);
    Text4->setPlaceholderText(QStringLiteral("加签密钥，未开启加签则留空"));
    Command3 = new QPushButton(QStringLiteral("发送测试"), Frame3);
    Command3->setObjectName(QStringLiteral("Command3"));
    Label2 = new QLabel(Frame3);
    Label2->setObjectName(QStringLiteral("Label2"));
    auto *test = new QHBoxLayout;
    test->addWidget(Command3);
    test->addWidget(Label2, 1);
    auto *form3 = new QFormLayout(Frame3);
    form3->addRow(QStringLiteral("地址"), Text3);
    form3->addRow(QStringLiteral("密钥"), Text4);
    form3->addRow(test);

    Command1 = new QPushButton(QStringLiteral("应用"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setDefault(true);
    Command2 = new QPushButton(QStringLiteral("取消"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Command1);
    buttons->addWidget(Command2);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Frame1);
    layout->addWidget(Frame2);
    layout->addWidget(Frame3);
    layout->addLayout(buttons);

    connect(Command1, &QPushButton::clicked, this, &frmSchedule::apply);
    connect(Command2, &QPushButton::clicked, this, &QDialog::reject);
    connect(Command3, &QPushButton::clicked, this, &frmSchedule::sendTest);
    // Ends what sendTest() began: the button it disabled comes back on success and failure alike,
    // so a failed test can be repeated.
    connect(m_robot, &RobotWebhook::finished, this, [this](bool ok, const QString &error) {
        Command3->setEnabled(true);
        Label2->setText(ok ? QStringLiteral("发送成功") : QStringLiteral("发送失败：") + error);
    });
    // These controls are the ones showNext() reads; a further control that affects the due time
    // needs a connection here too.
    connect(Check1, &QCheckBox::toggled, this, &frmSchedule::showNext);
    connect(Text1, &QSpinBox::valueChanged, this, &frmSchedule::showNext);
    connect(Time1, &QTimeEdit::timeChanged, this, &frmSchedule::showNext);
    connect(Time2, &QTimeEdit::timeChanged, this, &frmSchedule::showNext);
    for (QCheckBox *day : Check2)
        connect(day, &QCheckBox::toggled, this, &frmSchedule::showNext);
    connect(Check3, &QCheckBox::toggled, Text2, &QWidget::setEnabled);
    load();
}

frmSchedule::~frmSchedule() = default;

void frmSchedule::showEvent(QShowEvent *event)
{
    load();
    QDialog::showEvent(event);
}

// The setters emit change signals, so showNext() may run several times on half-filled controls.
// The call at the end gives the label its final text, and also covers the case where no value
// differed and no signal came.
void frmSchedule::load()
{
    const ScheduleOptions &options = AppSettings().Schedule;
    const RunScheduleSettings schedule = RunScheduleOf(options);
    Check1->setChecked(schedule.on);
    Text1->setValue(schedule.everyMinutes);
    Time1->setTime(schedule.from);
    Time2->setTime(schedule.to);
    for (int d = 0; d < 7; ++d)
        Check2[d]->setChecked(schedule.runsOn(d + 1));
    Check3->setChecked(Settings::flag(options.AlertDrop));
    // A stored number of places below 1 is shown as 1, one above 50 as 50 through the range of the
    // box.
    Text2->setValue(qMax(1, options.AlertDropBy));
    // toggled is emitted only on a change. A new check box is already off, so with the rule off in
    // the settings no signal would come and the number would stay enabled.
    Text2->setEnabled(Check3->isChecked());
    Check4->setChecked(Settings::flag(options.AlertLeftPromoted));
    Check5->setChecked(Settings::flag(options.AlertLost));
    Check6->setChecked(Settings::flag(options.AlertFailed));
    Check7->setChecked(Settings::flag(options.AlertOvertaken));
    Text3->setText(options.Webhook);
    Text4->setText(options.WebhookSecret);
    Label2->clear();
    showNext();
}

void frmSchedule::showNext()
{
    RunScheduleSettings schedule;
    schedule.on = Check1->isChecked();
    schedule.everyMinutes = Text1->value();
    schedule.from = Time1->time();
    schedule.to = Time2->time();
    // The loop only adds bits, so the mask has to start empty. Bit d is day d + 1: Monday,
    // Wednesday and Friday give 1 + 4 + 16 = 21.
    schedule.weekdays = 0;
    for (int d = 0; d < 7; ++d)
        schedule.weekdays |= Check2[d]->isChecked() ? 1 << d : 0;
    if (!schedule.on) {
        Label1->setText(QStringLiteral("定时查询未启用"));
        return;
    }
    // An invalid time is how a schedule with no due run comes back; the label then says that no
    // weekday is chosen.
    const QDateTime next = NextScheduledRun(schedule, QDateTime::currentDateTime());
    Label1->setText(next.isValid() ? QStringLiteral("下次定时查询 ") + next.toString(QStringLiteral("M月d日 HH:mm"))
                                   : QStringLiteral("没有选择星期，不会定时查询"));
}

// Edits a copy, so a refused address or a failed save returns with the program's settings
// unchanged and the dialog still open with what was typed.
void frmSchedule::apply()
{
    Settings settings = AppSettings();
    ScheduleOptions &options = settings.Schedule;
    options.On = Settings::flagText(Check1->isChecked());
    options.EveryMinutes = Text1->value();
    options.From = Time1->time().toString(QStringLiteral("HH:mm"));
    options.To = Time2->time().toString(QStringLiteral("HH:mm"));
    // The copy still holds the stored days, and the loop appends. Monday, Wednesday and Friday are
    // written as "135", Monday being 1; no day chosen leaves the text empty.
    options.Weekdays.clear();
    for (int d = 0; d < 7; ++d) {
        if (Check2[d]->isChecked())
            options.Weekdays += QString::number(d + 1);
    }
    options.AlertDrop = Settings::flagText(Check3->isChecked());
    options.AlertDropBy = Text2->value();
    options.AlertLeftPromoted = Settings::flagText(Check4->isChecked());
    options.AlertLost = Settings::flagText(Check5->isChecked());
    options.AlertFailed = Settings::flagText(Check6->isChecked());
    options.AlertOvertaken = Settings::flagText(Check7->isChecked());
    options.Webhook = Text3->text().trimmed();
    options.WebhookSecret = Text4->text().trimmed();
    // An empty address is accepted, since it means that nothing is sent. Trimming comes first, so
    // a field holding only blanks counts as empty.
    if (!options.Webhook.isEmpty() && !RobotWebhook::isUsableAddress(options.Webhook)) {
        Dialogs::message(this, QStringLiteral("群机器人地址应以 http:// 或 https:// 开头"), QMessageBox::Warning);
        return;
    }

    const QString file = AppPaths::settingsFile();
    // Stands in the message if save() fails without giving a reason of its own.
    QString error = QStringLiteral("无法读取设置文件");
    if (!settings.save(file, Settings::ScheduleAndAlerts, &error)) {
        Dialogs::message(this,
                         QStringLiteral("保存失败：") + error + QStringLiteral("（") + QDir::toNativeSeparators(file)
                             + QStringLiteral("）"),
                         QMessageBox::Warning);
        return;
    }
    // Read back before applied() goes out, so that its receivers find the new values in
    // AppSettings().
    LoadSettings();
    // A receiver of applied() may delete this dialog; the guarded pointer is then null and
    // accept() is not called on a destroyed object.
    QPointer<frmSchedule> self(this);
    emit applied();
    if (self)
        accept();
}

// Unlike apply(), an empty address is refused here, as a test needs somewhere to go. The outcome
// is shown in Label2, not in a message box.
void frmSchedule::sendTest()
{
    const QString address = Text3->text().trimmed();
    if (!RobotWebhook::isUsableAddress(address)) {
        Label2->setText(QStringLiteral("请先填写以 http:// 或 https:// 开头的地址"));
        return;
    }
    // The button is disabled only when post() reports true, because finished() is what enables it
    // again; otherwise button and label stay as they were.
    if (m_robot->post(address, Text4->text().trimmed(), QStringLiteral("Vantrel 测试消息：提醒将发送到这个群。"))) {
        Command3->setEnabled(false);
        Label2->setText(QStringLiteral("正在发送…"));
    }
}
