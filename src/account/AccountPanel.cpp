#include "AccountPanel.h"

#include "shell/MainLayout.h"
#include "widgets/Twips.h"

#include <QGroupBox>
#include <QListWidget>
#include <QTreeWidget>

AccountPanel::AccountPanel(QWidget *page)
    : QObject(page)
{
    setObjectName(QStringLiteral("AccountPanel"));
    TreeView1 = new QTreeWidget(page);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setGeometry(twipsRect(30, 390, 3195, 5715));

    lstKeyWord = new QListWidget(page);
    lstKeyWord->setObjectName(QStringLiteral("lstKeyWord"));
    lstKeyWord->setGeometry(twipsRect(3240, 390, 2325, 5640));
    lstKeyWord->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lstKeyWord->setToolTip(QStringLiteral("右击弹出功能菜单;双击查看价格及实况;"));
    lstKeyWord->addItems({QStringLiteral("关键词列表"), QStringLiteral("计划列表中右击加载关键词"),
                          QStringLiteral("右击菜单查看更多功能")});

    Frame4 = new QGroupBox(QStringLiteral("选项"), page);
    Frame4->setObjectName(QStringLiteral("Frame4"));
    Frame4->setGeometry(twipsRect(30, 6150, 5535, 585));
}

void AccountPanel::applyLayout(const MainLayout &layout)
{
    TreeView1->resize(TreeView1->width(), twipsToPixels(layout.TreeView1.height));
    lstKeyWord->resize(lstKeyWord->width(), twipsToPixels(layout.lstKeyWord.height));
    Frame4->move(Frame4->x(), twipsToPixels(layout.Frame4.top));
}

QTreeWidgetItem *AccountPanel::addRootNode()
{
    auto *root = new QTreeWidgetItem(TreeView1, {QStringLiteral("右击加载推广计划")});
    root->setData(0, kNodeKeyRole, QStringLiteral("UserID"));
    return root;
}
