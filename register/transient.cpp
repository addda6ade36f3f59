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
    case SolaLettura:
        return true;
    default:
        return false;
    }
}

} // namespace Registro
