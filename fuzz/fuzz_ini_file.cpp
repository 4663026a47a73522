// The settings file: parse any bytes, set one value, write, parse again. The
// value reads back, and every other line of the file stands as it stood.
#include "FuzzSupport.h"

#include "common/Gb18030.h"
#include "common/IniFile.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <QList>

namespace {

// The file's lines as the settings file splits them: at LF, one CR before it dropped.
QList<QByteArray> linesOf(const QByteArray &bytes)
{
    QList<QByteArray> lines;
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        if (end < 0)
            end = bytes.size();
        QByteArray line = bytes.mid(start, end - start);
        if (line.endsWith('\r'))
            line.chop(1);
        lines << line;
        start = end + 1;
    }
    return lines;
}

bool isBlankChar(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// The file is GB18030: a character it cannot hold (some private-use code
// points, for one) is written as "?", and reads back as that.
bool encodable(const QString &text)
{
    return Gb18030::decode(Gb18030::encode(text)) == text;
}

// A name the file can hold as given: no line break, no blanks at its ends,
// nothing that would make its line a section, a comment or cut the name.
bool usableName(const QString &name, bool section)
{
    if (name.isEmpty() || isBlankChar(name.front()) || isBlankChar(name.back()))
        return false;
    for (const QChar c : name) {
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c.isSurrogate() || c == QChar(0xFFFD))
            return false;
        if (section ? c == QLatin1Char(']') : c == QLatin1Char('='))
            return false;
    }
    return encodable(name) && (section || (name.front() != QLatin1Char('[') && name.front() != QLatin1Char(';')));
}

// A value that reads back exactly: one line, no blanks or quotes at its ends,
// whole within the byte limit.
bool plainValue(const QString &value)
{
    if (value.isEmpty())
        return true;
    if (isBlankChar(value.front()) || isBlankChar(value.back()) || value.front() == QLatin1Char('"')
        || value.front() == QLatin1Char('\''))
        return false;
    for (const QChar c : value) {
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c.isSurrogate() || c == QChar(0xFFFD))
            return false;
    }
    return encodable(value) && Gb18030::encode(value).size() <= IniFile::MaxValueBytes;
}

QString textFrom(FuzzedDataProvider &fdp, size_t maxLength)
{
    const std::string bytes = fdp.ConsumeRandomLengthString(maxLength);
    return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider fdp(data, size);
    const QString section = textFrom(fdp, 16);
    const QString key = textFrom(fdp, 16);
    const QString value = textFrom(fdp, 300);
    const std::vector<char> rest = fdp.ConsumeRemainingBytes<char>();
    const QByteArray file(rest.data(), qsizetype(rest.size()));

    const IniFile before(file);
    IniFile after = before;
    after.setValue(section, key, value);
    const QByteArray written = after.contents();
    const IniFile again(written);

    // Reading is the same on the parsed file and on the file written from it.
    FUZZ_CHECK(IniFile(before.contents()).contents() == before.contents(), "a file read and written changed");

    if (!usableName(section, true) || !usableName(key, false))
        return 0;

    const std::optional<QString> read = again.value(section, key);
    FUZZ_CHECK(read.has_value(), "the value written is not found");
    if (plainValue(value))
        FUZZ_CHECK(*read == value, ("wrote " + printable(value) + ", read " + printable(*read)).c_str());

    // Every line stands as it stood: one line replaced, or one inserted, or a
    // new section (perhaps after a blank line) added at the end.
    const QList<QByteArray> old = linesOf(before.contents());
    const QList<QByteArray> now = linesOf(written);
    qsizetype head = 0;
    while (head < old.size() && head < now.size() && old[head] == now[head])
        ++head;
    qsizetype tail = 0;
    while (tail < old.size() - head && tail < now.size() - head
           && old[old.size() - 1 - tail] == now[now.size() - 1 - tail])
        ++tail;
    const qsizetype removed = old.size() - head - tail;
    const qsizetype added = now.size() - head - tail;
    const bool oneLine = removed <= 1 && added <= 1;
    const bool newSection = removed == 0 && added >= 2 && added <= 3 && tail == 0;
    FUZZ_CHECK(oneLine || newSection, "lines other than the value's changed");
    return 0;
}
