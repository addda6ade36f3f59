/*
 * Assembles the built-in pack from resources linked into the program, then loads its model from
 * that pack. Both are made on the first call and kept until the program ends, so the references
 * handed out stay valid. A bad resource or a fault in the designs ends the program.
 */
#include "exercise/builtin.h"

#include <QResource>

// Q_INIT_RESOURCE has to be expanded outside any namespace, hence this function of its own.
static void initBuiltIn()
{
    Q_INIT_RESOURCE(builtin);
}

namespace Exercise {

const Pack &builtIn()
{
    static const Pack pack = [] {
        initBuiltIn();
        Pack p;
        p.code = QStringLiteral("312");
        p.title = QStringLiteral("Catasto dei terreni");
        p.version = QStringLiteral("1");
        for (int n = 1; n <= 5; ++n)
            p.designs.append(QStringLiteral("frmdomanda%1.ui").arg(n));
        QStringList names = p.designs;
        names << QStringLiteral("domanda1.png") << QStringLiteral("domanda4.png");
        for (const QString &name : names) {
            // Stored uncompressed, the files are read in place: no copy on the heap.
            const QResource file(QStringLiteral(":/exercise/312/") + name);
            if (!file.isValid() || file.compressionAlgorithm() != QResource::NoCompression)
                qFatal("%s: not an uncompressed resource", qPrintable(name));
            // The byte array only points at the resource's data, which stays in place as long as
            // the program runs.
            p.files.insert(name,
                           QByteArray::fromRawData(reinterpret_cast<const char *>(file.data()),
                                                   qsizetype(file.size())));
        }
        return p;
    }();
    return pack;
}

const Model &builtInModel()
{
    static const Model model = [] {
        QList<Fault> faults;
        std::optional<Model> m = load(builtIn(), &faults);
        if (!m)
            qFatal("%s", qPrintable(describe(faults.value(0))));
        return *m;
    }();
    return model;
}

} // namespace Exercise
