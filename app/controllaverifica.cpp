#include "app/module1.h"

#include "app/registerretry.h"
#include "core/failure.h"
#include "core/steps.h"
#include "platform/form.h"
#include "platform/messagebox.h"
#include "register/registro.h"
#include "windows/login/frmabout.h"
#include "windows/panel/frmvalutazione.h"

#include <QComboBox>
#include <QLabel>
#include <QLocale>

namespace Module1 {
namespace {
// The short date; a stored value that is not a date as the text it holds.
QString dateText(const QVariant &value)
{
    QDate date;
    try {
        date = Registro::toDate(value);
    } catch (const Failure &) {
        return Registro::toText(value);
    }
    return date.isValid() ? QLocale().toString(date, QLocale::ShortFormat) : QString();
}
} // namespace

// A result already stored for this student and test only warns: the test goes
// on as practice, and the register's key refuses the second result.
void controllaVerificaEffettuata()
{
    Registro::Connection cn;
    Registro::RowSet rs;
    QString message;

    const auto step = [&](int n) -> Steps::Flow {
        switch (n) {
        case 1:
            cn.open(Registro::provider() + StringaConnessione, {}, {});
            break;
        case 2: {
            const QString student = Forms::get<frmValutazione>()
                                        .control<QLabel>(QStringLiteral("lblCodiceALunno"))
                                        ->text();
            rs.open(
                QStringLiteral("SELECT * FROM Valutazioni WHERE IdVerifica = ? AND IdAlunno = ?"),
                cn, {CodiceVerifica, Registro::toLong(student)});
            break;
        }
        case 3:
            if (rs.eof())
                return Steps::goTo(6);
            break;
        case 4: {
            const QString name = Forms::get<frmAbout>()
                                     .control<QComboBox>(QStringLiteral("CmbNomeALunno"))
                                     ->currentText();
            message = QStringLiteral("La verifica è stata già effettuata da ") + name +
                      QStringLiteral(" in data ") + dateText(rs.value(QStringLiteral("Data"))) +
                      QStringLiteral("\r\ndal computer n° ") +
                      Registro::toText(rs.value(QStringLiteral("numcomputer"))) +
                      QStringLiteral("\r\npuoi solo farla per esercitazione ma il tuo punteggio "
                                     "non verrà registrato!");
            // Let go of the register before waiting for the student: a row
            // set left open would hold up the other computers' results.
            rs.close();
            break;
        }
        case 5:
            MessageBox::show(message);
            break;
        case 6:
            cn.close();
            break;
        }
        return Steps::Next;
    };

    // Yes runs the failed step again from a clean connection: one that was
    // cut off stays cut off.
    Steps::run(6, step, [&](int n, const Failure &) {
        cn.close();
        askToRetryOrEnd();
        return n == 1 ? Steps::Retry : Steps::goTo(1);
    });
}

} // namespace Module1
