/*
 * Checks the two ways a pack is read, from a folder and from a serialized blob, and the writing of
 * a pack to a folder. The broken folders share one pattern: writeGood lays down a pack that
 * passes, a spoil function damages it, and readFolder must refuse it with exactly the expected
 * faults, in order. The broken blobs mostly come from blobOf, whose checksum is right, so that bad
 * contents get as far as the checks behind it. Tests that touch the disk use temporary folders of
 * their own, removed when the test ends.
 */
#include "exercise/pack.h"
#include "tests/support/coretestmain.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>

using Exercise::Fault;

namespace {

// Faults as the checker prints them, so that a difference reads plainly.
QStringList lines(const QList<Fault> &faults)
{
    QStringList out;
    for (const Fault &f : faults)
        out << Exercise::describe(f);
    return out;
}

// The eight signature bytes and four dots. goodFolder expects no fault with it, so being accepted
// takes no image that can be decoded.
const QByteArray Png = QByteArrayLiteral("\x89PNG\r\n\x1a\n....");

// Replaces a file that already exists. A failed QVERIFY returns only from this helper: the test is
// marked as failed, but the caller goes on.
void write(const QString &path, const QByteArray &data)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// A small pack that passes: two designs and a picture.
void writeGood(const QString &dir)
{
    write(dir + QStringLiteral("/verifica.txt"), "# Biblioteca\n"
                                                 "codice = 313\n"
                                                 "titolo = Biblioteca scolastica\n"
                                                 "versione = 1\n"
                                                 "domanda = uno.ui\n"
                                                 "domanda = due.ui\n");
    write(dir + QStringLiteral("/uno.ui"), "<ui/>");
    write(dir + QStringLiteral("/due.ui"), "<ui/>");
    write(dir + QStringLiteral("/schema.png"), Png);
}

void setManifest(const QString &dir, const QByteArray &text)
{
    QFile::remove(dir + QStringLiteral("/verifica.txt"));
    write(dir + QStringLiteral("/verifica.txt"), text);
}

const QByteArray Head = "codice = 313\ntitolo = T\nversione = 1\n";

// One way to damage a good folder. spoil gets the path of a folder writeGood has just filled, and
// faults lists all that readFolder must then report, in its order.
struct Broken
{
    const char *name;
    std::function<void(const QString &dir)> spoil;
    QList<Fault> faults;
};

Fault manifest(int line, const char *text)
{
    return {QStringLiteral("verifica.txt"), line, QString::fromUtf8(text)};
}

// A fault of a whole file, which has no line and so carries 0.
Fault file(const char *name, const char *text)
{
    return {QString::fromUtf8(name), 0, QString::fromUtf8(text)};
}

// The end of the message for a refused name; cases put the name in «» and a space before it. The
// blob cases use it too, so both ways in must give the same words.
const QString NotAllowed = QStringLiteral(
    "non può stare in un pacchetto: solo verifica.txt, disegni .ui e immagini .png, con nomi di "
    "lettere, cifre, «-», «_» e «.»");

QList<Broken> brokenFolders()
{
    const auto manifestOf = [](const QByteArray &text) {
        // The text is captured by value: the lambda runs later from the table, when the argument
        // it was made from is gone.
        return [text](const QString &dir) { setManifest(dir, text); };
    };
    const auto eleven = [] {
        QByteArray text = Head;
        for (int i = 0; i < 11; ++i)
            text += "domanda = uno.ui\n";
        return text;
    };
    return {
        {"manifest missing",
         [](const QString &dir) { QFile::remove(dir + QStringLiteral("/verifica.txt")); },
         {manifest(0, "manca: ogni pacchetto ha il suo verifica.txt")}},
        {"a line without =",
         manifestOf(Head + "domanda = uno.ui\ndomanda due.ui\n"),
         {manifest(5, "manca «=»: ogni riga è «chiave = valore»"),
          file("due.ui", "non è fra le domande di verifica.txt")}},
        {"unknown key, and each line counted with comments and CRLF",
         manifestOf("# x\r\n\r\ncodice = 313\r\ntitolo = T\r\nversione = 1\r\nautore = io\r\n"
                    "domanda = uno.ui\r\ndomanda = due.ui\r\n"),
         {manifest(6, "chiave sconosciuta «autore»: si usano codice, titolo, versione e domanda")}},
        {"a code of two digits",
         manifestOf("codice = 31\ntitolo = T\nversione = 1\ndomanda = uno.ui\ndomanda = due.ui\n"),
         {manifest(1, "il codice «31» non è di tre cifre, da 100 a 999")}},
        {"a code given twice",
         manifestOf(Head + "codice = 314\ndomanda = uno.ui\ndomanda = due.ui\n"),
         {manifest(4, "«codice» è già alla riga 1")}},
        {"an empty title, a missing version",
         manifestOf("codice = 313\ntitolo =\ndomanda = uno.ui\ndomanda = due.ui\n"),
         {manifest(2, "«titolo» è vuoto"), manifest(0, "manca la riga «versione = ...»")}},
        {"a design outside the folder",
         manifestOf(Head + "domanda = ../fuori.ui\ndomanda = /etc/x.ui\ndomanda = uno.ui\n"
                           "domanda = due.ui\n"),
         {manifest(4, "«../fuori.ui» non è il nome di un file di questa cartella (niente "
                      "percorsi)"),
          manifest(5,
                   "«/etc/x.ui» non è il nome di un file di questa cartella (niente percorsi)")}},
        {"a design that is not there, one twice, a picture as a design",
         manifestOf(Head + "domanda = uno.ui\ndomanda = tre.ui\ndomanda = uno.ui\n"
                           "domanda = schema.png\ndomanda = due.ui\n"),
         {manifest(5, "manca il file «tre.ui»"), manifest(6, "«uno.ui» è già alla riga 4"),
          manifest(7, "«schema.png» non è un disegno .ui")}},
        {"no question",
         manifestOf(Head),
         {manifest(0, "nessuna domanda: servono da 1 a 10 righe «domanda = FILE.ui»"),
          file("due.ui", "non è fra le domande di verifica.txt"),
          file("uno.ui", "non è fra le domande di verifica.txt")}},
        {"eleven questions",
         [eleven](const QString &dir) {
             // The files d0.ui to d10.ui all exist, so that the number of questions is the only
             // thing wrong.
             for (int i = 0; i < 11; ++i)
                 write(dir + QStringLiteral("/d%1.ui").arg(i), "<ui/>");
             QByteArray text = Head;
             for (int i = 0; i < 11; ++i)
                 text += QStringLiteral("domanda = d%1.ui\n").arg(i).toUtf8();
             text += "domanda = uno.ui\ndomanda = due.ui\n";
             setManifest(dir, text);
             (void)eleven;
         },
         {manifest(14, "troppe domande: al massimo 10"),
          manifest(15, "troppe domande: al massimo 10"),
          manifest(16, "troppe domande: al massimo 10")}},
        {"a line that is not UTF-8",
         manifestOf("codice = 313\ntitolo = Libreria \xe0 scuola\nversione = 1\n"
                    "domanda = uno.ui\ndomanda = due.ui\n"),
         {manifest(2, "non è testo UTF-8: salvate il file come UTF-8"),
          manifest(0, "manca la riga «titolo = ...»")}},
        {"a link to a file outside",
         [](const QString &dir) {
             // The real file has to go first, because QFile::link does not replace an existing
             // one. The link keeps a name the manifest lists, so only its being a link is wrong.
             QFile::remove(dir + QStringLiteral("/uno.ui"));
             QVERIFY(QFile::link(QStringLiteral("/etc/hostname"), dir + QStringLiteral("/uno.ui")));
         },
         {file("uno.ui", "è un collegamento: nel pacchetto vanno i file veri")}},
        {"a folder inside, a text file, a name with a space",
         [](const QString &dir) {
             // A folder whose name would do for a picture: what it is counts, not what it is
             // called.
             QVERIFY(QDir(dir).mkdir(QStringLiteral("altro.png")));
             write(dir + QStringLiteral("/note.txt"), "x");
             // The extension is right and only the space is wrong. A refused name gets that one
             // fault, not a second one for being absent from the questions.
             write(dir + QStringLiteral("/mia domanda.ui"), "<ui/>");
         },
         {file("altro.png", "è una cartella: il pacchetto non ne contiene"),
          {QStringLiteral("mia domanda.ui"), 0, QStringLiteral("«mia domanda.ui» ") + NotAllowed},
          {QStringLiteral("note.txt"), 0, QStringLiteral("«note.txt» ") + NotAllowed}}},
        {"a design too large",
         [](const QString &dir) {
             // One byte over the limit, hence the 524289 in the message.
             write(dir + QStringLiteral("/due.ui"), QByteArray(Exercise::Limits::design + 1, ' '));
         },
         {file("due.ui", "è troppo grande (524289 byte, al massimo 524288)")}},
        {"a picture that is not a PNG",
         [](const QString &dir) {
             QFile::remove(dir + QStringLiteral("/schema.png"));
             // The opening bytes of a JPEG under a PNG name, so the check has to read the
             // contents.
             write(dir + QStringLiteral("/schema.png"), "\xff\xd8\xff\xe0 JFIF");
         },
         {file("schema.png", "non è un'immagine PNG")}},
    };
}

// Lays out a blob by hand: eight bytes of signature, the format, the number of files, each name
// with its data, and a SHA-256 of all that comes before. Files are a list of pairs, not a map, so
// a case can repeat a name or give one that a pack would not accept.
QByteArray blobOf(quint32 format, const QList<std::pair<QString, QByteArray>> &files)
{
    QByteArray blob = "VUVAPACK";
    QDataStream out(&blob, QIODevice::Append);
    // The stream version decides how strings and byte arrays are encoded, so it is fixed rather
    // than left to the Qt in use.
    out.setVersion(QDataStream::Qt_6_4);
    out << format << quint32(files.size());
    for (const auto &[name, data] : files)
        out << name << data;
    // The hash is taken before it is appended, so it does not cover itself.
    blob += QCryptographicHash::hash(blob, QCryptographicHash::Sha256);
    return blob;
}

} // namespace

class TestPack : public QObject
{
    Q_OBJECT
private slots:
    void goodFolder();
    void brokenFolder_data();
    void brokenFolder();
    void folderThatIsALink();
    void roundTrip();
    void brokenBlob_data();
    void brokenBlob();
    void writeRefusesAFullFolder();
};

void TestPack::goodFolder()
{
    QTemporaryDir dir;
    writeGood(dir.path());
    QList<Fault> faults;
    const auto pack = Exercise::readFolder(dir.path(), &faults);
    QCOMPARE(faults, QList<Fault>());
    QVERIFY(pack);
    QCOMPARE(pack->code, QStringLiteral("313"));
    QCOMPARE(pack->title, QStringLiteral("Biblioteca scolastica"));
    // The designs keep the order of the manifest, uno.ui before due.ui, which is the order of the
    // questions. The files below come in order of name, and the manifest is kept among them.
    QCOMPARE(pack->designs, QStringList({QStringLiteral("uno.ui"), QStringLiteral("due.ui")}));
    QCOMPARE(pack->files.keys(),
             QStringList({QStringLiteral("due.ui"), QStringLiteral("schema.png"),
                          QStringLiteral("uno.ui"), QStringLiteral("verifica.txt")}));
}

// Rows carry only an index into brokenFolders(), under the name of the case; brokenFolder builds
// the table again and picks its entry.
void TestPack::brokenFolder_data()
{
    QTest::addColumn<int>("index");
    const QList<Broken> cases = brokenFolders();
    for (int i = 0; i < cases.size(); ++i)
        QTest::newRow(cases[i].name) << i;
}

void TestPack::brokenFolder()
{
    QFETCH(int, index);
    const Broken broken = brokenFolders().at(index);
    QTemporaryDir dir;
    writeGood(dir.path());
    // Spoiled only after the good pack is complete, since the cases remove, replace or add to its
    // files.
    broken.spoil(dir.path());
    QList<Fault> faults;
    QVERIFY(!Exercise::readFolder(dir.path(), &faults));
    // Joined into one string, so that a missing fault, an extra one or a different order all fail,
    // and the failure shows the text as a user would read it.
    QCOMPARE(lines(faults).join(u'\n'), lines(broken.faults).join(u'\n'));
}

void TestPack::folderThatIsALink()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("vero")));
    // The target is a pack that would pass, so the link is the only reason to refuse.
    writeGood(dir.path() + QStringLiteral("/vero"));
    QVERIFY(QFile::link(dir.path() + QStringLiteral("/vero"), dir.path() + QStringLiteral("/l")));
    QList<Fault> faults;
    QVERIFY(!Exercise::readFolder(dir.path() + QStringLiteral("/l"), &faults));
    QCOMPARE(faults,
             QList<Fault>({{QString(), 0,
                            QStringLiteral("non è una cartella (un collegamento non vale)")}}));
    // The fault has no file name because it concerns the folder itself. The second argument of
    // describe fills that place, and "pacco" appears before the line number.
    QCOMPARE(Exercise::describe(faults[0], QStringLiteral("pacco")),
             QStringLiteral("pacco:0: non è una cartella (un collegamento non vale)"));
}

void TestPack::roundTrip()
{
    QTemporaryDir dir;
    writeGood(dir.path());
    // A null pointer is accepted for a caller that does not want the faults.
    const auto pack = Exercise::readFolder(dir.path(), nullptr);
    QVERIFY(pack);
    QList<Fault> faults;
    const auto back = Exercise::deserialize(Exercise::serialize(*pack), &faults);
    QCOMPARE(faults, QList<Fault>());
    QVERIFY(back);
    // All files are compared byte for byte, so the manifest must come through as it was, and not
    // as a new one written from the fields.
    QCOMPARE(back->files, pack->files);
    QCOMPARE(back->designs, pack->designs);
    QCOMPARE(back->version, QStringLiteral("1"));

    // A pack made in code, without a manifest, gets one written from its fields.
    Exercise::Pack made{QStringLiteral("400"),
                        QStringLiteral("Prova"),
                        QStringLiteral("2"),
                        {QStringLiteral("a.ui")},
                        {{QStringLiteral("a.ui"), "<ui/>"}}};
    QTemporaryDir out;
    QString error;
    // The folder "nuovo" does not exist yet, so writeFolder has to create it. Reading it back
    // shows that the manifest it wrote is valid, since readFolder refuses a folder without one.
    QVERIFY2(Exercise::writeFolder(made, out.path() + QStringLiteral("/nuovo"), &error),
             qPrintable(error));
    const auto read = Exercise::readFolder(out.path() + QStringLiteral("/nuovo"), &faults);
    QVERIFY(read);
    QCOMPARE(read->code, QStringLiteral("400"));
    QCOMPARE(read->designs, made.designs);
}

void TestPack::brokenBlob_data()
{
    QTest::addColumn<QByteArray>("blob");
    QTest::addColumn<QList<Fault>>("faults");
    const QByteArray manifestText = Head + "domanda = a.ui\n";
    const QByteArray good = blobOf(
        1, {{QStringLiteral("a.ui"), "<ui/>"}, {QStringLiteral("verifica.txt"), manifestText}});
    const auto reg = [](const char *text) {
        return QList<Fault>({{QStringLiteral("registro"), 0, QString::fromUtf8(text)}});
    };
    QByteArray flipped = good;
    // Signature, format and count take 16 bytes and the length of the first name four more, so
    // byte 20 is the first byte of that name's text. The lengths stay right and the blob can still
    // be taken apart: it is the checksum that gives the change away.
    flipped[20] = char(flipped[20] ^ 1);
    QTest::newRow("a byte changed") << flipped
                                    << reg("il pacchetto è rovinato (la somma di controllo non "
                                           "torna)");
    // Takes five bytes off the checksum, so the last 32 bytes are no longer the hash of what
    // precedes them.
    QTest::newRow("cut short") << good.left(good.size() - 5)
                               << reg("il pacchetto è rovinato (la somma di controllo non torna)");
    QTest::newRow("not a pack") << QByteArray("SQLite format 3")
                                << reg("non è un pacchetto di esercizio");
    // The checksum is right and there are no files, so the format number is what gets it refused.
    QTest::newRow("a later format") << blobOf(2, {})
                                    << reg("il pacchetto è nel formato 2, che questo programma "
                                           "non conosce: aggiornatelo");
    QTest::newRow("a name with a path")
        << blobOf(1, {{QStringLiteral("../../a.ui"), "<ui/>"},
                      {QStringLiteral("verifica.txt"), manifestText}})
        << QList<Fault>(
               {{QStringLiteral("registro"), 0, QStringLiteral("«../../a.ui» ") + NotAllowed},
                manifest(4, "manca il file «a.ui»"),
                {QStringLiteral("../../a.ui"), 0,
                 QStringLiteral("non è fra le domande di verifica.txt")}});
    // The same name 65 times, one more than allowed. Only the number is reported, not the repeated
    // names or the missing manifest.
    QTest::newRow("too many files")
        << blobOf(1, QList<std::pair<QString, QByteArray>>(65, {QStringLiteral("a.ui"), "x"}))
        << reg("troppi file: al massimo 64");
    // These bytes lack the signature too, but the size is the only fault expected, so it has to be
    // checked first.
    QTest::newRow("too large") << QByteArray(Exercise::Limits::total + 65 * 1024, 'x')
                               << reg("il pacchetto è troppo grande");
}

void TestPack::brokenBlob()
{
    QFETCH(QByteArray, blob);
    QFETCH(QList<Fault>, faults);
    QList<Fault> found;
    QVERIFY(!Exercise::deserialize(blob, &found));
    QCOMPARE(lines(found).join(u'\n'), lines(faults).join(u'\n'));
}

void TestPack::writeRefusesAFullFolder()
{
    QTemporaryDir dir;
    // One file unrelated to packs is enough to make the folder count as not empty.
    write(dir.path() + QStringLiteral("/mio.txt"), "lavoro");
    Exercise::Pack pack{QStringLiteral("400"),
                        QStringLiteral("P"),
                        QStringLiteral("1"),
                        {QStringLiteral("a.ui")},
                        {{QStringLiteral("a.ui"), "<ui/>"}}};
    QString error;
    QVERIFY(!Exercise::writeFolder(pack, dir.path(), &error));
    QCOMPARE(error,
             QStringLiteral("la cartella %1 non è vuota: nulla è stato scritto").arg(dir.path()));
    // The refusal must come before anything is written: neither a.ui nor a manifest may appear
    // beside the file that was there.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList({QStringLiteral("mio.txt")}));
}

// The moc output for the class above is included last, because its Q_OBJECT is in a source file
// and not in a header.
VUVA_CORE_TEST_MAIN(TestPack)
#include "tst_pack.moc"
