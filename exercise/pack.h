#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// An exercise as a teacher keeps it: a folder with a short manifest
// (manifestName(), "chiave = valore" lines in UTF-8), one Qt Designer file per
// question and its PNG pictures. The same files travel in the register as
// one checked blob (serialize).
namespace Exercise {

// One fault of a pack, told to the teacher as "FILE:LINE: TEXT" (LINE 0: the file as a whole).
struct Fault
{
    QString file;
    int line = 0;
    QString text;

    friend bool operator==(const Fault &, const Fault &) = default;
};

// A pack as it travels: the manifest's fields and every file by its flat name.
struct Pack
{
    QString code; // three digits, 100..999
    QString title;
    QString version;
    QStringList designs;             // the questions' .ui file names, in order
    QMap<QString, QByteArray> files; // every file of the pack (manifest, .ui, .png) by name
};

// What a pack may hold: past these a folder or a blob is refused.
namespace Limits {
inline constexpr qsizetype manifest = qsizetype(16) * 1024;
inline constexpr qsizetype design = qsizetype(512) * 1024;
inline constexpr qsizetype picture = qsizetype(4) * 1024 * 1024;
inline constexpr qsizetype total = qsizetype(16) * 1024 * 1024;
inline constexpr int files = 64;
inline constexpr int questions = 10;
inline constexpr int nameLength = 64;
} // namespace Limits

QString manifestName(); // "verifica.txt"

// Whether `name` may be a file of a pack: a flat name of letters, digits,
// '-', '_' and dots, not beginning with a dot, ending in .ui or .png, or the
// manifest.
bool isPackFileName(const QString &name);

std::optional<Pack> readFolder(const QString &dir,
                               QList<Fault> *faults); // safe: no links, no paths out, size limits
bool writeFolder(const Pack &pack, const QString &dir, QString *error);
QByteArray serialize(const Pack &pack); // for the register
std::optional<Pack> deserialize(const QByteArray &data, QList<Fault> *faults);

// The pack its files make, with every fault of the manifest and of the files
// as files (names, sizes, PNG signatures); the designs' contents are load()'s.
std::optional<Pack> fromFiles(const QMap<QString, QByteArray> &files, QList<Fault> *faults);

// The manifest of a pack's fields, as writeFolder writes it when the pack
// carries none.
QByteArray manifestText(const Pack &pack);

// "DIR/FILE:LINE: TEXT" ("FILE:LINE: TEXT" without a folder), the way a
// checker reports it.
QString describe(const Fault &fault, const QString &dir = {});

} // namespace Exercise
