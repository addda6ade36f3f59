#include "app/module1.h"

#include "core/failure.h"
#include "core/numbers.h"
#include "core/runtimeerrors.h"
#include "platform/form.h"
#include "windows/panel/frmvalutazione.h"

#include <QLabel>
#include <QTimer>

namespace Module1 {
namespace {
// The runtime's own errors, for sums the contract of the question windows
// keeps in range; they end the program rather than store a wrong score.
[[noreturn]] void overflow()
{
    throw Failure(RuntimeError::Overflow, QStringLiteral("Overflow"));
}

quint8 toByte(double value)
{
    const double whole = Numbers::roundHalfEven(value);
    if (!(whole >= 0 && whole <= 255))
        overflow();
    return quint8(whole);
}
} // namespace

void calcolaPunteggio()
{
    quint8 punti = 0;
    double pesoTotale = 0;
    // Any loaded window named like a question window takes part, whatever its type.
    const QList<Form *> finestre = Forms::loaded();
    for (qsizetype i = 0; i < finestre.size(); ++i) {
        const Form *f = finestre.at(i);
        if (f->objectName().left(10).toUpper() != QLatin1String("FRMDOMANDA"))
            continue;
        const auto *esito = f->control<QLabel>(QStringLiteral("lblESITO"));
        punti = toByte(punti + Numbers::leadingNumber(esito ? esito->text() : QString()));
        pesoTotale += Numbers::leadingNumber(f->tag());
    }
    if (!(pesoTotale > 0))
        throw Failure(RuntimeError::DivisionByZero, QStringLiteral("Division by zero"));
    const quint8 percentuale = toByte(Numbers::percent(punti, pesoTotale));
    // The count-up's bar holds 0 to 100: more means points above the weights.
    if (percentuale > 100)
        throw Failure(RuntimeError::InvalidPropertyValue, QStringLiteral("Invalid property value"));
    PunteggioFinale = percentuale;

    auto &panel = Forms::get<frmValutazione>();
    panel.setOuterHeight(2800);
    panel.showModeless();
    auto *timer1 = panel.control<QTimer>(QStringLiteral("Timer1"));
    timer1->setProperty("Tag", Numbers::decimalText(percentuale));
    timer1->start();
    panel.control<QTimer>(QStringLiteral("Timer2"))->stop();
    panel.control<QLabel>(QStringLiteral("LblNumeroGiusti"))
        ->setText(QStringLiteral("Peso Risposte Giuste sul totale: ") +
                  Numbers::decimalText(punti) + u'/' + Numbers::decimalText(pesoTotale));
}

} // namespace Module1
