#include "Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

// Texts of Qt's file dialog that Qt's Chinese catalogue lacks: the kinds of
// entry the file list shows in its "类型" column.
class MissingQtTexts final : public QTranslator
{
public:
    using QTranslator::QTranslator;

    QString translate(const char *context, const char *sourceText, const char *disambiguation,
                      int n) const override
    {
        Q_UNUSED(disambiguation)
        Q_UNUSED(n)
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0 || !sourceText)
            return QString();
        static const struct {
            const char *source;
            const char *chinese;
        } texts[] = {{"Folder", "文件夹"}, {"File", "文件"}, {"Drive", "驱动器"}, {"Unknown", "未知"}};
        for (const auto &text : texts) {
            if (qstrcmp(sourceText, text.source) == 0)
                return QString::fromUtf8(text.chinese);
        }
        return QString();
    }

    bool isEmpty() const override { return false; }
};

} // namespace

bool InstallQtChineseTranslations()
{
    // Qt takes the language of a file's kind ("CSV 文档") and of the file
    // dialog's dates from the program's locale: Chinese, as its texts are.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    // Installed first, asked last: Qt's own catalogues answer before it.
    QCoreApplication::installTranslator(new MissingQtTexts(QCoreApplication::instance()));
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    bool all = true;
    for (const char *catalogue : {"qtbase_zh_CN", "qtwebengine_zh_CN"}) {
        auto *translator = new QTranslator(QCoreApplication::instance());
        if (translator->load(QLatin1String(catalogue), folder)) {
            QCoreApplication::installTranslator(translator);
        } else {
            delete translator;
            all = false;
        }
    }
    return all;
}
