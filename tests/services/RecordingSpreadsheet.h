#pragma once

#include "platform/office/OleAutomation.h"
#include "platform/office/SpreadsheetApplication.h"

#include <QMap>
#include <QSet>
#include <QStringList>
#include <memory>

// A spreadsheet application for the tests, installed as the automation's only one while it lives:
// it keeps every call the export makes, in order, as one line each ("Range(A2:C21).Value2 = 20
// rows"), the blocks of rows it is given, and answers International with the codes of a Spanish
// installation with "-" and "." as its separators. It refuses the number formats and widths it is
// told to refuse, as the application does with one it cannot read.
class RecordingSpreadsheet : public SpreadsheetApplication {
public:
    struct Block {
        QString range;
        QList<QStringList> rows;
    };

    // Installs itself for its lifetime, putting back the factory it replaced.
    class Installed {
    public:
        Installed();
        ~Installed();
        Installed(const Installed&) = delete;
        Installed& operator=(const Installed&) = delete;
        RecordingSpreadsheet& operator*() const { return *application; }
        RecordingSpreadsheet* operator->() const { return application.get(); }

        std::shared_ptr<RecordingSpreadsheet> application = std::make_shared<RecordingSpreadsheet>();

    private:
        OleAutomation::Factory previous_;
    };

    void setVisible(bool visible) override;
    void setDisplayAlerts(bool displayAlerts) override;
    void addWorkbook() override;
    std::shared_ptr<SpreadsheetWorkbook> workbook(int index) override;
    void quit() override;
    Variant international(int index) override;

    void record(const QString& call) { calls.append(call); }
    // The calls that start with the prefix.
    QStringList callsStartingWith(const QString& prefix) const;

    QStringList calls;
    QList<Block> blocks;
    QSet<QString> refusedFormats;
    bool refuseWidths = false;
    QString lastCreatedProgId;
};
