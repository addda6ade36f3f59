/*
 * Declares the verbs of the command line as classes of one shape: a public constructor without
 * arguments and a protected execute() that overrides the one in Command. None of them declares
 * data of its own, so what a run needs reaches it through the parser, the arguments or Command
 * itself.
 */
#pragma once

#include "cli/command.h"

// The verbs of registro, each a Command of its own (main.cpp lists them).

class Create : public Command
{
public:
    // Takes nothing, so a verb can be built before any command line is read; the parser and the
    // arguments come only with execute().
    Create();

protected:
    // Being protected, it can't be called on a Create from outside: the call comes through
    // Command. If the signature changes there, `override` makes this line fail to compile, and the
    // same change is then due in the other verbs.
    int execute(const QCommandLineParser &parser, const QStringList &arguments) override;
};

class Path : public Command
{
public:
    Path();

protected:
    int execute(const QCommandLineParser &parser, const QStringList &arguments) override;
};

class ImportClass : public Command
{
public:
    ImportClass();

protected:
    int execute(const QCommandLineParser &parser, const QStringList &arguments) override;
};

class ShowClass : public Command
{
public:
    ShowClass();

protected:
    int execute(const QCommandLineParser &parser, const QStringList &arguments) override;
};

class AddTest : public Command
{
public:
    AddTest();

protected:
    int execute(const QCommandLineParser &parser, const QStringList &arguments) override;
};

class ListTests : public Command
{
public:
    ListTests();

protected:
    int execute(const QCommandLineParser &parser, const QStringList &arguments) override;
};

class Lock : public Command
{
public:
    Lock();

protected:
    int execute(const QCommandLineParser &parser, const QStringList &arguments) override;
};

class Unlock : public Command
{
public:
    Unlock();

protected:
    int execute(const QCommandLineParser &parser, const QStringList &arguments) override;
};

class Results : public Command
{
public:
    Results();

protected:
    int execute(const QCommandLineParser &parser, const QStringList &arguments) override;
};

class Reset : public Command
{
public:
    Reset();

protected:
    int execute(const QCommandLineParser &parser, const QStringList &arguments) override;
};

class InstallTest : public Command
{
public:
    InstallTest();

protected:
    int execute(const QCommandLineParser &parser, const QStringList &arguments) override;
};

class PendingResults : public Command
{
public:
    PendingResults();

protected:
    int execute(const QCommandLineParser &parser, const QStringList &arguments) override;
};

class Deliver : public Command
{
public:
    Deliver();

protected:
    int execute(const QCommandLineParser &parser, const QStringList &arguments) override;
};
