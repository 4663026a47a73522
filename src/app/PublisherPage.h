#pragma once

#include <QString>

class QWidget;

// Opens one of the publisher's pages in the default web browser; with no
// publisher site set, tells the user so instead of doing nothing.
void OpenPublisherPage(QWidget *owner, const QString &address);

// What the user is told when the publisher site is switched off.
QString NoPublisherPageText();
QString NoPublisherUpdateText();
