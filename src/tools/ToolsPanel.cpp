#include "ToolsPanel.h"

#include "widgets/Twips.h"

#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>

namespace {

QPushButton *button(QWidget *parent, const char *name, const QString &caption, int left, int top,
                    int width)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(twipsRect(left, top, width, 300));
    return b;
}

QGroupBox *frame(QWidget *page, const char *name, const QString &caption, int left, int top, int width,
                 int height)
{
    auto *f = new QGroupBox(caption, page);
    f->setObjectName(QLatin1String(name));
    f->setGeometry(twipsRect(left, top, width, height));
    return f;
}

} // namespace

ToolsPanel::ToolsPanel(QWidget *page)
    : QObject(page)
{
    setObjectName(QStringLiteral("ToolsPanel"));
    List13 = new QListWidget(page);
    List13->setObjectName(QStringLiteral("List13"));
    List13->setGeometry(twipsRect(30, 390, 3345, 5100));
    List14 = new QListWidget(page);
    List14->setObjectName(QStringLiteral("List14"));
    List14->setGeometry(twipsRect(30, 390, 3345, 5310));
    List14->hide();
    List15 = new QListWidget(page);
    List15->setObjectName(QStringLiteral("List15"));
    List15->setGeometry(twipsRect(3390, 390, 2145, 5100));

    Frame3 = frame(page, "Frame3", QStringLiteral("公共选项"), 30, 6000, 5535, 1005);
    Command5 = button(Frame3, "Command5", QStringLiteral("导入(*.txt)"), 90, 240, 1215);
    Command16 = button(Frame3, "Command16", QStringLiteral("添加"), 1470, 240, 615);
    Command17 = button(Frame3, "Command17", QStringLiteral("清空"), 2250, 240, 615);
    Command18 = button(Frame3, "Command18", QStringLiteral("复制左列表"), 90, 600, 1215);
    Command19 = button(Frame3, "Command19", QStringLiteral("复制右列表"), 1470, 600, 1215);
    Command20 = button(Frame3, "Command20", QStringLiteral("复制左+右列表"), 2850, 600, 1500);

    Frame1 = frame(page, "Frame1", QStringLiteral("53KF+CNZZ"), 30, 7080, 2505, 915);
    Frame2 = frame(page, "Frame2", QStringLiteral("IP地址查询"), 3210, 7080, 2355, 885);
    Command22 = button(Frame2, "Command22", QStringLiteral("查 询"), 720, 360, 885);
}
