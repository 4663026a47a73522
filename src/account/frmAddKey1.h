#pragma once

#include "shell/AddKeywordsDialog.h"

// The add dialog of the account keyword list.
class frmAddKey1 : public AddKeywordsDialog
{
public:
    explicit frmAddKey1(QWidget *mainWindow)
        : AddKeywordsDialog(mainWindow, QStringLiteral("frmAddKey1"))
    {
    }
};
