#pragma once

#include "platform/ui/NavigateBtn.h"
#include "platform/ui/NavigatorDataLink.h"

#include <QSize>
#include <QStringList>
#include <QWidget>
#include <array>
#include <functional>

class DataSet;
class DataSource;
class NavButton;
class QResizeEvent;

// The data-aware navigator bar: one button per operation on the dataset of its data source, each
// enabled only while the operation makes sense (First and Prior not at the beginning, Post and
// Cancel only while editing, nothing that changes data when the dataset cannot be modified).
//
// The buttons share the bar's width equally whenever the bar is resized or buttons are shown or
// hidden; until then they keep whatever bounds they were given. A click runs BeforeAction (which
// may abort silently), the operation, then OnClick; OnClick also runs without an open dataset.
class DBNavigator : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool flat READ flat WRITE setFlat)
    Q_PROPERTY(bool confirmDelete READ confirmDelete WRITE setConfirmDelete)

public:
    using NavClickEvent = std::function<void(QObject* sender, NavigateBtn button)>;

    static constexpr int buttonCount = 12;
    static constexpr NavButtonSet defaultButtons{nbFirst | nbPrior | nbNext | nbLast | nbInsert | nbDelete | nbEdit
                                                 | nbPost | nbCancel | nbRefresh};

    explicit DBNavigator(QWidget* parent = nullptr);

    DataSource* dataSource() const { return dataLink_.dataSource(); }
    void setDataSource(DataSource* source);
    NavButtonSet visibleButtons() const { return visibleButtons_; }
    void setVisibleButtons(NavButtonSet buttons);
    bool flat() const { return flat_; }
    void setFlat(bool flat);
    bool confirmDelete() const { return confirmDelete_; }
    void setConfirmDelete(bool confirm) { confirmDelete_ = confirm; }
    // Entry i is the hint of the button at position i; a missing entry leaves its button without one.
    const QStringList& hints() const { return hints_; }
    void setHints(const QStringList& hints);

    static NavigateBtn buttonAt(int position);
    static int positionOf(NavigateBtn button);
    NavButton* button(NavigateBtn button) const { return buttons_[size_t(positionOf(button))]; }

    // What a click on the button does.
    void btnClick(NavigateBtn button);

    // The bar's size when it is created, for the layouts that place it.
    QSize sizeHint() const override;

    const NavClickEvent& beforeAction() const { return beforeAction_; }
    void setBeforeAction(NavClickEvent handler) { beforeAction_ = std::move(handler); }
    const NavClickEvent& onClick() const { return onClick_; }
    void setOnClick(NavClickEvent handler) { onClick_ = std::move(handler); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class NavigatorDataLink;

    void activeChanged();
    void dataChanged();
    void editingChanged();
    void enable(NavigateBtn button, bool enabled);
    bool canModify() const;
    void layoutButtons();
    void perform(NavigateBtn button, DataSet& dataSet);
    bool deleteConfirmed() const;

    NavigatorDataLink dataLink_{*this};
    std::array<NavButton*, buttonCount> buttons_{};
    NavButtonSet visibleButtons_ = defaultButtons;
    bool flat_ = false;
    bool confirmDelete_ = true;
    QStringList hints_;
    QSize laidOutSize_;
    NavClickEvent beforeAction_;
    NavClickEvent onClick_;
};
