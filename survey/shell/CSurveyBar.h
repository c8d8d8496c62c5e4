#pragma once

#include <QDockWidget>

class QListWidget;

// The right-hand bar listing the surveys of the open file; the map view fills its list.
class CSurveyBar final : public QDockWidget {
    Q_OBJECT

public:
    static constexpr int IDC_SURVEY_LIST = 1091;

    explicit CSurveyBar(QWidget* parent = nullptr);

    QListWidget& List() { return *m_list; }

private:
    QListWidget* m_list = nullptr;
};
