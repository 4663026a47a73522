#pragma once

#include <QObject>

class QGroupBox;
class QListWidget;
class QPushButton;
class QWidget;

// The tab "其他功能": the entry lists and the list tools, the visitor capture
// and the IP look-up.
class ToolsPanel : public QObject
{
    Q_OBJECT

public:
    explicit ToolsPanel(QWidget *page);

    QListWidget *List13 = nullptr;
    QListWidget *List14 = nullptr;
    QListWidget *List15 = nullptr;
    QGroupBox *Frame3 = nullptr;
    QGroupBox *Frame1 = nullptr;
    QGroupBox *Frame2 = nullptr;
    QPushButton *Command5 = nullptr, *Command16 = nullptr, *Command17 = nullptr;
    QPushButton *Command18 = nullptr, *Command19 = nullptr, *Command20 = nullptr;
    QPushButton *Command22 = nullptr;
};
