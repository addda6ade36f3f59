#include "platform/faces.h"
#include "platform/form.h"

void Forms::prepare(Form *form)
{
    Faces::resolve(form);
}
