#include "tests/e2e/keyboard.h"

#include "tests/e2e/student.h"

#include <QStringList>
#include <QThread>

namespace Keyboard {
namespace {
// `times` presses of one key, as one xdotool call.
void press(const XSession &x, const QString &key, int times = 1)
{
    if (times > 0)
        x.key(QStringList(times, key).join(u' '));
}

// A drop-down list opened from the keyboard, the entry typed, Enter.
void choose(const XSession &x, const QString &entry)
{
    x.key(QStringLiteral("alt+Down"));
    QThread::msleep(800); // the list's popup is made the first time
    x.type(entry);
    x.key(QStringLiteral("Return"));
    QThread::msleep(200);
}

// Grid questions: each row's options are one group, one Tab stop; the
// arrows move inside a row and choose, Space makes sure. `keys` reach the
// right option from a row's first one.
void chooseRows(const XSession &x, const QStringList &keys)
{
    for (const QString &row : keys)
        x.key(row + QStringLiteral(" space Tab"));
}
} // namespace

bool signIn(const XSession &x, const QString &student, const QString &computer,
            const std::function<void(qulonglong box)> &atConfirmation)
{
    const qulonglong login = x.waitForWindow(Student::LoginTitle, 30000);
    if (!login)
        return false;
    x.activate(login);
    // The focus starts on the computer list (OK is disabled), the name follows.
    choose(x, computer);
    press(x, QStringLiteral("Tab"));
    choose(x, student);
    press(x, QStringLiteral("Return")); // OK
    const qulonglong box =
        x.waitForWindow(QStringLiteral("^Controllo Nome e Numero computer$"), 5000);
    if (!box)
        return false;
    if (atConfirmation)
        atConfirmation(box);
    x.activate(box);
    press(x, QStringLiteral("Return")); // "Sì", the default
    return x.waitUntilGone(login);
}

bool answer(const XSession &x, int n, qulonglong q)
{
    x.activate(q);
    switch (n) {
    case 1: // the four options are one group; Tab goes on to OK
        x.key(QStringLiteral("Down Down space Tab Return"));
        break;
    case 2:
        chooseRows(x, {QStringLiteral("Right"),
                       {},
                       QStringLiteral("Right"),
                       QStringLiteral("Right Right"),
                       {},
                       {},
                       {}});
        press(x, QStringLiteral("alt+F4")); // the close box
        break;
    case 3: // "N : M" at the bottom right of each row
        chooseRows(x, QStringList(3, QStringLiteral("Right Down")));
        press(x, QStringLiteral("Return")); // OK, after the last row
        break;
    case 4: // OK first, then the lists over the boxes 3, 0, 1, 2
        for (const char *entry : {"PRO", "TIPO", "TER", "COM"}) {
            press(x, QStringLiteral("Tab"));
            choose(x, QString::fromLatin1(entry));
        }
        press(x, QStringLiteral("alt+F4")); // the close box
        break;
    case 5: {
        // Focus order: OK, Attributi, PROPRIETARIO, TIPO DI COLTURA,
        // TERRENO, the help button, COMUNE. The first attribute each time,
        // selected and sent to its list by its digit; the focus follows it
        // there, and comes back to Attributi.
        const int targets[] = {4, 1, 2, 2, 1, 3, 4, 3, 4, 1, 2, 2};
        press(x, QStringLiteral("Tab"));
        for (int target : targets) {
            x.key(QStringLiteral("Home space ") + QString::number(target));
            if (target == 4)
                press(x, QStringLiteral("Tab"), 2);
            else
                press(x, QStringLiteral("shift+Tab"), target);
        }
        // The last one, Tel, by the menu: "Sposta in" chosen and opened,
        // then PROPRIETARIO, the second of its five lists.
        x.key(QStringLiteral("Home space shift+F10"));
        for (const char *step : {"Return", "Return", "Down", "Return"}) {
            QThread::msleep(500); // the menu up, or gone
            x.key(QString::fromLatin1(step));
        }
        QThread::msleep(500); // the menu up, or gone
        // Each entity list keeps its last arrival selected; a selection goes
        // into the answers string, so Ctrl+Space lets go of each.
        x.key(QStringLiteral("ctrl+space Tab ctrl+space Tab ctrl+space Tab Tab ctrl+space Tab"));
        press(x, QStringLiteral("Return")); // OK
        break;
    }
    default:
        return false;
    }
    return x.waitUntilGone(q, 10000);
}

} // namespace Keyboard
