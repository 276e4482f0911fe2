#pragma once

#include <QObject>
#include <QString>

// The save dialog component: its title, file types ("Texto|*.txt"), default extension and the file
// name, which stays for the next run. A name typed without an extension gets the default one. An
// existing file is taken only once the user has said to replace it; saying no shows the dialog
// again.
class SaveDialog : public QObject {
    Q_OBJECT

public:
    explicit SaveDialog(QObject* owner = nullptr);

    const QString& title() const { return title_; }
    void setTitle(const QString& title) { title_ = title; }
    const QString& filter() const { return filter_; }
    void setFilter(const QString& filter) { filter_ = filter; }
    const QString& defaultExt() const { return defaultExt_; }
    void setDefaultExt(const QString& extension) { defaultExt_ = extension; }
    const QString& fileName() const { return fileName_; }
    void setFileName(const QString& fileName) { fileName_ = fileName; }

    // False when the user cancels; fileName() then keeps the name it had.
    bool execute();

    // The question before an existing file is replaced.
    static QString replaceQuestion(const QString& fileName);

private:
    QString withDefaultExt(const QString& fileName) const;

    QString title_;
    QString filter_;
    QString defaultExt_;
    QString fileName_;
};
