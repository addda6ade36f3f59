/*
 * Decodes pictures with the format fixed beforehand; a failed read is logged and yields a null
 * pixmap, so apply carries on with the remaining labels.
 */
#include "platform/pictures.h"

#include "core/logging.h"

#include <QFileInfo>
#include <QImageReader>
#include <QLabel>

namespace Pictures {

QPixmap load(const QString &path)
{
    QImageReader reader(path, QFileInfo(path).suffix().toLatin1());
    reader.setAutoDetectImageFormat(false);
    const QImage image = reader.read();
    if (image.isNull())
        qCWarning(lcRun).noquote()
            << QStringLiteral("immagine %1 non letta: %2").arg(path, reader.errorString());
    return QPixmap::fromImage(image);
}

QPixmap fromPng(const QByteArray &data)
{
    QImage image;
    if (!image.loadFromData(data, "PNG"))
        qCWarning(lcRun).noquote() << QStringLiteral("immagine PNG non letta");
    return QPixmap::fromImage(image);
}

// The search reaches nested labels but not root itself.
void apply(QWidget *root)
{
    for (QLabel *label : root->findChildren<QLabel *>()) {
        // A label without the property yields an empty string, fails the prefix test and keeps
        // what it shows.
        const QString path = label->property("picture").toString();
        // A pack's picture is a file of the pack, which the pack's window gives it.
        if (path.startsWith(QLatin1String(":/")))
            label->setPixmap(load(path));
    }
}

} // namespace Pictures
