#pragma once

#include <QRadioButton>
#include <functional>

// An item of a data-aware radio group: before it takes a click it asks the group whether the
// choice may change, so a refused Edit leaves the old item chosen.
class GroupRadioButton : public QRadioButton {
    Q_OBJECT

public:
    GroupRadioButton(const QString& text, std::function<bool()> mayChange, QWidget* parent);

protected:
    void nextCheckState() override;

private:
    std::function<bool()> mayChange_;
};
