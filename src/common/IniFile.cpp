#include "IniFile.h"

#include "common/AppPaths.h"
#include "common/Gb18030.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

QByteArray trimmedBlanks(const QByteArray &bytes)
{
    qsizetype begin = 0;
    qsizetype end = bytes.size();
    while (begin < end && isBlank(bytes[begin]))
        ++begin;
    while (end > begin && isBlank(bytes[end - 1]))
        --end;
    return bytes.mid(begin, end - begin);
}

// Names are looked up trimmed as the file's lines are read: of spaces and
// tabs only, so a name with another white space at its end is found again.
QString trimmedBlanks(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && (text[begin] == QLatin1Char(' ') || text[begin] == QLatin1Char('\t')))
        ++begin;
    while (end > begin && (text[end - 1] == QLatin1Char(' ') || text[end - 1] == QLatin1Char('\t')))
        --end;
    return text.mid(begin, end - begin);
}

// The "]" that closes the section name of the header at [begin, end), or -1.
// A GB18030 character's second byte may be "]" (閉 is E9 5D), so the name is
// walked a character at a time.
qsizetype closingBracket(const QByteArray &raw, qsizetype begin, qsizetype end)
{
    for (qsizetype i = begin + 1; i < end; i += Gb18030::charLength(raw, i)) {
        if (raw[i] == ']')
            return i;
    }
    return -1;
}

bool sameName(const QString &a, const QString &b)
{
    // Letter case is compared a code unit at a time, so equal names are equally long.
    return a.size() == b.size() && a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

IniFile::IniFile(const QByteArray &contents)
{
    m_lines.reserve(contents.count('\n') + 1);
    qsizetype start = 0;
    while (start < contents.size()) {
        qsizetype end = contents.indexOf('\n', start);
        const bool last = end < 0;
        if (last)
            end = contents.size();
        QByteArray raw = contents.mid(start, end - start);
        if (raw.endsWith('\r'))
            raw.chop(1);
        m_lines.append(parseLine(raw));
        start = end + 1;
    }
}

IniFile IniFile::load(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return IniFile();
    return IniFile(file.readAll());
}

std::optional<IniFile> IniFile::loadForUpdate(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        return IniFile();
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return IniFile(file.readAll());
}

namespace {

// The bytes [begin, end) of `raw` without blanks at either end.
void trimBlanks(const QByteArray &raw, qsizetype &begin, qsizetype &end)
{
    while (begin < end && isBlank(raw[begin]))
        ++begin;
    while (end > begin && isBlank(raw[end - 1]))
        --end;
}

QString decodeName(const QByteArray &raw, qsizetype begin, qsizetype end)
{
    const char *data = raw.constData() + begin;
    const qsizetype size = end - begin;
    for (qsizetype i = 0; i < size; ++i) {
        if (uchar(data[i]) >= 0x80)
            return Gb18030::decode(QByteArray(data, size));
    }
    return QString::fromLatin1(data, size);
}

} // namespace

IniFile::Line IniFile::parseLine(const QByteArray &raw)
{
    // Read in place: a settings file of a million lines is still read at once.
    Line line;
    line.raw = raw;
    qsizetype begin = 0;
    qsizetype end = raw.size();
    trimBlanks(raw, begin, end);
    if (begin == end || raw[begin] == ';')
        return line;
    if (raw[begin] == '[') {
        const qsizetype close = closingBracket(raw, begin, end);
        qsizetype nameBegin = begin + 1;
        qsizetype nameEnd = close < 0 ? end : close;
        trimBlanks(raw, nameBegin, nameEnd);
        line.isSection = true;
        line.section = decodeName(raw, nameBegin, nameEnd);
        return line;
    }
    const qsizetype eq = raw.indexOf('=', begin);
    if (eq < 0 || eq >= end || eq == begin)
        return line;
    qsizetype nameEnd = eq;
    trimBlanks(raw, begin, nameEnd);
    line.isKey = true;
    line.key = decodeName(raw, begin, nameEnd);
    return line;
}

int IniFile::findSection(const QString &section) const
{
    const QString wanted = trimmedBlanks(section);
    for (int i = 0; i < m_lines.size(); ++i) {
        if (m_lines[i].isSection && sameName(m_lines[i].section, wanted))
            return i;
    }
    return -1;
}

int IniFile::findKey(int header, const QString &key) const
{
    const QString wanted = trimmedBlanks(key);
    for (int i = header + 1; i < m_lines.size() && !m_lines[i].isSection; ++i) {
        if (m_lines[i].isKey && sameName(m_lines[i].key, wanted))
            return i;
    }
    return -1;
}

std::optional<QString> IniFile::value(const QString &section, const QString &key) const
{
    const int header = findSection(section);
    if (header < 0)
        return std::nullopt;
    const int index = findKey(header, key);
    if (index < 0)
        return std::nullopt;

    const QByteArray &raw = m_lines[index].raw;
    QByteArray value = trimmedBlanks(raw.mid(raw.indexOf('=') + 1));
    if (value.size() >= 2) {
        const char first = value.front();
        if ((first == '"' || first == '\'') && value.back() == first)
            value = value.mid(1, value.size() - 2);
    }
    return Gb18030::decode(Gb18030::truncated(value, MaxValueBytes));
}

void IniFile::setValue(const QString &section, const QString &key, const QString &value)
{
    // A line break inside a value would start new lines in the file.
    QString flat = value;
    flat.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));

    int header = findSection(section);
    if (header < 0) {
        if (!m_lines.isEmpty() && !trimmedBlanks(m_lines.back().raw).isEmpty())
            m_lines.append(parseLine(QByteArray()));
        m_lines.append(parseLine('[' + Gb18030::encode(trimmedBlanks(section)) + ']'));
        header = int(m_lines.size()) - 1;
    }

    const int index = findKey(header, key);
    if (index >= 0) {
        const QByteArray &raw = m_lines[index].raw;
        const QByteArray name = trimmedBlanks(raw.left(raw.indexOf('=')));
        m_lines[index] = parseLine(name + '=' + Gb18030::encode(flat));
        return;
    }

    // A new key goes after the last key of its section, before any trailing blank lines.
    int insertAt = header + 1;
    for (int i = header + 1; i < m_lines.size() && !m_lines[i].isSection; ++i) {
        if (!trimmedBlanks(m_lines[i].raw).isEmpty())
            insertAt = i + 1;
    }
    m_lines.insert(insertAt, parseLine(Gb18030::encode(trimmedBlanks(key)) + '=' + Gb18030::encode(flat)));
}

QByteArray IniFile::contents() const
{
    qsizetype size = 0;
    for (const Line &line : m_lines)
        size += line.raw.size() + 2;
    QByteArray out;
    out.reserve(size);
    for (const Line &line : m_lines) {
        out += line.raw;
        out += "\r\n";
    }
    return out;
}

namespace {

// Why a write failed, as the user reads it.
QString writeErrorText(int error)
{
    switch (error) {
    case EACCES:
    case EPERM:
        return QStringLiteral("没有写入权限");
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("磁盘空间不足");
    case EROFS:
        return QStringLiteral("文件所在的磁盘是只读的");
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("文件夹不存在");
    default:
        return QString::fromLocal8Bit(std::strerror(error));
    }
}

bool writeAll(int fd, const QByteArray &bytes)
{
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

// For a folder that takes no new file: the file itself, rewritten as an
// editor would. The new text goes in first and the file is cut after it, so
// a failure part-way leaves the old text's tail rather than nothing.
bool writeInPlace(const QByteArray &target, const QByteArray &bytes, QString *error)
{
    const int fd = ::open(target.constData(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return fail(error, writeErrorText(errno));
    bool ok = writeAll(fd, bytes) && ::ftruncate(fd, off_t(bytes.size())) == 0 && ::fsync(fd) == 0;
    const int writeError = errno;
    ok = ::close(fd) == 0 && ok;
    return ok || fail(error, writeErrorText(writeError));
}

} // namespace

bool IniFile::save(const QString &path, QString *error) const
{
    // Written by hand rather than with QSaveFile: on Qt 6.4 a save file that
    // hits a full disk on its final flush is still renamed over the old file.
    const QByteArray target = QFile::encodeName(path);
    struct stat old {};
    const bool exists = ::stat(target.constData(), &old) == 0;
    // A read-only file is the user's word, even for a user (root) who could write it.
    if (exists && ((old.st_mode & 0222) == 0 || ::access(target.constData(), W_OK) != 0))
        return fail(error, QStringLiteral("文件是只读的"));

    // The settings folder in the user's configuration folder is made by the
    // first save.
    if (!exists && !AppPaths::makeFolder(QFileInfo(path).absolutePath()))
        return fail(error, writeErrorText(errno));

    const QByteArray bytes = contents();
    QByteArray temporary = target + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        const int createError = errno;
        if (exists && (createError == EACCES || createError == EPERM || createError == EROFS))
            return writeInPlace(target, bytes, error);
        return fail(error, writeErrorText(createError));
    }

    const mode_t mode = exists ? (old.st_mode & 07777) : 0644;
    bool ok = ::fchmod(fd, mode) == 0 && writeAll(fd, bytes) && ::fsync(fd) == 0;
    int saveError = errno;
    ok = ::close(fd) == 0 && ok;
    if (ok && ::rename(temporary.constData(), target.constData()) != 0) {
        saveError = errno;
        ok = false;
    }
    if (!ok) {
        ::unlink(temporary.constData());
        return fail(error, writeErrorText(saveError));
    }
    return true;
}

QString ReadIniValue(const QString &section, const QString &key, const QString &file)
{
    return IniFile::load(file).value(section, key).value_or(QString());
}

bool WriteIniValue(const QString &section, const QString &key, const QString &value,
                   const QString &file)
{
    std::optional<IniFile> ini = IniFile::loadForUpdate(file);
    if (!ini)
        return false;
    ini->setValue(section, key, value);
    return ini->save(file);
}
