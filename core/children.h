#pragma once

#include <QObject>
#include <QString>

#include <type_traits>

// Children that a design must have. A wrong name is a fault of the program,
// not of the classroom: it stops the program, naming the child, in every
// build, rather than letting a null pointer travel on.
namespace Children {

[[noreturn]] void missing(const QObject *parent, const QString &name, const char *kind);

template <class T> T *require(const QObject *parent, const QString &name)
{
    if (T *child = parent->findChild<T *>(name))
        return child;
    missing(parent, name, std::remove_pointer_t<T>::staticMetaObject.className());
}

} // namespace Children
