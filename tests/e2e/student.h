#pragma once

#include "tests/e2e/xsession.h"

#include <QPoint>
#include <QProcess>
#include <QString>
#include <QVariantList>

// The built program on a computer of the classroom: a register under a mount
// root of its own, settings of its own, and the folder it runs in (where
// VerificheCasa.txt lands).
class Computer
{
public:
    explicit Computer(const QString &folder);

    QString folder() const { return m_folder; }
    QString primaryFile() const;
    QString fallbackFile() const;
    QByteArray localFile() const;
    // The results the computer keeps for the register, in its user data folder.
    QString pendingFile() const;
    QProcessEnvironment environment(const XSession &x) const;

private:
    QString m_folder;
};

// The program running; killed if a test leaves it running.
class Running
{
public:
    // `extra` adds to or overrides the computer's environment (a scale
    // factor, the accessibility bus).
    // `program` runs another name of the program (a link named 313...).
    Running(const XSession &x, const Computer &computer, const QProcessEnvironment &extra = {},
            const QString &program = {});
    ~Running();
    bool started() { return m_process.waitForStarted(10000); }
    qint64 pid() const { return m_process.processId(); }
    // Waits for the program's end; its exit status, or -1 if it did not end
    // or crashed.
    int exitStatus(int timeoutMs = 20000);
    QString output() { return QString::fromLocal8Bit(m_process.readAllStandardError()); }

private:
    QProcess m_process;
};

// A student at the computer: every step by real clicks and keys, each
// waiting for the window it works on by its title.
namespace Student {

inline const QString LoginTitle = QStringLiteral("^312ProgettazioneDB$");
inline const QString ProgramTitle = QStringLiteral("^VuvaDuruzozaziv$");
// The program under the sample exercise's name, test 313.
inline const QString SampleLoginTitle = QStringLiteral("^313ProgettazioneDB$");
inline QString questionTitle(int n)
{
    return QStringLiteral("^Domanda %1/5$").arg(n);
}

// Opens a drop-down list with a click and chooses the entry that starts
// with `entry` by typing it.
void choose(const XSession &x, qulonglong window, QPoint list, const QString &entry);
// Clicks until the window goes (a click lost on a slow machine is repeated).
bool clickAway(const XSession &x, qulonglong window, QPoint at);
bool closeAway(const XSession &x, qulonglong window);

// The login: the student and the computer chosen in the lists, OK and
// "Sì". False if a window did not come or go.
bool signIn(const XSession &x, const QString &student, const QString &computer,
            const QString &loginTitle = LoginTitle);
// The right answers given in question window `n`, not yet confirmed.
void fillRight(const XSession &x, int n, qulonglong window);
// The same for the sample exercise, test 313 (its designs keep 312's places).
void fillRightLibrary(const XSession &x, int n, qulonglong window);
// The sample exercise's questions whose numbers are in `right` answered
// rightly, the others left blank; each confirmed.
bool answerLibrary(const XSession &x, const QList<int> &right = {1, 2, 3, 4, 5});
// OK, or for questions 2 and 4 the close box, as a student may confirm.
bool confirm(const XSession &x, int n, qulonglong window);
// The five questions answered rightly; question 5 by drags of every
// attribute into its entity.
bool answerRight(const XSession &x);
// The five questions left unanswered, each closed by its close box.
bool skipAll(const XSession &x);

// Test 313 of the demo register at `computer` opened to the class, and the
// program's name that sits it (a link named 313... in its folder); empty
// when either failed.
QString openSample(const Computer &computer);

// The first column of every row of a query on a register file.
QVariantList column(const QString &file, const QString &query);
bool exec(const QString &file, const QString &statement);

} // namespace Student
