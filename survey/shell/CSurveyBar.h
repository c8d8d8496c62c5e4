#pragma once

#include <QDockWidget>

class QAbstractButton;
class QAbstractItemModel;
class QItemSelectionModel;
class QListView;
class SurveyNameDelegate;

// The right-hand bar listing the surveys of the open file. It shows a list model and its
// selection, which belong to whoever owns the surveys; of its own it asks for the survey menu and
// posts Delete as a command.
class CSurveyBar final : public QDockWidget {
    Q_OBJECT

public:
    static constexpr int IDC_SURVEY_LIST = 1091;
    static constexpr int IDC_EDIT = 1092;

    explicit CSurveyBar(QWidget* parent = nullptr);

    QListView& List() { return *m_list; }
    QAbstractButton& EditButton() { return *m_editButton; }
    void SetModel(QAbstractItemModel& model, QItemSelectionModel& selection);

public Q_SLOTS:
    // Opens the entry's name for editing in place.
    void EditEntry(int row);

Q_SIGNALS:
    // The survey menu, to be shown at a screen position.
    void SurveyMenuRequested(const QPoint& globalPos);
    // A command for the main window to run later, if its update handler enables it.
    void CommandPosted(int id);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnEditClicked();

    QListView* m_list = nullptr;
    QAbstractButton* m_editButton = nullptr;
    SurveyNameDelegate* m_nameDelegate = nullptr;
};
