#pragma once

#include "cli/command.h"

// The verbs of the exercises' packs: a template out, a folder checked, a pack in.

class ExportExercise : public Command
{
public:
    ExportExercise();

protected:
    int execute(const QCommandLineParser &parser, const QStringList &arguments) override;
};

class CheckExercise : public Command
{
public:
    CheckExercise();

protected:
    int execute(const QCommandLineParser &parser, const QStringList &arguments) override;
};

class AddExercise : public Command
{
public:
    AddExercise();

protected:
    int execute(const QCommandLineParser &parser, const QStringList &arguments) override;
};
