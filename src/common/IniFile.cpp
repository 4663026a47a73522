#include "IniFile.h"

#include "common/Gb18030.h"

#include <QFile>

#include <cerrno>
#include <cstdlib>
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

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

IniFile::IniFile(const QByteArray &contents)
{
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

IniFile::Line IniFile::parseLine(const QByteArray &raw)
{
    Line line;
    line.raw = raw;
    const QByteArray text = trimmedBlanks(raw);
    if (text.startsWith('[')) {
        const qsizetype close = text.indexOf(']');
        line.isSection = true;
        line.section = Gb18030::decode(trimmedBlanks(text.mid(1, close < 0 ? -1 : close - 1)));
        return line;
    }
    if (text.startsWith(';'))
        return line;
    const qsizetype eq = text.indexOf('=');
    if (eq <= 0)
        return line;
    line.isKey = true;
    line.key = Gb18030::decode(trimmedBlanks(text.left(eq)));
    return line;
}

int IniFile::findSection(const QString &section) const
{
    const QString wanted = section.trimmed();
    for (int i = 0; i < m_lines.size(); ++i) {
        if (m_lines[i].isSection && sameName(m_lines[i].section, wanted))
            return i;
    }
    return -1;
}

int IniFile::findKey(int header, const QString &key) const
{
    const QString wanted = key.trimmed();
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
        m_lines.append(parseLine('[' + Gb18030::encode(section.trimmed()) + ']'));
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
    m_lines.insert(insertAt, parseLine(Gb18030::encode(key.trimmed()) + '=' + Gb18030::encode(flat)));
}

QByteArray IniFile::contents() const
{
    QByteArray out;
    for (const Line &line : m_lines) {
        out += line.raw;
        out += "\r\n";
    }
    return out;
}

bool IniFile::save(const QString &path) const
{
    // Written by hand rather than with QSaveFile: on Qt 6.4 a save file that
    // hits a full disk on its final flush is still renamed over the old file.
    const QByteArray target = QFile::encodeName(path);
    QByteArray temporary = target + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        return false;

    struct stat old {};
    const mode_t mode = ::stat(target.constData(), &old) == 0 ? (old.st_mode & 07777) : 0644;
    bool ok = ::fchmod(fd, mode) == 0;

    const QByteArray bytes = contents();
    for (qsizetype done = 0; ok && done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        done += ok ? n : 0;
    }
    ok = ok && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temporary.constData(), target.constData()) == 0;
    if (!ok)
        ::unlink(temporary.constData());
    return ok;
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
