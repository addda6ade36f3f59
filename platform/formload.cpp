/*
 * Gives a form its fonts and pictures before its Form_Load runs.
 */
#include "platform/faces.h"
#include "platform/form.h"
#include "platform/pictures.h"

void Forms::prepare(Form *form)
{
    Faces::resolve(form);
    Pictures::apply(form);
}
