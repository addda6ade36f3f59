/*
 * Puts the retry question to the student, counting any answer but Yes as No.
 */
#include "app/registerretry.h"

#include "platform/messagebox.h"
#include "platform/program.h"

namespace Module1 {

bool askToRetry()
{
    return MessageBox::show(
               QStringLiteral("non è possibile connettersi con il database del server, riprova?"),
               MessageBox::Buttons::YesNo) == MessageBox::Answer::Yes;
}

void askToRetryOrEnd()
{
    // A return means Yes, so callers retry without checking anything.
    if (!askToRetry())
        Program::endNow(Program::ExitCode::NoRegister);
}

} // namespace Module1
