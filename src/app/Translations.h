#pragma once

// Qt's own texts (the buttons of message boxes, the file dialog, the browser
// engine's messages) in Chinese, whatever language the system speaks: the
// program itself speaks only Chinese, and its locale is Chinese too. Returns
// false when Qt's translation files are not installed (the texts then stay
// English).
bool InstallQtChineseTranslations();
