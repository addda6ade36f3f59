/*
 * Moves an exercise between three forms: a folder on disk, a map of file names to bytes, and one
 * blob closed by a digest. The ways in, readFolder and deserialize, fill such a map and end in
 * packOf, which checks the files as files, reads the manifest against them and yields a Pack only
 * when nothing was faulted. Faults are gathered as far as reading can go on; an exceeded total or
 * a damaged blob ends it at once. The ways out, writeFolder and serialize, both take their files
 * from filesWithManifest.
 */
#include "exercise/pack.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QStringDecoder>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

namespace Exercise {
namespace {

// A blob is these 8 bytes, Format in 4 bytes, the body, then the digest over all that precedes it;
// deserialize checks the parts by these offsets.
const QByteArray Magic = QByteArrayLiteral("VUVAPACK");
// deserialize refuses any other number, so a change to the layout that serialize writes needs a
// new one here.
constexpr quint32 Format = 1;
constexpr qsizetype DigestSize = 32; // SHA-256
// What a blob may add to its files: names, lengths, the header and the digest.
constexpr qsizetype BlobOverhead = qsizetype(64) * 1024;

// Stands in the place of a file name for faults that concern a whole blob.
const QString Register = QStringLiteral("registro");

QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// The list may be null when the caller wants only the verdict, so a failure must also travel in
// the return value and not just in the list.
void add(QList<Fault> *faults, const QString &file, int line, const QString &message)
{
    if (faults)
        faults->append({file, line, message});
}

// Case does not count here, so "A.PNG" is a picture and "A.UI" a design. The manifest's name is
// compared with == instead and must match exactly.
bool endsWith(const QString &name, const char *ending)
{
    return name.endsWith(QLatin1String(ending), Qt::CaseInsensitive);
}

bool isDesign(const QString &name)
{
    return endsWith(name, ".ui");
}

bool isPicture(const QString &name)
{
    return endsWith(name, ".png");
}

// A name that is neither the manifest nor a design gets the picture limit, so the name has to pass
// isPackFileName before this limit means anything; checkFiles and readFolder keep that order.
qsizetype limitFor(const QString &name)
{
    if (name == manifestName())
        return Limits::manifest;
    return isDesign(name) ? Limits::design : Limits::picture;
}

QString tooLarge(qsizetype size, qsizetype limit)
{
    return text("è troppo grande (%1 byte, al massimo %2)").arg(size).arg(limit);
}

QString notAllowed(const QString &name)
{
    // Both values go into one arg() call, which replaces them in a single pass: a refused name
    // that itself contains "%2" is shown as it is.
    return text("«%1» non può stare in un pacchetto: solo %2, disegni .ui e immagini .png, con "
                "nomi di lettere, cifre, «-», «_» e «.»")
        .arg(name, manifestName());
}

// One line of the manifest: its number and its key and value, trimmed.
struct Entry
{
    int line;
    QString key;
    QString value;
};

struct Manifest
{
    QList<Entry> entries;
    bool ok = true;
};

// Splits the manifest into entries without judging the keys. A bad line is faulted and skipped and
// the rest still read, so one pass tells of all the bad lines; ok keeps the failure when no list
// is given.
Manifest parseManifest(const QByteArray &bytes, QList<Fault> *faults)
{
    const QString file = manifestName();
    Manifest manifest;
    QByteArray data = bytes;
    if (data.startsWith("\xEF\xBB\xBF"))
        data.remove(0, 3);
    // The bytes are split before they are decoded, so a wrong encoding is reported on its own
    // line. A newline byte cannot occur inside a longer UTF-8 sequence, so no character is cut.
    const QList<QByteArray> lines = data.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const int number = int(i) + 1;
        QByteArray raw = lines[i];
        if (raw.endsWith('\r'))
            raw.chop(1);
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString line = decoder.decode(raw);
        if (decoder.hasError() || line.contains(QChar(0))) {
            add(faults, file, number, text("non è testo UTF-8: salvate il file come UTF-8"));
            manifest.ok = false;
            continue;
        }
        const QString trimmed = line.trimmed();
        // A "#" opens a comment only at the start of a line: "titolo = A # B" keeps "A # B" as its
        // value.
        if (trimmed.isEmpty() || trimmed.startsWith(u'#'))
            continue;
        // The first "=" divides the line, so "titolo = a = b" gives the key "titolo" and the value
        // "a = b". A line such as "= x" gives an empty key, which readManifest reports as unknown.
        const qsizetype eq = trimmed.indexOf(u'=');
        if (eq < 0) {
            add(faults, file, number, text("manca «=»: ogni riga è «chiave = valore»"));
            manifest.ok = false;
            continue;
        }
        manifest.entries.append(
            {number, trimmed.left(eq).trimmed().toLower(), trimmed.mid(eq + 1).trimmed()});
    }
    return manifest;
}

bool validCode(const QString &code)
{
    static const QRegularExpression digits(QStringLiteral("^[1-9][0-9]{2}$"));
    return digits.match(code).hasMatch();
}

// The fields of the manifest into `pack`, every fault told; false on any.
bool readManifest(const QByteArray &bytes, const QMap<QString, QByteArray> &files,
                  const QStringList &refused, Pack *pack, QList<Fault> *faults)
{
    const QString file = manifestName();
    Manifest manifest = parseManifest(bytes, faults);
    bool ok = manifest.ok;
    QHash<QString, int> seen; // a single key, or a design, to the line it was first on
    for (const Entry &e : manifest.entries) {
        // Clears ok as well as reporting, so the result is right even when faults is null.
        const auto fault = [&](const QString &message) {
            add(faults, file, e.line, message);
            ok = false;
        };
        if (e.key == QLatin1String("domanda")) {
            const QString name = e.value;
            if (!isPackFileName(name) || name == file) {
                fault(text("«%1» non è il nome di un file di questa cartella (niente percorsi)")
                          .arg(name));
            } else if (!isDesign(name)) {
                fault(text("«%1» non è un disegno .ui").arg(name));
            } else if (seen.contains(QLatin1String("domanda ") + name)) {
                fault(text("«%1» è già alla riga %2")
                          .arg(name)
                          .arg(seen.value(QLatin1String("domanda ") + name)));
            } else {
                // Noted before the checks below: a design that is missing or refused then gets one
                // fault, and neither the "no questions" test nor the search for unlisted designs
                // adds another for it. The prefix keeps designs apart from the single keys in the
                // same hash.
                seen.insert(QLatin1String("domanda ") + name, e.line);
                // Tested before appending, so ten questions pass and each one after the tenth is
                // faulted at its own line.
                if (pack->designs.size() == Limits::questions)
                    fault(text("troppe domande: al massimo %1").arg(Limits::questions));
                else if (refused.contains(name))
                    ok = false; // its own fault says why
                else if (!files.contains(name))
                    fault(text("manca il file «%1»").arg(name));
                else
                    pack->designs.append(name);
            }
            continue;
        }
        QString *field = nullptr;
        if (e.key == QLatin1String("codice"))
            field = &pack->code;
        else if (e.key == QLatin1String("titolo"))
            field = &pack->title;
        else if (e.key == QLatin1String("versione"))
            field = &pack->version;
        if (!field) {
            fault(text("chiave sconosciuta «%1»: si usano codice, titolo, versione e domanda")
                      .arg(e.key));
            continue;
        }
        if (seen.contains(e.key)) {
            fault(text("«%1» è già alla riga %2").arg(e.key).arg(seen.value(e.key)));
            continue;
        }
        // The key counts as seen even if its value is refused below, so an empty "codice" is
        // reported as empty but not also as missing.
        seen.insert(e.key, e.line);
        if (e.value.isEmpty())
            fault(text("«%1» è vuoto").arg(e.key));
        else if (e.key == QLatin1String("codice") && !validCode(e.value))
            fault(text("il codice «%1» non è di tre cifre, da 100 a 999").arg(e.value));
        else if (e.value.size() > 200 || e.value.contains(u'§'))
            fault(text("«%1» è troppo lungo o contiene «§»").arg(e.key));
        else
            *field = e.value;
    }
    for (const char *key : {"codice", "titolo", "versione"})
        if (!seen.contains(QLatin1String(key))) {
            add(faults, file, 0, text("manca la riga «%1 = ...»").arg(QLatin1String(key)));
            ok = false;
        }
    if (!std::any_of(seen.keyBegin(), seen.keyEnd(),
                     [](const QString &k) { return k.startsWith(QLatin1String("domanda ")); })) {
        add(faults, file, 0,
            text("nessuna domanda: servono da 1 a %1 righe «domanda = FILE.ui»")
                .arg(Limits::questions));
        ok = false;
    }
    // The reverse check: each design present must also be asked for in the manifest. Pictures are
    // not checked this way, so one that no design uses does not refuse the pack.
    for (auto it = files.keyBegin(); it != files.keyEnd(); ++it)
        if (isDesign(*it) && !seen.contains(QLatin1String("domanda ") + *it)) {
            add(faults, *it, 0, text("non è fra le domande di %1").arg(file));
            ok = false;
        }
    return ok;
}

// A file of the folder, read through `dirFd` without following a link, at
// most `limit` bytes; a fault when it is not a plain file or is larger.
std::optional<QByteArray> readAt(int dirFd, const QString &name, QList<Fault> *faults)
{
    const QByteArray local = QFile::encodeName(name);
    struct stat st
    {
    };
    // The type is looked at before opening so that a link, a folder or a special file each gets
    // its own message.
    if (fstatat(dirFd, local.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        add(faults, name, 0, text("non si legge: %1").arg(QString::fromLocal8Bit(strerror(errno))));
        return std::nullopt;
    }
    if (S_ISLNK(st.st_mode)) {
        add(faults, name, 0, text("è un collegamento: nel pacchetto vanno i file veri"));
        return std::nullopt;
    }
    if (S_ISDIR(st.st_mode)) {
        add(faults, name, 0, text("è una cartella: il pacchetto non ne contiene"));
        return std::nullopt;
    }
    if (!S_ISREG(st.st_mode)) {
        add(faults, name, 0, text("non è un file"));
        return std::nullopt;
    }
    const qsizetype limit = limitFor(name);
    // The name may have been replaced since the check above. O_NOFOLLOW makes a link fail here,
    // and O_NONBLOCK keeps the open from waiting for a writer if the name is now a pipe.
    const int fd = openat(dirFd, local.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        add(faults, name, 0, text("non si apre: %1").arg(QString::fromLocal8Bit(strerror(errno))));
        return std::nullopt;
    }
    QFile file;
    // From here the QFile owns the descriptor and closes it on each return; only when this open
    // fails must it be closed by hand.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        add(faults, name, 0, text("non si apre"));
        return std::nullopt;
    }
    // fstat again on what was opened: the name may have changed in between.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        add(faults, name, 0, text("non è un file"));
        return std::nullopt;
    }
    if (st.st_size > limit) {
        add(faults, name, 0, tooLarge(st.st_size, limit));
        return std::nullopt;
    }
    // One byte more than the limit is asked for, because the file can grow after fstat: a manifest
    // that yields 16385 bytes is over its 16384, and no more than that is read to find out.
    QByteArray data = file.read(limit + 1);
    if (data.size() > limit) {
        add(faults, name, 0, tooLarge(data.size(), limit));
        return std::nullopt;
    }
    return data;
}

// Checks the set of files as files: names, count, sizes, PNG signatures.
bool checkFiles(const QMap<QString, QByteArray> &files, const QString &where, QList<Fault> *faults)
{
    bool ok = true;
    if (files.size() > Limits::files) {
        add(faults, where, 0, text("troppi file: al massimo %1").arg(Limits::files));
        ok = false;
    }
    // The sum covers every file, also those faulted in the loop, and is judged once at the end.
    qsizetype total = 0;
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        total += it.value().size();
        // The first test that fails decides, so a file gets one fault here. The name comes first
        // because both the size limit and the signature test depend on its ending.
        if (!isPackFileName(it.key())) {
            add(faults, where, 0, notAllowed(it.key()));
            ok = false;
        } else if (it.value().size() > limitFor(it.key())) {
            add(faults, it.key(), 0, tooLarge(it.value().size(), limitFor(it.key())));
            ok = false;
        } else if (isPicture(it.key()) && !it.value().startsWith("\x89PNG\r\n\x1a\n")) {
            add(faults, it.key(), 0, text("non è un'immagine PNG"));
            ok = false;
        }
    }
    if (total > Limits::total) {
        add(faults, where, 0,
            text("il pacchetto è troppo grande (%1 byte, al massimo %2)")
                .arg(total)
                .arg(Limits::total));
        ok = false;
    }
    return ok;
}

} // namespace

QString manifestName()
{
    return QStringLiteral("verifica.txt");
}

// A slash is not among the allowed characters and a dot cannot come first, so neither a path nor
// ".." passes. The length is inclusive: 64 characters are still accepted.
bool isPackFileName(const QString &name)
{
    static const QRegularExpression flat(QStringLiteral("^[A-Za-z0-9_-][A-Za-z0-9._-]*$"));
    if (name.size() > Limits::nameLength || !flat.match(name).hasMatch())
        return false;
    return name == manifestName() || isDesign(name) || isPicture(name);
}

namespace {
// The pack of `files`; `refused` names the folder's files already refused.
std::optional<Pack> packOf(const QMap<QString, QByteArray> &files, const QStringList &refused,
                           QList<Fault> *faults)
{
    // The caller's list may already hold faults, for instance those of readFolder, so only growth
    // from this point counts against the pack.
    const QList<Fault>::size_type before = faults ? faults->size() : 0;
    bool ok = checkFiles(files, QString(), faults);
    Pack pack;
    if (!files.contains(manifestName())) {
        add(faults, manifestName(), 0,
            text("manca: ogni pacchetto ha il suo %1").arg(manifestName()));
        ok = false;
    } else if (!readManifest(files.value(manifestName()), files, refused, &pack, faults)) {
        ok = false;
    }
    if (!ok || (faults && faults->size() != before))
        return std::nullopt;
    // The files are attached last, so a Pack that leaves here holds the very files that were
    // checked.
    pack.files = files;
    return pack;
}
} // namespace

std::optional<Pack> fromFiles(const QMap<QString, QByteArray> &files, QList<Fault> *faults)
{
    return packOf(files, {}, faults);
}

std::optional<Pack> readFolder(const QString &dir, QList<Fault> *faults)
{
    // A link or a plain file in place of the folder fails with ELOOP or ENOTDIR, hence the shared
    // message below. Later lookups go through this descriptor, so they stay in the same folder
    // even if its path is renamed meanwhile.
    const int dirFd =
        open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dirFd < 0) {
        add(faults, QString(), 0,
            errno == ELOOP || errno == ENOTDIR
                ? text("non è una cartella (un collegamento non vale)")
                : text("la cartella non si apre: %1").arg(QString::fromLocal8Bit(strerror(errno))));
        return std::nullopt;
    }
    QStringList names;
    bool ok = true;
    bool tooMany = false;
    // closedir also closes the descriptor it was given, so the listing gets a duplicate and dirFd
    // stays usable for readAt.
    if (DIR *listing = fdopendir(dup(dirFd))) {
        while (const dirent *entry = readdir(listing)) {
            const QString name = QFile::decodeName(entry->d_name);
            // Hidden files (a file manager's notes, an editor's swap) are not the pack's.
            if (name.startsWith(u'.'))
                continue;
            // Stops at the 65th visible name, so a huge folder is not listed to its end.
            if (names.size() == Limits::files) {
                tooMany = true;
                break;
            }
            names.append(name);
        }
        closedir(listing);
    }
    if (tooMany) {
        add(faults, QString(), 0, text("troppi file: al massimo %1").arg(Limits::files));
        ::close(dirFd);
        return std::nullopt;
    }
    // readdir gives no fixed order; sorting makes the faults come out in the same order on each
    // run.
    std::sort(names.begin(), names.end());
    QMap<QString, QByteArray> files;
    QStringList refused;
    qsizetype total = 0;
    for (const QString &name : std::as_const(names)) {
        if (!isPackFileName(name)) {
            add(faults, name, 0, notAllowed(name));
            refused.append(name);
            ok = false;
            continue;
        }
        if (const auto data = readAt(dirFd, name, faults)) {
            total += data->size();
            // Checked after each file, so at most the total plus one more file is ever held in
            // memory.
            if (total > Limits::total) {
                add(faults, QString(), 0,
                    text("il pacchetto è troppo grande: al massimo %1 byte").arg(Limits::total));
                ::close(dirFd);
                return std::nullopt;
            }
            files.insert(name, *data);
        } else {
            refused.append(name);
            ok = false;
        }
    }
    ::close(dirFd);
    // The manifest already has its own fault; going on would make packOf report it as missing too.
    if (refused.contains(manifestName()))
        return std::nullopt;
    // Runs even when a file was refused, so the teacher also hears of the manifest's faults. The
    // refused names keep it from calling those files missing.
    auto pack = packOf(files, refused, faults);
    if (!ok)
        return std::nullopt;
    return pack;
}

QByteArray manifestText(const Pack &pack)
{
    // One arg() call with all three values keeps a "%2" inside a title from being taken for a
    // place to fill.
    QString out = QStringLiteral("codice = %1\ntitolo = %2\nversione = %3\n")
                      .arg(pack.code, pack.title, pack.version);
    for (const QString &design : pack.designs)
        out += QStringLiteral("domanda = %1\n").arg(design);
    return out.toUtf8();
}

namespace {
// A manifest the pack carries goes out unchanged, comments included. Changed fields in Pack
// therefore reach the folder or the blob only if the manifest in files is changed or removed too.
QMap<QString, QByteArray> filesWithManifest(const Pack &pack)
{
    QMap<QString, QByteArray> files = pack.files;
    if (!files.contains(manifestName()))
        files.insert(manifestName(), manifestText(pack));
    return files;
}
} // namespace

bool writeFolder(const Pack &pack, const QString &dir, QString *error)
{
    const auto fail = [error](const QString &message) {
        if (error)
            *error = message;
        return false;
    };
    const QByteArray local = QFile::encodeName(dir);
    // An existing folder is accepted here, and the open and the listing below decide whether it
    // can be used.
    if (mkdir(local.constData(), 0755) != 0 && errno != EEXIST)
        return fail(text("la cartella %1 non si crea: %2")
                        .arg(dir, QString::fromLocal8Bit(strerror(errno))));
    const int dirFd = open(local.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dirFd < 0)
        return fail(text("%1 non è una cartella").arg(dir));
    // Hidden files count too, unlike in readFolder: only "." and ".." are ignored.
    bool empty = true;
    if (DIR *listing = fdopendir(dup(dirFd))) {
        while (const dirent *entry = readdir(listing))
            if (qstrcmp(entry->d_name, ".") != 0 && qstrcmp(entry->d_name, "..") != 0)
                empty = false;
        closedir(listing);
    }
    if (!empty) {
        ::close(dirFd);
        return fail(text("la cartella %1 non è vuota: nulla è stato scritto").arg(dir));
    }
    const QMap<QString, QByteArray> files = filesWithManifest(pack);
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        if (!isPackFileName(it.key())) {
            ::close(dirFd);
            return fail(notAllowed(it.key()));
        }
        // O_EXCL makes the call fail if the name has appeared since the folder was found empty, so
        // nothing is overwritten.
        const int fd = openat(dirFd, QFile::encodeName(it.key()).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        QFile file;
        if (fd < 0 || !file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle) ||
            file.write(it.value()) != it.value().size() || !file.flush()) {
            // If the QFile took the descriptor it closes it itself; closing it here as well would
            // close it twice.
            if (fd >= 0 && !file.isOpen())
                ::close(fd);
            ::close(dirFd);
            return fail(text("%1/%2 non si scrive").arg(dir, it.key()));
        }
    }
    ::close(dirFd);
    return true;
}

QByteArray serialize(const Pack &pack)
{
    QByteArray body;
    {
        QDataStream out(&body, QIODevice::WriteOnly);
        // The version fixes how strings and byte arrays are encoded, and deserialize must set the
        // same one.
        out.setVersion(QDataStream::Qt_6_4);
        const QMap<QString, QByteArray> files = filesWithManifest(pack);
        out << quint32(files.size());
        // QMap iterates in key order, so equal files give equal bytes and an equal digest.
        for (auto it = files.cbegin(); it != files.cend(); ++it)
            out << it.key() << it.value();
    }
    QByteArray blob = Magic;
    QDataStream header(&blob, QIODevice::Append);
    header << Format;
    blob += body;
    // The hash is computed before the append, so it covers magic, format and body but not itself.
    blob += QCryptographicHash::hash(blob, QCryptographicHash::Sha256);
    return blob;
}

// Checks from the outside in: size, magic, digest, format, then the files one by one. The digest
// is compared before any length in the body is parsed, so ordinary damage is told as such.
std::optional<Pack> deserialize(const QByteArray &data, QList<Fault> *faults)
{
    const auto refuse = [faults](const QString &message) -> std::optional<Pack> {
        add(faults, Register, 0, message);
        return std::nullopt;
    };
    // The margin is ample: a name of 64 characters takes 128 bytes and the two lengths 8, so 64
    // files add 8704 bytes, and count, header and digest 48 more, against 65536.
    if (data.size() > Limits::total + BlobOverhead)
        return refuse(text("il pacchetto è troppo grande"));
    const qsizetype headerSize = Magic.size() + 4;
    // The shortest length let through is 8 + 4 + 32 = 44 bytes, so the cut of the digest below
    // cannot reach into the header.
    if (data.size() < headerSize + DigestSize || !data.startsWith(Magic))
        return refuse(text("non è un pacchetto di esercizio"));
    const QByteArray signedPart = data.left(data.size() - DigestSize);
    if (QCryptographicHash::hash(signedPart, QCryptographicHash::Sha256) != data.right(DigestSize))
        return refuse(text("il pacchetto è rovinato (la somma di controllo non torna)"));
    QDataStream in(signedPart);
    in.setVersion(QDataStream::Qt_6_4);
    in.skipRawData(int(Magic.size()));
    quint32 format = 0;
    in >> format;
    if (format != Format)
        return refuse(text("il pacchetto è nel formato %1, che questo programma non conosce: "
                           "aggiornatelo")
                          .arg(format));
    quint32 count = 0;
    in >> count;
    if (count > quint32(Limits::files))
        return refuse(text("troppi file: al massimo %1").arg(Limits::files));
    QMap<QString, QByteArray> files;
    for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        QString name;
        QByteArray bytes;
        in >> name >> bytes;
        if (in.status() != QDataStream::Ok)
            break;
        // Inserting would silently replace the earlier file, so a repeated name refuses the blob.
        if (files.contains(name))
            return refuse(text("il file «%1» vi è due volte").arg(name));
        files.insert(name, bytes);
    }
    // Bytes left over after the last file are refused as well as a body that ends too soon.
    if (in.status() != QDataStream::Ok || !in.atEnd())
        return refuse(text("il pacchetto è rovinato"));
    // Collected apart first, because faults without a file name must be given the register's name
    // before they reach the caller.
    QList<Fault> found;
    auto pack = fromFiles(files, &found);
    for (Fault &f : found)
        add(faults, f.file.isEmpty() ? Register : f.file, f.line, f.text);
    return pack;
}

QString describe(const Fault &fault, const QString &dir)
{
    QString where = dir;
    if (!fault.file.isEmpty())
        where = dir.isEmpty() ? fault.file : dir + u'/' + fault.file;
    return QStringLiteral("%1:%2: %3").arg(where).arg(fault.line).arg(fault.text);
}

} // namespace Exercise
