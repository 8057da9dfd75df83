#pragma once

#include "window/dialogs.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// Answers the program's questions from a script and records what was asked,
// so window tests never enter a modal loop.
class FakeDialogs : public Dialogs {
  public:
    bool askOkCancel(const QString& text) override {
        questions.append(text);
        return answers.isEmpty() ? true : answers.takeFirst();
    }

    QString chooseSaveFile(const QString& filter, const QString& proposedName) override {
        saveFilters.append(filter);
        proposedNames.append(proposedName);
        if (whenSaveDialogOpens)
            whenSaveDialogOpens();
        return saveFile;
    }

    QString chooseOpenFile(const QString& filter) override {
        openFilters.append(filter);
        return openFile;
    }

    void rememberFolderOf(const QString& file) override { remembered.append(file); }

    void showError(const QString& text) override { errors.append(text); }

    SaveChoice askSaveChanges(const QString& text) override {
        saveQuestions.append(text);
        return saveChoice;
    }

    ContestantChoice askContestant(ContestantForm& given) override {
        ++contestantAsked;
        given = contestant;
        return contestantChoice;
    }

    QStringList questions;
    QList<bool> answers; // taken from the front; true once empty
    QStringList errors;
    QString saveFile; // empty means the user cancelled
    QString openFile;
    QStringList saveFilters;
    QStringList openFilters;
    QStringList proposedNames;
    QStringList saveQuestions;
    QStringList remembered; // the files whose folder the next dialog opens in
    SaveChoice saveChoice = SaveChoice::Cancel;
    // The answer when "Bewaren" asks whose entry it is: skipped unless a test says.
    ContestantChoice contestantChoice = ContestantChoice::Skip;
    ContestantForm contestant;
    int contestantAsked = 0;
    // Looks at the window while the save dialog would be open.
    std::function<void()> whenSaveDialogOpens;
};
