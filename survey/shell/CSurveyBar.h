#pragma once

#include <QDockWidget>

class QAbstractButton;
class QItemSelection;
class QListWidget;
class SurveyNameDelegate;

// The right-hand bar listing the surveys of the open file; the map view fills its list. The bar
// turns what the user does to the list into notifications about entries, which the main frame
// passes on to the map view, and asks for the survey menu.
class CSurveyBar final : public QDockWidget {
    Q_OBJECT

public:
    static constexpr int IDC_SURVEY_LIST = 1091;
    static constexpr int IDC_EDIT = 1092;

    explicit CSurveyBar(QWidget* parent = nullptr);

    QListWidget& List() { return *m_list; }
    QAbstractButton& EditButton() { return *m_editButton; }

Q_SIGNALS:
    void SurveySelected(int index, bool selected);
    void SurveyCheckChanged(int index);
    void SurveyNameEdited(int index, const QString& text);
    // The survey menu, to be shown at a screen position.
    void SurveyMenuRequested(const QPoint& globalPos);
    // A command for the main window to run later, if its update handler enables it.
    void CommandPosted(int id);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected);
    void OnDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                       const QList<int>& roles);
    void OnNameEdited(int index, const QString& text);
    void OnEditClicked();

    QListWidget* m_list = nullptr;
    QAbstractButton* m_editButton = nullptr;
    SurveyNameDelegate* m_nameDelegate = nullptr;
};
