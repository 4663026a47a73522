#pragma once

#include "shell/AddKeywordsDialog.h"

// The add dialog of the ranking list.
class frmAddKey : public AddKeywordsDialog
{
public:
    explicit frmAddKey(QWidget *mainWindow)
        : AddKeywordsDialog(mainWindow, QStringLiteral("frmAddKey"))
    {
    }
};
