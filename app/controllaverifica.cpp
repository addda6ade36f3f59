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
// The steps of the check, by their numbers.
enum class Check {
    OpenRegister = 1,
    FindResult,
    NoneFound,
    Message,
    ShowMessage,
    CloseRegister,
};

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

    const auto step = [&](Check n) -> Steps::Flow {
        switch (n) {
        case Check::OpenRegister:
            cn.open(Registro::provider() + StringaConnessione, {}, {});
            break;
        case Check::FindResult: {
            const QString student = Forms::get<frmValutazione>()
                                        .control<QLabel>(QStringLiteral("lblCodiceALunno"))
                                        ->text();
            rs.open(
                QStringLiteral("SELECT * FROM Valutazioni WHERE IdVerifica = ? AND IdAlunno = ?"),
                cn, {CodiceVerifica, Registro::toLong(student)});
            break;
        }
        case Check::NoneFound:
            if (rs.eof())
                return Steps::goTo(Check::CloseRegister);
            break;
        case Check::Message: {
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
        case Check::ShowMessage:
            MessageBox::show(message);
            break;
        case Check::CloseRegister:
            cn.close();
            break;
        }
        return Steps::Next;
    };

    // Yes runs the failed step again from a clean connection: one that was
    // cut off stays cut off.
    Steps::run<Check>(
        Check::OpenRegister, Check::CloseRegister, step, [&](Check n, const Failure &) {
            cn.close();
            askToRetryOrEnd();
            return n == Check::OpenRegister ? Steps::Retry : Steps::goTo(Check::OpenRegister);
        });
}

} // namespace Module1
