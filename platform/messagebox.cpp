#include "platform/messagebox.h"

#include "core/logging.h"
#include "platform/program.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>

namespace MessageBox {
namespace {
struct Seams
{
    QList<Answer> preset;
    std::function<void(const Shown &)> observer;
};

Seams &seams()
{
    static Seams s;
    return s;
}

// A Yes/No box has no way out but its two buttons: neither Escape nor the
// close box may stand for an answer the student did not give.
class Box : public QMessageBox
{
public:
    bool yesNo = false;

protected:
    void keyPressEvent(QKeyEvent *e) override
    {
        if (yesNo && e->key() == Qt::Key_Escape) {
            e->accept();
            return;
        }
        QMessageBox::keyPressEvent(e);
    }
    void closeEvent(QCloseEvent *e) override
    {
        if (yesNo) {
            e->ignore();
            return;
        }
        QMessageBox::closeEvent(e);
    }
};
} // namespace

Answer show(const QString &text, Buttons buttons, Icon icon, const QString &title, Answer preferred)
{
    const Shown shown{text, title.isEmpty() ? Program::title() : title, buttons, icon};
    // What the student was told, on one line of the log.
    const QString line =
        QStringLiteral("messaggio «%1»: %2")
            .arg(shown.title, QString(text).replace(QStringLiteral("\r\n"), QStringLiteral(" / ")));
    if (icon == Icon::None)
        qCInfo(lcRun).noquote() << line;
    else
        qCWarning(lcRun).noquote() << line;
    if (seams().observer)
        seams().observer(shown);
    if (!seams().preset.isEmpty())
        return seams().preset.takeFirst();

    Box box;
    box.setWindowTitle(shown.title);
    // The program's texts break their lines with CR LF; a label wants LF alone.
    box.setText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    box.setTextFormat(Qt::PlainText);
    box.setIcon(icon == Icon::Exclamation ? QMessageBox::Warning
                : icon == Icon::Stop      ? QMessageBox::Critical
                                          : QMessageBox::NoIcon);
    QPushButton *ok = nullptr;
    QPushButton *yes = nullptr;
    if (buttons == Buttons::YesNo) {
        box.yesNo = true;
        yes = box.addButton(QStringLiteral("Sì"), QMessageBox::YesRole);
        QPushButton *no = box.addButton(QStringLiteral("No"), QMessageBox::NoRole);
        box.setDefaultButton(preferred == Answer::No ? no : yes);
    } else {
        ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        box.setDefaultButton(ok);
        box.setEscapeButton(ok);
    }
    box.exec();
    if (buttons == Buttons::Ok)
        return Answer::Ok;
    return box.clickedButton() == yes ? Answer::Yes : Answer::No;
}

void presetAnswers(const QList<Answer> &answers)
{
    seams().preset = answers;
}

void setObserver(std::function<void(const Shown &)> observer)
{
    seams().observer = std::move(observer);
}

void reset()
{
    seams() = Seams{};
}

} // namespace MessageBox
