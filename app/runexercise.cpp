/*
 * Picks the exercise a run works on and keeps it in one function-local static that the two
 * accessors read. readExercise takes the stored bytes through deserialize, a code check and load,
 * and fills that static only once all three have passed. Until then, or when nothing is stored,
 * the accessors fall back to the built-in pack and model. Calling it again invalidates references
 * to a stored pack or model handed out earlier.
 */
#include "app/runexercise.h"

#include "app/module1.h"

#include "core/failure.h"
#include "core/logging.h"
#include "exercise/builtin.h"
#include "platform/messagebox.h"
#include "platform/program.h"
#include "register/errors.h"
#include "register/exercisestore.h"
#include "register/transient.h"

#include <optional>

namespace Module1 {
namespace {

constexpr qint32 BuiltInTest = 312;

struct InUse
{
    std::optional<Exercise::Pack> pack;
    std::optional<Exercise::Model> model;
};

InUse &inUse()
{
    static InUse exercise;
    return exercise;
}

// Never returns, so readExercise can go on after a call to it without handling the fault again.
[[noreturn]] void refuse(const Exercise::Fault &fault)
{
    const QString where = Exercise::describe(fault);
    qCCritical(lcRun).noquote()
        << QStringLiteral("l'esercizio della verifica %1 nel registro ha un errore: %2")
               .arg(CodiceVerifica, where);
    MessageBox::show(QStringLiteral("L'esercizio della verifica %1 nel registro ha un errore e "
                                    "non si può fare:\r\n%2\r\nAvvisate il docente.")
                         .arg(CodiceVerifica, where),
                     MessageBox::Buttons::Ok, MessageBox::Icon::Stop);
    Program::endNow(Program::ExitCode::BadExercise);
}

} // namespace

void readExercise(Registro::Connection &cn)
{
    // Cleared before the early returns, so that both leave the built-in exercise in force even
    // after an earlier call had stored another.
    inUse() = {};
    if (testCode() == BuiltInTest)
        return;
    std::optional<QByteArray> blob;
    try {
        blob = Registro::storedPack(cn, testCode());
    } catch (const Failure &failure) {
        // Busy or away: the checks wait, ask or switch as for any step. Any
        // other failure must not leave the test to run 312's exercise.
        if (failure.code() == Registro::ErroreGenerale || Registro::isTransient(failure))
            throw;
        refuse({QStringLiteral("registro"), 0, failure.description()});
    }
    if (!blob)
        return;
    QList<Exercise::Fault> faults;
    std::optional<Exercise::Pack> pack = Exercise::deserialize(*blob, &faults);
    // A readable pack can still belong to another test: code 314 under CodiceVerifica 313 adds a
    // fault here, which also keeps load from running.
    if (pack && pack->code != CodiceVerifica)
        faults.append(
            {Exercise::manifestName(), 0,
             QStringLiteral("è della verifica %1, non della %2").arg(pack->code, CodiceVerifica)});
    std::optional<Exercise::Model> model;
    if (faults.isEmpty())
        model = Exercise::load(*pack, &faults);
    // Only the first fault is reported.
    if (!faults.isEmpty() || !model)
        refuse(faults.value(0));
    qCInfo(lcRun).noquote() << QStringLiteral("verifica %1: l'esercizio «%2», versione %3, dal "
                                              "registro")
                                   .arg(CodiceVerifica, pack->title, pack->version);
    // Pack and model are set together, after the last check, so the accessors don't pair a stored
    // one with a built-in one.
    inUse().pack = std::move(pack);
    inUse().model = std::move(model);
}

const Exercise::Pack &exercisePack()
{
    return inUse().pack ? *inUse().pack : Exercise::builtIn();
}

const Exercise::Model &exerciseModel()
{
    return inUse().model ? *inUse().model : Exercise::builtInModel();
}

} // namespace Module1
