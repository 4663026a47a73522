#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>
#include <optional>

// An INI file in GB18030 with the semantics of the system's private-profile
// functions: section and key names match case-insensitively, blanks around names
// and values are ignored, one pair of enclosing quotes is dropped from a value,
// lines starting with ";" are comments, and the first of two equal keys wins.
// Writing replaces a value in place and keeps every other line byte for byte.
class IniFile
{
public:
    // A value is cut after this many bytes of the file's encoding, never inside a character.
    static constexpr int MaxValueBytes = 254;

    IniFile() = default;
    explicit IniFile(const QByteArray &contents);

    // Reads the file; a missing or unreadable file reads as an empty one.
    static IniFile load(const QString &path);
    // As load, but no value when the file exists and cannot be read, so that a
    // write never replaces a file whose lines it could not see.
    static std::optional<IniFile> loadForUpdate(const QString &path);

    std::optional<QString> value(const QString &section, const QString &key) const;
    void setValue(const QString &section, const QString &key, const QString &value);

    QByteArray contents() const;

    // Replaces the file atomically (temporary file, fsync and rename in the same
    // folder), making the folder first when it is missing. A file the user made
    // read-only is refused and left as it is. In a folder that takes no new
    // files, a writable file is written in place (new text first, then cut to
    // its length, then synced). False when the new contents did not reach the
    // disk; `error` then says why, in the user's words.
    bool save(const QString &path, QString *error = nullptr) const;

private:
    struct Line {
        QByteArray raw;      // the line as it stands, without its line end
        QString section;     // for a section header: its trimmed name
        QString key;         // for a key line: its trimmed name
        bool isSection = false;
        bool isKey = false;
    };

    static Line parseLine(const QByteArray &raw);
    // Index of the header line of `section`, or -1.
    int findSection(const QString &section) const;
    // Index of the key line inside the section that starts at `header`, or -1.
    int findKey(int header, const QString &key) const;

    QVector<Line> m_lines;
};

// The value text of one key; empty when the key or the file is missing.
QString ReadIniValue(const QString &section, const QString &key, const QString &file);

// Writes one key, creating the file, section or key when missing. True when the
// value reached the disk.
[[nodiscard]] bool WriteIniValue(const QString &section, const QString &key,
                                 const QString &value, const QString &file);
