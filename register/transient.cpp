#include "register/transient.h"

#include "register/errors.h"

namespace Registro {

bool isTransient(const Failure &failure)
{
    switch (failure.code()) {
    case ErroreGenerale:
        // The same code is the key's refusal: that one is for good.
        return !isKeyRefusal(failure);
    case RegistroOccupato:
    case ConnessioneChiusa:
        return true;
    default:
        return false;
    }
}

bool isTransientForWriting(const Failure &failure)
{
    return (failure.code() == SolaLettura && !isWithoutWriteRight(failure)) || isTransient(failure);
}

bool isRefusedForGood(const Failure &failure)
{
    return failure.code() == ValoreRifiutato || failure.code() == ValoreNonConvertibile;
}

} // namespace Registro
