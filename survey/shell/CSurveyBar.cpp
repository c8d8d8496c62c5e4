#include "survey/shell/CSurveyBar.h"

#include <QListWidget>
#include <QVBoxLayout>

CSurveyBar::CSurveyBar(QWidget* parent) : QDockWidget(tr("Survey Bar"), parent)
{
    setTitleBarWidget(new QWidget(this));
    setFeatures(QDockWidget::NoDockWidgetFeatures);

    auto* content = new QWidget(this);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(6, 4, 6, 6);
    m_list = new QListWidget(content);
    m_list->setObjectName(QString::number(IDC_SURVEY_LIST));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    m_list->setMinimumHeight(60);
    layout->addWidget(m_list);
    setWidget(content);
}
